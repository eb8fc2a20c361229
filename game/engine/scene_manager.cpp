#include "game/engine/scene_manager.h"

#include <algorithm>
#include <vector>

#include "game/engine/game_window.h"
#include "game/engine/input_device.h"
#include "game/engine/resource_cache.h"
#include "game/engine/scene.h"

namespace {

// Never destroyed, so a scene that outlives static destruction can still unregister.
std::vector<CScene*>& Scenes() {
    static auto* scenes = new std::vector<CScene*>;
    return *scenes;
}

CScene* g_current = nullptr;

CScene* FindScene(std::int32_t id) {
    for (CScene* scene : Scenes()) {
        if (scene->GetId() == id) {
            return scene;
        }
    }
    return nullptr;
}

}  // namespace

CScene::CScene(std::int32_t id) : id_(id) { CSceneManager::Register(this); }

CScene::~CScene() { CSceneManager::Unregister(this); }

void CSceneManager::Register(CScene* scene) { Scenes().push_back(scene); }

void CSceneManager::Unregister(CScene* scene) {
    auto& scenes = Scenes();
    scenes.erase(std::remove(scenes.begin(), scenes.end(), scene), scenes.end());
    if (g_current == scene) {
        g_current = nullptr;
    }
}

void CSceneManager::SetScene(std::int32_t id) {
    if (g_current != nullptr) {
        g_current->Release();
    }
    if (CScene* next = FindScene(id)) {
        g_current = next;
        g_current->SetPhase(0);
    }
}

std::int32_t CSceneManager::Tick() {
    if (g_current == nullptr) {
        return 1;
    }
    const std::int32_t own_id = g_current->GetId();
    // An inactive window keeps the game running with the inputs frozen at their last state.
    if (WindowActive != 0) {
        CInputSystem::UpdateAll();
    }
    const std::int32_t next_id = g_current->Run();
    if (next_id == SCENE_QUIT) {
        return 0;
    }
    if (next_id == SCENE_RESTART) {
        g_current->Release();
        g_current->SetPhase(0);
        return 1;
    }
    if (next_id == own_id) {
        return 1;
    }
    CResourceCache::ReleaseAll();  // every scene loads again what it needs
    g_current->Release();
    CScene* next = FindScene(next_id);
    if (next == nullptr) {
        return 0;  // the released scene stays current
    }
    g_current = next;
    g_current->SetPhase(0);
    return 1;
}

CScene* CSceneManager::GetCurrent() { return g_current; }
