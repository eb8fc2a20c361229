// The game program's application object: it owns the window, the two devices, the way to the
// inputs and the scene manager, the FPS text and the eight scenes, starts them up in order, and
// runs the main loop that pumps messages and runs one frame whenever the frame timer says so.
#pragma once

#include <cstdint>
#include <memory>

#include "game/engine/game_window.h"

class CGraphicsDevice;
class CSoundDevice;
class CInputSystem;
class CScene;
class CTextSprite;

// Set from gamecfg.dat at start-up: non-zero shows the FPS counter.
extern std::uint32_t FpsDisplayFlag;

namespace sorine {

// The scenes live above the engine: the program registers a maker per scene id before the
// application is built. An id without a maker simply has no scene.
using SceneFactory = std::unique_ptr<CScene> (*)();
void RegisterSceneFactory(std::int32_t scene_id, SceneFactory factory);
void ClearSceneFactories();

}  // namespace sorine

class CApplication : public CMessageListener {
public:
    CApplication();
    ~CApplication() override;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    bool Initialize();
    void Run();
    LONG OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    // Safe to call twice.
    void DestroyMembers();

private:
    std::unique_ptr<CGameWindow> window_;
    std::unique_ptr<CGraphicsDevice> graphics_;
    std::unique_ptr<CSoundDevice> sound_;
    std::unique_ptr<CInputSystem> input_;
    std::unique_ptr<CScene> game_scene_;
    std::unique_ptr<CScene> title_scene_;
    std::unique_ptr<CTextSprite> fps_text_;
    std::unique_ptr<CScene> logo_scene_;
    std::unique_ptr<CScene> control_demo_scene_;
    std::unique_ptr<CScene> prologue_scene_;
    std::unique_ptr<CScene> replay_slot_scene_;
    std::unique_ptr<CScene> character_select_scene_;
    std::unique_ptr<CScene> staff_roll_scene_;
};
