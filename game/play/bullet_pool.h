// The fixed pool of bullets a shooter owns: made once when the shooter loads, so firing never
// allocates. The free list is a stack: a just-collected bullet is the next one taken.
#pragma once

#include "game/play/bullet.h"

#include <memory>
#include <vector>

class CBulletPool {
public:
    CBulletPool() = default;
    ~CBulletPool() { Release(); }
    CBulletPool(const CBulletPool&) = delete;
    CBulletPool& operator=(const CBulletPool&) = delete;

    bool Create(int count, int kind);
    CBullet* At(int index);
    CBullet* Take();
    void Collect();
    void UpdateAll();
    void DrawAll();
    void Release();

    int Size() const { return count_; }
    std::size_t ActiveCount() const { return active_.size(); }
    std::size_t FreeCount() const { return free_.size(); }

private:
    std::unique_ptr<CBullet[]> bullets_;
    int count_ = 0;
    std::vector<CBullet*> active_;
    std::vector<CBullet*> free_;
};
