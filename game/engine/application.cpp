/*
 * Creates the window, devices and scenes, starts them up and runs the main loop at 60 frames a
 * second. Scene factories have to be registered before a CApplication is constructed, because the
 * constructor makes the scenes; Initialize must then succeed before Run. Closing goes through
 * WM_CLOSE, whose handler destroys the scenes and the graphics and sound devices while the loop is
 * still running. The loop therefore checks its pointers until the quit message ends it.
 */
#include "game/engine/application.h"

#include <array>
#include <cstring>

#include "game/engine/frame_timer.h"
#include "game/engine/game_config.h"
#include "game/engine/graphics_device.h"
#include "game/engine/input_device.h"
#include "game/engine/joystick_input.h"
#include "game/engine/math_tables.h"
#include "game/engine/module_path.h"
#include "game/engine/replay_log.h"
#include "game/engine/resource_cache.h"
#include "game/engine/scene.h"
#include "game/engine/scene_manager.h"
#include "game/engine/sound_device.h"
#include "game/engine/text_sprite.h"
#include "platform/win32.h"

std::uint32_t FpsDisplayFlag = 0;

namespace sorine {
namespace {

// The table is built on first use, so a registration made during static initialisation already
// finds it ready.
std::array<SceneFactory, 8>& Factories() {
    static std::array<SceneFactory, 8> factories{};
    return factories;
}

// The id is not checked, so it must lie in 0 to 7. A scene with no registered factory comes back
// as null.
std::unique_ptr<CScene> MakeScene(std::int32_t id) {
    SceneFactory factory = Factories()[static_cast<std::size_t>(id)];
    return factory != nullptr ? factory() : nullptr;
}

ButtonMap MapOf(const BYTE (&bytes)[12]) {
    ButtonMap map{};
    std::memcpy(map.data(), bytes, map.size());
    return map;
}

void ConfigureDevice(int index, std::int32_t mode, const ButtonMap& map) {
    if (CInputDevice* device = CInputSystem::GetDevice(index)) {
        device->Configure(GameWindowHandle, mode);
        device->SetButtonMap(map);
    }
}

}  // namespace

// An id outside the table is ignored, and a second registration for the same id replaces the
// first.
void RegisterSceneFactory(std::int32_t scene_id, SceneFactory factory) {
    if (scene_id >= 0 && scene_id < static_cast<std::int32_t>(Factories().size())) {
        Factories()[static_cast<std::size_t>(scene_id)] = factory;
    }
}

void ClearSceneFactories() { Factories().fill(nullptr); }

}  // namespace sorine

CApplication::CApplication()
    : window_(std::make_unique<CGameWindow>()),
      graphics_(std::make_unique<CGraphicsDevice>()),
      sound_(std::make_unique<CSoundDevice>()),
      input_(std::make_unique<CInputSystem>()) {
    using sorine::MakeScene;
    // This order is the scene manager's list order.
    game_scene_ = MakeScene(SCENE_GAME);
    fps_text_ = std::make_unique<CTextSprite>();
    title_scene_ = MakeScene(SCENE_TITLE);
    logo_scene_ = MakeScene(SCENE_LOGO);
    control_demo_scene_ = MakeScene(SCENE_CONTROL_DEMO);
    prologue_scene_ = MakeScene(SCENE_PROLOGUE);
    replay_slot_scene_ = MakeScene(SCENE_REPLAY_SLOTS);
    character_select_scene_ = MakeScene(SCENE_CHARACTER_SELECT);
    staff_roll_scene_ = MakeScene(SCENE_STAFF_ROLL);
    // Joined last, so that messages reach an object whose members are all set.
    window_->AddListener(this);
}

CApplication::~CApplication() {
    // After a normal close this is the second call; resetting an empty pointer does nothing. The
    // window goes last, once this object is off its listener list.
    DestroyMembers();
    window_->RemoveListener(this);
    input_.reset();
    window_.reset();
}

bool CApplication::Initialize() {
    InitMathTables();
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // Any other desktop depth is refused, 24 bits included.
    if (bits != 16 && bits != 32) {
        MessageBoxA(nullptr, "ディスプレイの画像度を16bitあるいは32bitに変更してください", "",
                    MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    GameConfig config = DefaultGameConfig();
    // The defaults are filled in first and the result of the read is not tested, so startup goes
    // on either way.
    ReadGameConfig(CModulePath().Join("gamecfg.dat"), config);
    FpsDisplayFlag = config.showFps;
    const int depth = config.colorDepth != 0 ? 32 : 16;
    const int windowed = config.windowed;

    // The window comes first because the sound and input setup below are given GameWindowHandle.
    if (!window_->Create(800, 600, windowed)) {
        return false;
    }
    if (!graphics_->Create(800, 600, windowed, depth, 3)) {
        return false;
    }
    if (!sound_->Initialize(GameWindowHandle, 44100, 2, 16)) {
        return false;
    }
    graphics_->SetClearColor(0, 0, 0);

    CJoystickInput probe;
    probe.Probe();
    const bool pad0 = probe.IsPresent(0);
    const bool pad1 = probe.IsPresent(1);
    const ButtonMap first = sorine::MapOf(config.padMap1);
    const ButtonMap second = sorine::MapOf(config.padMap2);
    using sorine::ConfigureDevice;
    // Device 0 gets a pad if either is present, device 1 only if both are. With only pad 1 plugged
    // in, device 0 uses keyboard and pad, device 1 the keyboard alone, and device 2 takes the
    // second map. With no pad, device 2 is left unconfigured.
    ConfigureDevice(0, pad0 || pad1 ? INPUT_MODE_KEYBOARD_PAD : INPUT_MODE_KEYBOARD, first);
    ConfigureDevice(1, pad0 && pad1 ? INPUT_MODE_KEYBOARD_PAD : INPUT_MODE_KEYBOARD, first);
    if (pad1) {
        ConfigureDevice(2, 1, second);
    } else if (pad0) {
        ConfigureDevice(2, 0, first);
    }
    if (CInputDevice* demo = CInputSystem::GetDevice(3)) {
        demo->Configure(GameWindowHandle, INPUT_MODE_CODE_PAD_A);
    }

    // The counter is a convenience: without it the game runs all the same.
    fps_text_->Create(256, 32, 24, 700, 0, 0);
    return true;
}

void CApplication::Run() {
    CReplayLog::Allocate();
    CReplayLog::Reset(0);
    // Raises the system timer resolution so that Sleep(1) below lasts about a millisecond. It has
    // to be paired with timeEndPeriod of the same value after the loop.
    timeBeginPeriod(1);
    input_->SetScene(SCENE_LOGO);
    CFrameTimer timer;
    timer.SetRate(60);
    int shown_fps = 0;
    MSG msg{};
    for (;;) {
        // Each message leads back to this test, so the queue is emptied before a frame is run.
        // GetMessageA returns zero for the quit message, which is the way out of the loop.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE) {
            if (GetMessageA(&msg, nullptr, 0, 0) == FALSE) {
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        // No frame is due yet; sleeping gives up the processor instead of spinning.
        if (!timer.Tick()) {
            Sleep(1);
            continue;
        }
        if (!graphics_) {
            continue;  // closing: the members are gone, the quit message is on its way
        }
        graphics_->BeginFrame();
        const std::int32_t result = input_->Tick();
        // The text is printed again only when the rate changes; other frames reuse the sprite as
        // it is.
        if (timer.FramesPerSecond() != shown_fps && fps_text_) {
            shown_fps = timer.FramesPerSecond();
            fps_text_->Clear();
            char text[32];
            wsprintfA(text, "FPS:%d", shown_fps);
            fps_text_->Print(text);
        }
        if (fps_text_ && FpsDisplayFlag != 0) {
            // Black goes first, one pixel down and right, so the white text on top keeps a shadow.
            fps_text_->Draw(2, 2, 0xFF000000u);
            fps_text_->Draw(1, 1, 0xFFFFFFFFu);
        }
        // The scene may have ended the program inside Tick (Escape handled by a nested
        // dispatch never happens there, but a scene switch that found no scene does).
        if (graphics_) {
            graphics_->EndFrame();
            graphics_->Present();
        }
        if (result == 0) {
            // SendMessageA returns only after OnMessage has handled the close, so the members are
            // already gone when the loop comes round again.
            SendMessageA(GameWindowHandle, WM_CLOSE, 0, 0);
        }
    }
    timeEndPeriod(1);
    CReplayLog::Free();
}

LONG CApplication::OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // BeginPaint marks the window area as drawn; without it Windows would keep sending
        // WM_PAINT.
        BeginPaint(window, &paint);
        // Without a device there is nothing to show again.
        if (graphics_) {
            graphics_->Present();
        }
        EndPaint(window, &paint);
        break;
    }
    case WM_CLOSE:
        DestroyMembers();
        PostQuitMessage(0);
        break;
    case WM_KEYDOWN:
        if (wparam == VK_ESCAPE) {
            SendMessageA(window, WM_CLOSE, 0, 0);
        }
        break;
    default:
        break;
    }
    return 0;
}

// Resets in the reverse of the constructor's order, so the scenes and the text go before the sound
// and graphics devices. window_ and input_ are left to the destructor: the close can arrive from
// inside input_->Tick(), and the loop still needs the window's messages until it ends.
void CApplication::DestroyMembers() {
    CResourceCache::ReleaseAll();
    staff_roll_scene_.reset();
    character_select_scene_.reset();
    replay_slot_scene_.reset();
    prologue_scene_.reset();
    control_demo_scene_.reset();
    logo_scene_.reset();
    title_scene_.reset();
    fps_text_.reset();
    game_scene_.reset();
    sound_.reset();
    graphics_.reset();
}
