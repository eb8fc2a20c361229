/*
 * Drifts cloud pictures over the screen from a fixed set of records. Load fetches the pictures and
 * makes the records, Update starts a cloud when the countdown runs out and moves the active ones,
 * and Draw paints them in one shared colour. A record is in either the free or the active list,
 * and both lists only point into the array that owns it.
 */
#include "game/play/cloud_layer.h"

#include "game/engine/module_path.h"
#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"

#include <climits>
#include <cstdint>
#include <new>

namespace {

constexpr std::array<const char*, CCloudLayer::kPictures> kCloudPictures = {
    "cloud01.bmp", "cloud02.bmp", "cloud03.bmp", "cloud04.bmp"};

} // namespace

RECT CCloudLayer::CellOf(int kind) {
    return kind == 0 ? RECT{0, 0, 500, 500} : RECT{0, 0, 452, 330};
}

bool CCloudLayer::Load(int firstCountdown, int base, int range, float speed, float speedSpread,
                       int brightness) {
    // Makes a repeated Load start clean. If a picture then fails to load, there are no records,
    // and Update and Draw do nothing.
    Release();
    countdown = firstCountdown;
    intervalBase = base;
    intervalRange = range;
    speedBase = speed;
    speedRange = speedSpread;
    for (int i = 0; i < kPictures; ++i) {
        textures[i] =
            CResourceCache::GetTexture(CModulePath().Join(kCloudPictures[i]), 0, false, false);
        if (!textures[i]) {
            return false;
        }
    }
    records_.reset(new (std::nothrow) CloudRecord[kRecords]);
    if (!records_) {
        return false;
    }
    // Neither list can outgrow the record count, so moving clouds between them later never
    // reallocates.
    active_.reserve(kRecords);
    free_.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        free_.push_back(&records_[i]);
    }
    // The remainder of the mathematical kind: a negative brightness still gives 0..255.
    const DWORD b = static_cast<DWORD>(brightness) & 0xFFu;
    // Only the low byte counts: 300 becomes 44, giving the opaque grey 0xFF2C2C2C.
    colour = 0xFF000000u | b << 16 | b << 8 | b;
    return true;
}

// Needs a free record; Update checks for one before calling.
void CCloudLayer::StartCloud() {
    CloudRecord* cloud = free_.back();
    free_.pop_back();
    cloud->kind = static_cast<int>(Random(3));
    const int top = static_cast<int>(Random(400));
    cloud->position = Vector3{-500.0f, 0.0f, static_cast<float>(top - 600)};
    const float ax = static_cast<float>(Random(10000));
    const float ay = static_cast<float>(Random(10000));
    // Both directions share base and spread but draw separately: with base 2, spread 1 and a draw
    // of 5000, the speed is 2.5.
    cloud->velocity =
        Vector3{speedBase + ax * speedRange * 0.0001f, 0.0f, speedBase + ay * speedRange * 0.0001f};
    active_.push_back(cloud);
}

void CCloudLayer::Update() {
    if (!records_) {
        return;
    }
    // Script values can sit at the ends of the int range.
    countdown = countdown == INT_MIN ? countdown : countdown - 1;
    if (countdown <= 0) {
        const std::int64_t next =
            static_cast<std::int64_t>(Random(static_cast<std::uint32_t>(intervalRange))) +
            intervalBase;
        // The sum is made in 64 bits and clamped, as base plus draw can pass the int range.
        countdown = static_cast<int>(next < INT_MIN ? INT_MIN : next > INT_MAX ? INT_MAX : next);
        // The countdown is already set again here, so a start with no free record is dropped, not
        // retried on the next frame.
        if (free_.empty()) {
            return;
        }
        StartCloud();
    }
    for (std::size_t i = 0; i < active_.size();) {
        CloudRecord* cloud = active_[i];
        cloud->position.x += cloud->velocity.x;
        cloud->position.z += cloud->velocity.z;
        cloud->position.y += cloud->velocity.y;
        if (cloud->position.y > 600.0f) {
            // Erasing moves the next cloud into slot i, so i stays put; the others keep their
            // drawing order.
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
            free_.push_back(cloud);
        } else {
            ++i;
        }
    }
}

void CCloudLayer::Draw() {
    if (!records_) {
        return;
    }
    for (const CloudRecord* cloud : active_) {
        const RECT cell = CellOf(cloud->kind);
        textures[cloud->kind]->Draw(SaturatingInt(cloud->position.x),
                                    SaturatingInt(cloud->position.y), &cell, colour);
    }
    for (CSprite* texture : textures) {
        texture->Flush();
    }
}

// The lists are emptied along with the array because their pointers would dangle. The cached
// textures are not freed here.
void CCloudLayer::Release() {
    records_.reset();
    active_.clear();
    free_.clear();
}
