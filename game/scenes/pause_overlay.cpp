/*
 * Load sets the starting angles, speeds and timers, Update advances them by one step per call, and
 * Draw shows the logo at the current angles and then the label on top. Load takes its numbers from
 * the shared Random, while the later speed changes in Update come from generator_, which the
 * constructor seeds with a constant.
 */
#include "game/scenes/pause_overlay.h"

#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr std::uint32_t kOverlaySeed = 0x5A17u;

std::uint32_t Below(CRandom& generator, std::uint32_t n) {
    return generator.Next() % n;
}

} // namespace

CPauseOverlay::CPauseOverlay() {
    generator_.Seed(kOverlaySeed);
}

// Draws the sign first and the size second, in separate statements so their order is fixed. With t
// = 50 and r = 99 the result is -0.0099 * pi, about -0.031 radians per update.
float CPauseOverlay::DrawSpeed(CRandom& generator) {
    const std::uint32_t t = Below(generator, 100);
    const std::uint32_t r = Below(generator, 100);
    const float speed = static_cast<float>(r) * 0.0001f * kPi;
    return t >= 50 ? -speed : speed;
}

bool CPauseOverlay::Load() {
    const CModulePath folder;
    logo_ = CResourceCache::GetTexture(folder.Join("\\title_logo.bmp"), 0, false, false);
    label_ = CResourceCache::GetTexture(folder.Join("\\pause.bmp"), 0, false, true);
    if (logo_ == nullptr || label_ == nullptr) {
        return false;
    }
    // The starting speeds come from the run's generator at a fixed point of the load, which a
    // replay passes in the same place.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        angles_[axis] = 0.0f;
        // Gives 120 to 359 updates. Update counts down just the third timer, yet each axis takes
        // three numbers here, so dropping a draw would shift the rest of the run's sequence.
        timers_[axis] = static_cast<int>(Random(240)) + 120;
        const std::uint32_t t = Random(100);
        const std::uint32_t r = Random(100);
        const float speed = static_cast<float>(r) * 0.0001f * kPi;
        speeds_[axis] = t >= 50 ? -speed : speed;
    }
    return true;
}

void CPauseOverlay::Update() {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        angles_[axis] += speeds_[axis];
    }
    // The first two axes swing back at a quarter turn: the speed that crossed the limit is
    // reversed, so the next step undoes the crossing.
    for (std::size_t axis = 0; axis < 2; ++axis) {
        if (angles_[axis] <= -kPi / 2.0f || angles_[axis] >= kPi / 2.0f) {
            speeds_[axis] = -speeds_[axis];
        }
    }
    if (angles_[2] <= -2.0f * kPi) {
        angles_[2] += 2.0f * kPi;
    } else if (angles_[2] >= 2.0f * kPi) {
        angles_[2] -= 2.0f * kPi;
    }
    if (--timers_[2] < 1) {
        timers_[2] = static_cast<int>(Below(generator_, 240)) + 120;
        speeds_[2] = DrawSpeed(generator_);
    }
}

void CPauseOverlay::Draw() {
    if (logo_ != nullptr) {
        const RECT source{0, 0, 350, 270};
        logo_->DrawTilted(289, 300, &source, 1.0f, 1.0f, angles_[0], angles_[1], angles_[2],
                          0xFFFFFFFFu);
        logo_->Flush();
    }
    if (label_ != nullptr) {
        const RECT source{0, 0, 186, 73};
        constexpr std::array<std::array<int, 2>, 4> kShadows = {
            {{290, 301}, {290, 299}, {288, 301}, {288, 299}}};
        // The four offsets lie one pixel away diagonally and go first, so the white label covers
        // their middle and leaves an edge.
        for (const auto& at : kShadows) {
            label_->DrawScaledCentered(at[0], at[1], &source, 1.0f, 1.0f, 0xFF404080u);
        }
        label_->DrawScaledCentered(289, 300, &source, 1.0f, 1.0f, 0xFFFFFFFFu);
        label_->Flush();
    }
}
