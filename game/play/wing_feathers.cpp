/*
 * Runs a fixed pool of feathers whose records stay in store_ while pointers to them move between
 * active_ and free_. Load has to succeed first, since it fills the free list; until then Emit
 * starts nothing. Emit takes records from the free list, Update steers them towards a target on
 * the right and returns those that leave, and Draw shows the active ones.
 */
#include "game/play/wing_feathers.h"

#include <cstddef>

#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/sprite.h"
#include "game/play/play_resources.h"

namespace {

constexpr std::array<const char*, CWingFeathers::kKinds> kFeatherTextures = {
    "Wing1.bmp", "Wing2.bmp", "Wing3.bmp", "Wing4.bmp", "Wing5.bmp",
};

// Indexed by kind in step with the texture names above, so both tables must keep the same order.
constexpr std::array<RECT, CWingFeathers::kKinds> kFeatherCells = {{
    {0, 0, 100, 180},
    {0, 0, 52, 120},
    {0, 0, 100, 180},
    {0, 0, 180, 100},
    {0, 0, 120, 50},
}};

// Largest change of heading in one update. A full turn is 4096 units, so 64 is 5.625 degrees.
constexpr int kTurnLimit = 64;

} // namespace

CWingFeathers::CWingFeathers() {
    // The two lists together hold at most kCapacity pointers, so neither reallocates during play.
    active_.reserve(kCapacity);
    free_.reserve(kCapacity);
}

bool CWingFeathers::Load() {
    for (std::size_t i = 0; i < textures_.size(); ++i) {
        textures_[i] = sorine::play::LoadPicture(kFeatherTextures[i], false, false);
        if (textures_[i] == nullptr) {
            return false;
        }
        textures_[i]->blendMode = BLEND_ADD;
    }
    active_.clear();
    free_.clear();
    for (Feather& feather : store_) {
        free_.push_back(&feather);
    }
    scale_ = 1.0f;
    return true;
}

void CWingFeathers::Emit(const Vector3& position, int count) {
    for (int i = 0; i < count; ++i) {
        if (free_.empty()) {
            return;
        }
        Feather* f = free_.back();
        free_.pop_back();
        active_.push_back(f);
        // The draws are behaviour (replays); each is its own statement, in this order.
        f->kind = static_cast<int>(Random(kKinds));
        f->position = position;
        f->position.x -= static_cast<float>(Random(64));
        f->position.y -= static_cast<float>(Random(256));
        // Half a turn from heading 0, away from the target on the right. At 64 units an update,
        // coming about takes roughly 32 updates.
        f->heading = 2048;
        f->spin_angle = static_cast<int>(Random(4096));
        f->speed = static_cast<float>(Random(300)) * 0.01f + 10.0f;
        f->target = position;
        f->target.x = 1100.0f;
        f->target.y = static_cast<float>(static_cast<int>(Random(640)) - 256);
    }
}

void CWingFeathers::Update() {
    std::size_t i = 0;
    while (i < active_.size()) {
        Feather* f = active_[i];
        int turn =
            (AngleOf(f->target.x - f->position.x, f->target.y - f->position.y) - f->heading) & 4095;
        // Picks the shorter way round. From heading 4000 to 100 the masked difference is 196, a
        // forward turn; from 100 to 4000 it is 3900, which becomes -196. Each is then limited to
        // 64 units.
        if (turn > 2048) {
            turn -= 4096;
        }
        if (turn < -kTurnLimit) {
            turn = -kTurnLimit;
        } else if (turn > kTurnLimit) {
            turn = kTurnLimit;
        }
        f->heading = (f->heading + turn) & 4095;
        f->position.x += f->speed * AngleCos(f->heading);
        f->position.y += f->speed * AngleSin(f->heading);
        f->spin_angle = (f->spin_angle + 128) & 4095;
        // The target at x 1100 lies beyond this limit, so a feather is freed before it gets there.
        // After the erase the next feather sits at index i, so i must not advance.
        if (f->position.x > 659.0f || f->position.y < -100.0f) {
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
            free_.push_back(f);
        } else {
            ++i;
        }
    }
}

void CWingFeathers::Draw(int alpha) {
    const DWORD colour = (static_cast<DWORD>(alpha) << 24) | 0xFFFFFFu;
    for (const Feather* f : active_) {
        const std::size_t kind = static_cast<std::size_t>(f->kind);
        // A negative kind becomes a huge value in the unsigned cast, so one comparison covers both
        // ends.
        if (kind >= textures_.size() || textures_[kind] == nullptr) {
            continue;
        }
        textures_[kind]->DrawRotatedScaled(static_cast<int>(f->position.x),
                                           static_cast<int>(f->position.y), &kFeatherCells[kind],
                                           scale_, scale_, f->spin_angle, colour);
    }
    for (CSprite* texture : textures_) {
        if (texture != nullptr) {
            texture->Flush();
        }
    }
}
