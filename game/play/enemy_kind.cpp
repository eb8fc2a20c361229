/*
 * Updates and draws the instances of one enemy class, and parks those that have ended in a second
 * list that keeps them alive until DeleteInstances.
 */
#include "game/play/enemy_kind.h"

#include "game/engine/sprite.h"

void CEnemyKind::UpdateAll() {
    for (std::size_t i = 0; i < live.size();) {
        live[i]->Update();
        if (live[i]->IsActive()) {
            ++i;
            continue;
        }
        // Room for every instance at the first removal, so later ones do not
        // allocate.
        if (removed.capacity() < live.size() + removed.size()) {
            removed.reserve(live.size() + removed.size());
        }
        // Only ownership moves, so raw pointers to the enemy stay valid. The erase drops the
        // emptied entry, and i then names the next enemy.
        removed.push_back(std::move(live[i]));
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CEnemyKind::DrawAll() {
    for (const auto& enemy : live) {
        enemy->Draw();
    }
    if (mainTexture) {
        mainTexture->Flush();
    }
    if (whiteTexture) {
        whiteTexture->Flush();
    }
}

void CEnemyKind::DeleteInstances() {
    live.clear();
    removed.clear();
}
