/*
 * Carries a small enemy from loading through entry, frame updates, hits and defeat to drawing.
 * Load has to succeed first, because Update and the draw methods use the pool and pictures without
 * checking them. StepEntryDelay puts the enemy into the object registry, and either Leave or a
 * lethal hit takes it out. HitTestFixed starts the hitFlash counter, StepWhiteFlash turns it into
 * whiteAlpha, and the draw methods read both. Patterns reach the bullet pool only through
 * PoolSink, on a copy of their timer's counters.
 */
#include "game/cast/small_enemy.h"

#include "game/engine/geometry.h"
#include "game/engine/math_tables.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sound_effect.h"
#include "game/engine/sprite.h"
#include "game/play/chain_popup.h"
#include "game/play/effect_list.h"
#include "game/play/item.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "game/play/stage_script.h"

namespace sorine::cast {

namespace {

constexpr float kFixedRadius = 12.0f;
constexpr int kFixedBox = 24;
constexpr DWORD kOpaqueWhite = 0xFFFFFFFFu;
// Indexed by the hitFlash value before it is lowered: a hit sets 3, so the next three updates pick
// 255, 255 and 128.
constexpr std::array<int, 4> kFlashAlpha = {0, 128, 255, 255};
// Lefts of the eight 24 x 39 cells: frame index 0..3 facing left, 4..7 facing right.
constexpr std::array<int, 8> kSheetLefts = {0, 24, 48, 24, 72, 96, 120, 96};
constexpr int kBurstFrame[2] = {64, 64};
constexpr int kBurstFrames = 24;
constexpr DWORD kGreenKey = 0xFF00FF00u;

CSprite* LoadPicture(const char* name, bool useKey, bool alphaFromRed) {
    const CModulePath folder;
    return CResourceCache::GetTexture(folder.Join(name), useKey ? kGreenKey : 0u, useKey,
                                      alphaFromRed);
}

}  // namespace

// Stops at the first missing picture, so *white stays untouched when the main one fails.
bool LoadSheet(const SheetInfo& sheet, CSprite** main, CSprite** white) {
    *main = LoadPicture(sheet.main, sheet.mainColourKey, false);
    if (*main == nullptr) {
        return false;
    }
    *white = LoadPicture(sheet.white, false, true);
    return *white != nullptr;
}

int EventInt(const StageEvent& event, int index) {
    return SaturatingInt(event.value[static_cast<std::size_t>(index)]);
}

float EventFloat(const StageEvent& event, int index) {
    return event.value[static_cast<std::size_t>(index)];
}

int EventItemKind(const StageEvent& event, int index) {
    return CEnemyBase::ItemKindFromValue(event.value[static_cast<std::size_t>(index)]);
}

int EventDelay(const StageEvent& event, int index) {
    const int delay = EventInt(event, index);
    return delay < 0 ? 0 : delay;
}

int EventHeading(const StageEvent& event, int index) { return MaskAngle(EventInt(event, index)); }

int EventTimer(const StageEvent& event, int index) {
    const int timer = EventInt(event, index);
    return timer >= 0 && timer < ENEMY_TIMERS ? timer : -1;
}

int CurrentLevel() { return CEnemyBase::Level(); }

CSmallEnemy::CSmallEnemy(const SheetInfo& sheet, int bulletCount)
    : sheet_(sheet), bulletCount_(bulletCount) {
    state = OBJ_CREATED;
    hitReach = kFixedRadius; // HitTestFixed's circle and box
}

CSmallEnemy::~CSmallEnemy() {
    // There is no pool when Load was not run or failed before creating it.
    if (bulletPool_) {
        bulletPool_->Release();
    }
}

bool CSmallEnemy::Load() {
    if (!CEnemyBase::Load()) {
        return false;
    }
    state = OBJ_CREATED;
    if (!LoadSheet(sheet_, &mainTexture_, &whiteTexture_)) {
        return false;
    }
    if (!item.Load()) {
        return false;
    }
    bulletPool_ = std::make_unique<CBulletPool>();
    if (!bulletPool_->Create(bulletCount_, KIND_ENEMY_BULLET)) {
        return false;
    }
    for (int i = 0; i < bulletPool_->Size(); ++i) {
        // Set once for every bullet here, because PoolSink::Fire gives a bullet no target of its
        // own.
        bulletPool_->At(i)->SetTargetKind(KIND_PLAYER);
    }
    // This virtual call belongs in Load: during the base constructor the derived override could
    // not be reached.
    ApplyKindValues();
    for (CAnimatedSprite& burst : bursts_) {
        if (!burst.Load("burst01.bmp", kBurstFrame, kBurstFrames)) {
            return false;
        }
    }
    return true;
}

void CSmallEnemy::Update() {
    if (!IsActive()) {
        return;
    }
    // Collecting comes before Move so that a pattern run from there can already reuse the spent
    // bullets.
    Pool()->Collect();
    StepWhiteFlash();
    Move();
}

void CSmallEnemy::StepWhiteFlash() {
    // The clamp keeps the table index in 0..3 whatever hitFlash holds.
    const int frames = hitFlash < 0 ? 0 : (hitFlash > 3 ? 3 : hitFlash);
    whiteAlpha = kFlashAlpha[static_cast<std::size_t>(frames)];
    if (hitFlash > 0) {
        hitFlash -= 1;
    }
}

int CSmallEnemy::Aim() const {
    const Vector3 target = AimPoint();
    return AngleOf(target.x - position.x, target.y - position.y);
}

void CSmallEnemy::Register() { CObjectRegistry::Add(KIND_ENEMY, this); }

bool CSmallEnemy::StepEntryDelay(bool resetAnimation) {
    entryDelay -= 1;
    // Delays of 0 and 1 both end on the first call, since the count is lowered before the test; a
    // delay of 3 ends on the third.
    if (entryDelay > 0) {
        return false;
    }
    frameCounter = 0;
    if (resetAnimation) {
        animationCounter = 0;
    }
    state = 3;
    // From here on the registry has this object's address, so the enemy must be removed from it
    // before it is destroyed.
    Register();
    return true;
}

void CSmallEnemy::Leave() {
    state = OBJ_DEAD;
    CObjectRegistry::Remove(KIND_ENEMY, this);
}

PatternTimer CSmallEnemy::ToPattern(const ActionTimer& timer) {
    PatternTimer counts;
    counts.first = timer.first;
    counts.countdown = timer.countdown;
    counts.second = timer.second;
    return counts;
}

// Writes back just the three counters a pattern may change; anything else in the timer record
// keeps its value.
void CSmallEnemy::FromPattern(const PatternTimer& counts, ActionTimer* timer) {
    timer->first = counts.first;
    timer->countdown = counts.countdown;
    timer->second = counts.second;
}

bool CSmallEnemy::PoolSink::Take() {
    // A missing pool counts as an empty one, so patterns need no separate check.
    bullet_ = owner_.bulletPool_ ? owner_.bulletPool_->Take() : nullptr;
    return bullet_ != nullptr;
}

// Needs a successful Take right before it, because bullet_ is used unchecked.
void CSmallEnemy::PoolSink::Fire(const ShotParams& shot) {
    Vector3 from = owner_.position;
    from.x += shot.offsetX;
    from.y += shot.offsetY;
    bullet_->Fire(from, shot.angle, 0);
    bullet_->SetGraphic(shot.graphic);
    bullet_->SetSpeed(shot.speed);
    if (shot.rampFrames > 0) {
        bullet_->SetSpeedRamp(shot.rampDelta, shot.rampFrames);
    }
    // One reservation serves one shot; firing again needs another Take.
    bullet_ = nullptr;
}

bool CSmallEnemy::HitTestFixed(HitShape* shape, bool flash) {
    // Written as !(life > 0) so that a NaN life is refused as well as zero or less.
    if (!IsActive() || !CanBeHit() || !(life > 0.0f)) {
        return false;
    }
    // The shape's parts are tried in turn until one hits, so a shape with several flags still
    // takes its power off only once per call.
    bool hit = (shape->flags & SHAPE_CIRCLES) != 0 && HitsCircles(*shape, kFixedRadius);
    if (!hit) {
        hit = (shape->flags & SHAPE_POLYGON) != 0 && HitsPolygon(*shape, kFixedRadius);
    }
    if (!hit && (shape->flags & SHAPE_BOX) != 0) {
        RECT box;
        box.left = SaturatingInt(position.x - kFixedRadius);
        box.top = SaturatingInt(position.y - kFixedRadius);
        // Right and bottom are built from the already converted left and top, so the box stays 24
        // wide whatever the fraction: at x = 100 it spans 88 to 112. Near the int limits the sum
        // clamps instead of overflowing.
        box.right = SaturatingAdd(box.left, kFixedBox);
        box.bottom = SaturatingAdd(box.top, kFixedBox);
        hit = RectsOverlap(box, shape->box) != 0;
    }
    if (!hit) {
        return false;
    }
    // A running flash is not restarted, so hits in every frame cannot hold the counter at 3.
    if (flash && hitFlash == 0) {
        hitFlash = 3;
    }
    life -= shape->power;
    // Later calls fail the life test at the top, so the score, popup and defeat routine run once
    // per life. OnDefeated comes last and finds the state already dead.
    if (life <= 0.0f) {
        state = OBJ_DEAD;
        AddKillScore(static_cast<std::uint32_t>(scoreValue));
        CChainPopup::Show(position);
        CObjectRegistry::Remove(KIND_ENEMY, this);
        OnDefeated(shape->autoCollect != 0);
    }
    return true;
}

// Presents the enemy's body as a single circle to the player's own hit test; the result is not
// used here.
void CSmallEnemy::TouchPlayerFixed() {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = position;
    shape.circleRadii[0] = kFixedRadius;
    CObjectRegistry::HitTest(KIND_PLAYER, &shape, HIT_STOP_AT_FIRST);
}

void CSmallEnemy::StartBurst() {
    bursts_[0].Start(position, 0);
    // The effect list receives the address of a burst stored inside this enemy, so the enemy has
    // to stay alive for as long as the list uses it.
    CEffectList::Add(&bursts_[0]);
}

void CSmallEnemy::DefeatWithDrop(bool autoCollect) {
    if (defeatSounds[0] != nullptr) {
        defeatSounds[0]->Play(false);
    }
    StartBurst();
    if (dropItemKind != ITEM_NONE) {
        item.Spawn(position, Vector3{}, dropItemKind);
        if (autoCollect) {
            item.SetAutoCollect();
        }
    }
}

void CSmallEnemy::DefeatBurstOnly() { StartBurst(); }

int CSmallEnemy::ScreenX() const { return SaturatingInt(position.x); }
int CSmallEnemy::ScreenY() const { return SaturatingInt(position.y); }

void CSmallEnemy::DrawCentred(const RECT& cell, bool overlay) {
    mainTexture_->DrawScaledCentered(ScreenX(), ScreenY(), &cell, 1.0f, 1.0f, kOpaqueWhite);
    if (overlay && hitFlash > 0) {
        // The flash strength goes into the top byte over plain white: an alpha of 128 gives
        // 0x80FFFFFF.
        const DWORD colour = (static_cast<DWORD>(whiteAlpha & 0xFF) << 24) | 0xFFFFFFu;
        whiteTexture_->DrawScaledCentered(ScreenX(), ScreenY(), &cell, 1.0f, 1.0f, colour);
    }
}

void CSmallEnemy::DrawRotated(const RECT& cell, int angle, bool overlay) {
    mainTexture_->DrawRotated(ScreenX(), ScreenY(), &cell, angle, kOpaqueWhite);
    if (overlay && hitFlash > 0) {
        const DWORD colour = (static_cast<DWORD>(whiteAlpha & 0xFF) << 24) | 0xFFFFFFu;
        whiteTexture_->DrawRotated(ScreenX(), ScreenY(), &cell, angle, colour);
    }
}

void CSmallEnemy::DrawEnemySheetCell(bool overlay) {
    if (!CanBeHit()) {
        return;
    }
    // Each cell lasts four counts: frameCounter 9 with facing 1 gives 2 + 4 = 6, the cell at left
    // 120. The clamp protects only the table bounds; frameCounter must stay in 0..15, or a
    // left-facing enemy would run into the right-facing cells.
    int index = frameCounter / 4 + facing * 4;
    index = index < 0 ? 0 : (index > 7 ? 7 : index);
    const int left = kSheetLefts[static_cast<std::size_t>(index)];
    DrawCentred(RECT{left, 0, left + 24, 39}, overlay);
}

}  // namespace sorine::cast
