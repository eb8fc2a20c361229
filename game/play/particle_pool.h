// The one fixed pool of magic particles, created by the game scene. Its free and active lists
// are class-wide, so any emitter takes a particle with the static Alloc without holding the pool.
#pragma once

#include <memory>

#include "game/play/magic_particle.h"

class CParticlePool {
public:
    CParticlePool();
    ~CParticlePool();
    CParticlePool(const CParticlePool&) = delete;
    CParticlePool& operator=(const CParticlePool&) = delete;

    // Releases the old particles, then makes count new ones, all free. False when a texture
    // is missing.
    bool Create(int count);
    void Release();

    // Null when every particle is in use. The particle keeps its old fields: the caller must
    // Init it at once. The particle freed last is handed out first.
    static CMagicParticle* Alloc();
    // Updates every active particle once; a finished one is free again in the same frame.
    static void UpdateAll();
    void DrawAll();

    static int GetActiveCount();
    static int GetFreeCount();
    static CMagicParticle* GetActive(int index);

private:
    std::unique_ptr<CMagicParticle[]> particles_;
    int count_ = 0;
    // Holds the five textures for the flush after all particles are drawn.
    CMagicParticle holder_;
};
