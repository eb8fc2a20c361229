/*
 * Runs one appearance of the hand as a chain of counted states: Start sets the place and clears
 * the counters, then Update spends 32 frames appearing, 60 waiting, 30 after the throw and 16
 * vanishing before it switches itself off. The throw comes once, on the step out of waiting, where
 * Attack spreads the angles and Fire builds a bullet with its children for each. Without the pool
 * that Load makes, the states still run but nothing is thrown. The magic circle stands at the same
 * position and its spin changes with the states.
 */
#include "game/cast/boss_pirelle_hand.h"

#include "game/cast/shot_pattern.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/play/bullet.h"
#include "game/play/enemy_base.h"
#include "game/play/object_registry.h"

#include <new>

namespace {

constexpr int kCell = 64;
constexpr int kCellsPerRow = 4;
constexpr int kPoolSize = 2048;
constexpr int kAppearFrames = 32;
constexpr int kWaitFrames = 60;
constexpr int kAfterThrowFrames = 30;
constexpr int kVanishFrames = 16;
constexpr int kThrowLifetime = 30;
constexpr int kChildDelay = 999;

CSprite* Sheet(const char* name) {
    return CResourceCache::GetTexture(CModulePath().Join(name), 0, false, false);
}

// The arc of 64 L + 512 steps that the throws and each throw's children spread over.
int ArcOf(int level) {
    return 64 * level + 512;
}

} // namespace

CPirelleHand::~CPirelleHand() {
    if (pool_) {
        pool_->Release();
    }
}

bool CPirelleHand::Load() {
    handSheet_ = Sheet("pirella_hand.bmp");
    if (handSheet_ == nullptr) {
        return false;
    }
    magicSheet_ = Sheet("pirelle_magic.bmp");
    if (magicSheet_ == nullptr) {
        return false;
    }
    // The nothrow form gives null when memory runs out, so that case ends in the same false as a
    // failed Create.
    pool_.reset(new (std::nothrow) CBulletPool());
    if (!pool_ || !pool_->Create(kPoolSize, KIND_ENEMY_BULLET)) {
        return false;
    }
    for (int i = 0; i < pool_->Size(); ++i) {
        pool_->At(i)->SetTargetKind(KIND_PLAYER);
    }
    frame_ = 0;
    circle_.SetTexture(magicSheet_, 0);
    return true;
}

void CPirelleHand::Start(const Vector3& at) {
    frame_ = 0;
    counter_ = 0;
    state = kAppearing;
    circle_.Start(999, 16, 16);
    circle_.spin = 64;
    position = at;
    circle_.position = at;
}

void CPirelleHand::Update() {
    if (!IsActive()) {
        return;
    }
    circle_.Update();
    switch (state) {
    case kAppearing:
        // The counter is read before it is raised, so its values 0 to 31 show cells 0 to 3 for
        // eight frames each.
        frame_ = counter_ / 8;
        if (++counter_ == kAppearFrames) {
            frame_ = 3;
            counter_ = 0;
            state = kWaiting;
            circle_.spin = 0;
        }
        break;
    case kWaiting:
        if (++counter_ == kWaitFrames) {
            counter_ = 0;
            frame_ = 4;
            state = kThrown;
            Attack();
        }
        break;
    case kThrown:
        if (++counter_ == kAfterThrowFrames) {
            counter_ = 0;
            state = kVanishing;
            circle_.spin = -128;
        }
        break;
    case kVanishing:
        // Values 0 to 15 give cells 5 and 6; cell 4 has been held since the throw.
        frame_ = counter_ / 8 + 5;
        if (++counter_ == kVanishFrames) {
            state = kOff;
        }
        break;
    default:
        break;
    }
}

void CPirelleHand::Draw() {
    if (!IsActive()) {
        return;
    }
    circle_.Draw();
    if (handSheet_ == nullptr) {
        return;
    }
    // Cells are counted row by row: frame 5 is column 1 of row 1, the square from (64, 64) to
    // (128, 128).
    const RECT cell = {(frame_ % kCellsPerRow) * kCell, (frame_ / kCellsPerRow) * kCell,
                       (frame_ % kCellsPerRow) * kCell + kCell,
                       (frame_ / kCellsPerRow) * kCell + kCell};
    handSheet_->DrawScaledCentered(SaturatingInt(position.x), SaturatingInt(position.y), &cell,
                                   1.0f, 1.0f, 0xFFFFFFFFu);
}

void CPirelleHand::Attack() {
    const int level = CEnemyBase::Level();
    const int n = level + 3;
    const int arc = ArcOf(level);
    const int first = sorine::cast::MaskAngle(3072 - arc / 2);
    // The n shots have n - 1 gaps between them. At level 0 the angles are 2816, 3072 and 3328. The
    // division truncates, so at level 3 the step is 140 and the fan ends 4 steps short of its arc
    // of 704.
    const int step = arc / (n - 1);
    for (int i = 0; i < n; ++i) {
        Fire(sorine::cast::MaskAngle(first + i * step));
    }
}

void CPirelleHand::Fire(int angle) {
    if (!pool_) {
        return;
    }
    // Taken before its children, so an empty pool drops the whole throw, while a missing child
    // further down only leaves a gap in the burst.
    CBullet* thrown = pool_->Take();
    if (thrown == nullptr) {
        return;
    }
    thrown->SetGraphic(6);
    thrown->Fire(position, angle, 0);
    thrown->SetSpeed(1.0f);
    thrown->SetLifetime(kThrowLifetime);
    const int level = CEnemyBase::Level();
    const int m = level / 2 + 3;
    const int arc = ArcOf(level);
    const int step = arc / (m - 1);
    for (int j = 0; j < m; ++j) {
        CBullet* child = pool_->Take();
        if (child == nullptr) {
            continue;
        }
        child->SetGraphic(22);
        child->Fire(position, sorine::cast::MaskAngle(angle - arc / 2 + j * step), kChildDelay);
        child->SetSpeed(1.25f);
        child->keepOwnHeading = 1;
        thrown->AddChild(child);
    }
}
