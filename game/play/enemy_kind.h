// The common part of every kind manager: the live and the removed instances of
// one enemy class and the textures they share. The kind classes add Load, Spawn
// and Release.
#pragma once

#include "game/play/enemy_base.h"

#include <memory>
#include <vector>

class CSprite;

class CEnemyKind {
public:
    CEnemyKind() = default;
    CEnemyKind(const CEnemyKind&) = delete;
    CEnemyKind& operator=(const CEnemyKind&) = delete;

    // Update of every live instance; one that is no longer active moves to the
    // removed list, where it stays (its bullets in flight still point at it)
    // until the kind is released.
    void UpdateAll();
    // Draw of every live instance, then the main and the white texture are
    // flushed.
    void DrawAll();
    // Deletes every instance of both lists (the kinds' Release calls it).
    void DeleteInstances();

    std::vector<std::unique_ptr<CEnemyBase>> live;
    std::vector<std::unique_ptr<CEnemyBase>> removed;
    CSprite* mainTexture = nullptr;
    CSprite* whiteTexture = nullptr;
    CSprite* magicTexture = nullptr;
};
