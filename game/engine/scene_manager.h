// The registered scenes and the current one: runs the current scene once a frame and switches
// scenes between frames. Scenes are owned by the application, never by the manager.
#pragma once

#include <cstdint>

class CScene;

class CSceneManager {
public:
    static void Register(CScene* scene);
    // Removes every entry of the scene (and makes nothing current if it was current).
    static void Unregister(CScene* scene);

    // Releases the current scene, then makes the first scene registered with `id` current at
    // phase 0; when there is none the released scene stays current.
    static void SetScene(std::int32_t id);
    // One frame: 0 ends the program, 1 goes on.
    static std::int32_t Tick();

    static CScene* GetCurrent();
};
