/*
 * Runs a bomb through warm-up, burn and fade, one step per Update. Advance moves the shared
 * timeline first, then Strike clears bullets and tests the damage box against the state just
 * reached. The picture cell and the opacity are worked out from the same state and frame counter.
 * CBombSet moves, updates and draws both bombs together but launches just one, and an inactive
 * bomb returns at once.
 */
#include "game/play/bomb.h"

#include "game/engine/sprite.h"
#include "game/play/hit_shape.h"
#include "game/play/object_registry.h"
#include "game/play/play_resources.h"

namespace {

constexpr CBombBase::Geometry kBeamGeometry = {"bom02.bmp", 16.0f, 150, 6};
constexpr CBombBase::Geometry kWingGeometry = {"bom01.bmp", 24.0f, 172, 7};

} // namespace

CBombBase::CBombBase(const Geometry& geometry) : geometry_(geometry) {}

// Leaves the position alone; it has to be set separately. Launching during a running bomb restarts
// its timeline.
void CBombBase::Launch() {
    state = BOMB_WARMUP;
    frame_counter_ = 0;
}

bool CBombBase::LoadTexture() {
    texture_ = sorine::play::LoadPicture(geometry_.picture, false, false);
    if (texture_ == nullptr) {
        return false;
    }
    texture_->blendMode = BLEND_ADD;
    return true;
}

bool CBombBase::Advance() {
    ++frame_counter_;
    // Taken before the state can change below, and true for a single step after Launch, so Strike
    // turns bullets into items just once.
    first_frame_ = state == BOMB_WARMUP && frame_counter_ == 1;
    bool feather_due = false;
    if (state == BOMB_WARMUP) {
        // Due at warm-up frames 12, 16, 20, 24 and 28; the burn adds frames 4 to 28 in steps of 4,
        // which makes 12 in all.
        feather_due = frame_counter_ >= 12 && frame_counter_ % 4 == 0;
        if (frame_counter_ >= kWarmupFrames) {
            frame_counter_ = 0;
            state = BOMB_BURN;
        }
    } else if (state == BOMB_BURN) {
        feather_due = frame_counter_ < 30 && frame_counter_ % 4 == 0;
        // The step that ends the warm-up already counts as burning and this one no longer does, so
        // the damage box is out for exactly 60 steps.
        if (frame_counter_ >= kBurnFrames) {
            frame_counter_ = 0;
            state = BOMB_FADE;
        }
    } else if (state == BOMB_FADE) {
        if (frame_counter_ >= kFadeFrames) {
            frame_counter_ = 0;
            state = OBJ_DEAD;
        }
    }
    return feather_due;
}

// The box is 48 wide and 600 high and follows the bomb: with the bomb at y 500 it reaches from -80
// to 520.
bool CBombBase::BuildHitShape(HitShape* shape) const {
    if (state != BOMB_BURN) {
        return false;
    }
    shape->flags = SHAPE_BOX;
    shape->sparkKind = 0;
    shape->box.left = static_cast<LONG>(position.x - geometry_.box_left);
    shape->box.top = static_cast<LONG>(position.y - 580.0f);
    shape->box.right = shape->box.left + 48;
    shape->box.bottom = shape->box.top + 600;
    return true;
}

void CBombBase::Strike() {
    // Every frame clears the enemy bullets; only the first one turns them into items.
    CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, first_frame_, true);
    HitShape shape;
    shape.autoCollect = 1;
    shape.power = 1.0f;
    // Outside the burn BuildHitShape returns false and enemies are left alone, while the bullets
    // above are cleared in every state, including the step that ends the bomb.
    if (BuildHitShape(&shape)) {
        CObjectRegistry::HitTest(KIND_ENEMY, &shape, 0);
    }
}

// The warm-up plays cells 0 to 6 once, four frames each. Burn and fade loop over three cells from
// the offset: the wing bomb at frame 9 gets 2 + 7 = cell 9, which is column 4 of row 1, so left
// 688 and top 300.
RECT CBombBase::GetCell() const {
    int frame = frame_counter_ / 4;
    if (state != BOMB_WARMUP) {
        frame = (frame_counter_ % 12) / 4 + geometry_.burn_cell_offset;
    }
    RECT cell;
    cell.left = (frame % 5) * geometry_.cell_width;
    cell.top = (frame / 5) * 300;
    cell.right = cell.left + geometry_.cell_width;
    cell.bottom = cell.top + 300;
    return cell;
}

int CBombBase::GetAlpha() const {
    if (state == BOMB_FADE) {
        // 32 fade frames of 7.96875 add up to 255; frame 16 gives 127.
        return static_cast<int>(255.0f - static_cast<float>(frame_counter_) * 7.96875f);
    }
    return 255;
}

void CBombBase::DrawColumn() {
    if (texture_ == nullptr) {
        return;
    }
    const RECT cell = GetCell();
    const DWORD colour = (static_cast<DWORD>(GetAlpha()) << 24) | 0xFFFFFFu;
    // At scale 2 the 300-pixel cell covers 600 pixels of height, as much as the damage box.
    texture_->DrawRotatedScaled(static_cast<int>(position.x), static_cast<int>(position.y - 290.0f),
                                &cell, 2.0f, 2.0f, 0, colour);
    texture_->Flush();
}

CBeamBomb::CBeamBomb() : CBombBase(kBeamGeometry) {}

bool CBeamBomb::Load() {
    return LoadTexture();
}

void CBeamBomb::Update() {
    if (!IsActive()) {
        return;
    }
    Advance();
    Strike();
}

void CBeamBomb::Draw() {
    if (!IsActive()) {
        return;
    }
    DrawColumn();
}

CWingBomb::CWingBomb() : CBombBase(kWingGeometry) {}

bool CWingBomb::Load() {
    return LoadTexture() && feathers_.Load();
}

// Feathers are updated and drawn only while the bomb is active, so they disappear with it.
void CWingBomb::Update() {
    if (!IsActive()) {
        return;
    }
    if (Advance()) {
        feathers_.Emit(position, 1);
    }
    Strike();
    feathers_.Update();
}

void CWingBomb::Draw() {
    if (!IsActive()) {
        return;
    }
    DrawColumn();
    feathers_.Draw(GetAlpha());
}

bool CBombSet::Load(int /*character*/) {
    return wing_.Load() && beam_.Load();
}

void CBombSet::Launch(int character) {
    if (character != 0) {
        beam_.Launch();
    } else {
        wing_.Launch();
    }
}

void CBombSet::Stop() {
    wing_.Stop();
    beam_.Stop();
}

void CBombSet::SetPosition(const Vector3& position) {
    wing_.position = position;
    beam_.position = position;
}

void CBombSet::Update() {
    wing_.Update();
    beam_.Update();
}

void CBombSet::Draw() {
    wing_.Draw();
    beam_.Draw();
}

bool CBombSet::IsActive() const {
    return wing_.IsActive() || beam_.IsActive();
}
