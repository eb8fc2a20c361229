/*
 * Plays one short spark. LoadTextures comes first, then Init starts a life that Update counts
 * through the delay and 12 frames to OBJ_DEAD. Drawing has two steps: DrawOne appends the quad to
 * the texture of its kind, and a later Draw sends out what the textures have gathered.
 */
#include "game/play/magic_particle.h"

#include "game/engine/sprite.h"
#include "game/play/play_resources.h"

namespace {

// The position in this list is the particle kind.
constexpr std::array<const char*, CMagicParticle::kKinds> kParticleTextures = {
    "magicefecct01.bmp", "magicefecct02.bmp", "magicefecct03.bmp",
    "magicefecct04.bmp", "magicefecct05.bmp",
};

constexpr int kCellSize = 48;
constexpr int kCellsPerRow = 3;

} // namespace

CMagicParticle::CMagicParticle() = default;

bool CMagicParticle::LoadTextures() {
    for (std::size_t i = 0; i < textures_.size(); ++i) {
        textures_[i] = sorine::play::LoadPicture(kParticleTextures[i], false, false);
        if (textures_[i] == nullptr) {
            // Entries after the failed one stay as they were; DrawOne and Draw skip null ones.
            return false;
        }
        textures_[i]->blendMode = BLEND_ADD;
    }
    return true;
}

void CMagicParticle::Init(const Vector3& position, int kind, int angle, float scale, int delay) {
    this->position = position;
    // A scale of 0.25 draws the 48-pixel cell at its own size.
    const float drawn = 4.0f * scale;
    scale_ = {drawn, drawn, drawn};
    // A reused particle would otherwise keep its old growth, so SetGrowth has to follow Init.
    growth_ = {0.0f, 0.0f, 0.0f};
    kind_ = kind;
    frame_counter_ = 0;
    angle_ = angle;
    delay_ = delay;
    state = OBJ_ACTIVE;
}

void CMagicParticle::Update() {
    if (!IsActive()) {
        return;
    }
    // With a delay of 3, three updates only count down and the fourth is the first to grow and
    // animate.
    if (delay_ > 0) {
        --delay_;
        return;
    }
    for (std::size_t i = 0; i < scale_.size(); ++i) {
        scale_[i] += growth_[i];
    }
    ++frame_counter_;
    if (frame_counter_ >= kFrames) {
        frame_counter_ = 0;
        state = OBJ_DEAD;
    }
}

RECT CMagicParticle::GetCell() const {
    // A cell lasts two frames: counter 9 is cell 4, at left 48, top 48. The counter stays below
    // 12, so cell 5 is the last.
    const int frame = frame_counter_ / 2;
    RECT cell;
    cell.left = (frame % kCellsPerRow) * kCellSize;
    cell.top = (frame / kCellsPerRow) * kCellSize;
    cell.right = cell.left + kCellSize;
    cell.bottom = cell.top + kCellSize;
    return cell;
}

void CMagicParticle::DrawOne() {
    if (!IsActive() || delay_ > 0) {
        return;
    }
    // A kind from outside 0..4 would index past the textures; it draws nothing.
    if (kind_ < 0 || kind_ >= kKinds) {
        return;
    }
    CSprite* texture = textures_[static_cast<std::size_t>(kind_)];
    if (texture == nullptr) {
        return;
    }
    const RECT cell = GetCell();
    texture->DrawRotatedScaled(static_cast<int>(position.x), static_cast<int>(position.y), &cell,
                               scale_[0], scale_[0], angle_, 0xFFFFFFFFu);
}

// Does not depend on this particle's state: a dead one still flushes quads appended earlier.
void CMagicParticle::Draw() {
    for (CSprite* texture : textures_) {
        if (texture != nullptr) {
            texture->Flush();
        }
    }
}
