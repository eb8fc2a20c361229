/*
 * Hands out particles from one fixed array and takes them back when they end. Create fills the
 * free list, Alloc moves a particle from there to the active list, and UpdateAll moves it back
 * once it reports itself inactive. Both lists are shared by the whole class and hold bare pointers
 * into the pool's array, so they must be emptied whenever that array goes.
 */
#include "game/play/particle_pool.h"

#include <cstddef>
#include <new>
#include <vector>

namespace {

struct ParticleLists {
    std::vector<CMagicParticle*> free;
    std::vector<CMagicParticle*> active;
};

// Built on the first call, so the lists exist however early a caller reaches them.
ParticleLists& Lists() {
    static ParticleLists lists;
    return lists;
}

} // namespace

CParticlePool::CParticlePool() = default;

// Also empties the class-wide lists, so that no emitter can be handed a particle of a pool that
// no longer exists.
CParticlePool::~CParticlePool() {
    Release();
}

bool CParticlePool::Create(int count) {
    Release();
    if (!holder_.LoadTextures()) {
        return false;
    }
    if (count < 0) {
        count = 0;
    }
    particles_.reset(new (std::nothrow) CMagicParticle[static_cast<std::size_t>(count)]);
    if (particles_ == nullptr) {
        return false;
    }
    count_ = count;
    ParticleLists& lists = Lists();
    // Both lists reach their full size up front, so play never allocates.
    lists.free.reserve(static_cast<std::size_t>(count));
    lists.active.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CMagicParticle* particle = &particles_[static_cast<std::size_t>(i)];
        if (!particle->LoadTextures()) {
            return false;
        }
        lists.free.push_back(particle);
    }
    return true;
}

void CParticlePool::Release() {
    ParticleLists& lists = Lists();
    // The pointers are dropped before the array they point into is freed.
    lists.free.clear();
    lists.active.clear();
    particles_.reset();
    count_ = 0;
}

CMagicParticle* CParticlePool::Alloc() {
    ParticleLists& lists = Lists();
    if (lists.free.empty()) {
        return nullptr;
    }
    CMagicParticle* particle = lists.free.back();
    lists.free.pop_back();
    lists.active.push_back(particle);
    return particle;
}

void CParticlePool::UpdateAll() {
    ParticleLists& lists = Lists();
    std::size_t i = 0;
    while (i < lists.active.size()) {
        CMagicParticle* particle = lists.active[i];
        particle->Update();
        if (particle->IsActive()) {
            ++i;
        } else {
            // The index stays put, because the next particle slides into the freed slot: with A,
            // B, C active and B ending at 1, C moves to 1 and is updated next.
            lists.active.erase(lists.active.begin() + static_cast<std::ptrdiff_t>(i));
            lists.free.push_back(particle);
        }
    }
}

void CParticlePool::DrawAll() {
    for (CMagicParticle* particle : Lists().active) {
        particle->DrawOne();
    }
    // Must follow the loop, since this is the flush of what the DrawOne calls prepared.
    holder_.Draw();
}

int CParticlePool::GetActiveCount() {
    return static_cast<int>(Lists().active.size());
}

int CParticlePool::GetFreeCount() {
    return static_cast<int>(Lists().free.size());
}

// An index is good only until the next UpdateAll, which closes the gaps left by finished
// particles.
CMagicParticle* CParticlePool::GetActive(int index) {
    const std::vector<CMagicParticle*>& active = Lists().active;
    if (index < 0 || static_cast<std::size_t>(index) >= active.size()) {
        return nullptr;
    }
    return active[static_cast<std::size_t>(index)];
}
