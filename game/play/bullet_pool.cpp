#include "game/play/bullet_pool.h"

#include "game/play/object_registry.h"

#include <new>

bool CBulletPool::Create(int count, int kind) {
    Release();
    if (count < 0) {
        return false;
    }
    // Each bullet also makes its spin-change store, so a failure can come from either.
    // Both lists reach the pool's size at most: room for that now, none later.
    try {
        bullets_.reset(new CBullet[static_cast<std::size_t>(count)]);
        active_.reserve(static_cast<std::size_t>(count));
        free_.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    count_ = count;
    for (int i = 0; i < count; ++i) {
        if (!bullets_[i].Load(kind)) {
            return false;
        }
        free_.push_back(&bullets_[i]);
    }
    return true;
}

CBullet* CBulletPool::At(int index) {
    if (index < 0 || index >= count_) {
        return nullptr;
    }
    return &bullets_[index];
}

CBullet* CBulletPool::Take() {
    if (free_.empty()) {
        return nullptr;
    }
    CBullet* bullet = free_.back();
    free_.pop_back();
    active_.push_back(bullet);
    return bullet;
}

void CBulletPool::Collect() {
    std::size_t kept = 0;
    for (CBullet* bullet : active_) {
        if (bullet->IsActive()) {
            active_[kept++] = bullet;
        } else {
            free_.push_back(bullet);
        }
    }
    active_.resize(kept);
}

void CBulletPool::UpdateAll() {
    // A shot's update moves only shots; the enemies move in their own updates. The
    // registry's calls to the enemies it hits are its own.
    const CObjectRegistry::SteadyEnemies steady;
    // A shot's update may fire nothing from this pool, but index and re-read the size anyway.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        CBullet* bullet = active_[i];
        bullet->Update();
        if (bullet->IsActive()) {
            active_[kept++] = bullet;
        } else {
            free_.push_back(bullet);
        }
    }
    active_.resize(kept);
}

void CBulletPool::DrawAll() {
    for (CBullet* bullet : active_) {
        bullet->Draw();
    }
}

void CBulletPool::Release() {
    active_.clear();
    free_.clear();
    bullets_.reset();
    count_ = 0;
}
