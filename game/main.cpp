// The game program: its resources (the title string and the window icon, drawn here) and
// WinMain, which loads the settings, runs the application and saves the settings on every way
// out.
#include <cmath>
#include <memory>
#include <vector>

#include "game/cast/boss_kinds.h"
#include "game/cast/small_enemy_kinds.h"
#include "game/engine/application.h"
#include "game/engine/random.h"
#include "game/engine/system_settings.h"
#include "game/scenes/character_select_scene.h"
#include "game/scenes/control_demo_scene.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/logo_scene.h"
#include "platform/objbase.h"
#include "game/scenes/prologue_scene.h"
#include "game/scenes/replay_slot_scene.h"
#include "game/scenes/staff_roll_scene.h"
#include "game/scenes/title_scene.h"
#include "platform/win32.h"

namespace {

constexpr UINT kTitleString = 1;
constexpr UINT kIcon = 101;
constexpr int kIconSize = 32;

// A violet ring around a small bright star, on transparent ground.
std::vector<DWORD> DrawIcon() {
    std::vector<DWORD> pixels(kIconSize * kIconSize, 0);
    // 15.5, the point between the two middle pixels, so the drawing is symmetrical in an
    // even-sized icon.
    const float centre = (kIconSize - 1) * 0.5f;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const float dx = static_cast<float>(x) - centre;
            const float dy = static_cast<float>(y) - centre;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Strongest at 12 pixels from the centre and fading to nothing at 9 and at 15.
            const float ring = std::max(0.0f, 1.0f - std::fabs(r - 12.0f) / 3.0f);
            // Four soft rays: the star.
            const float ray = std::max(0.0f, 1.0f - std::min(std::fabs(dx), std::fabs(dy)) / 1.6f) *
                              std::max(0.0f, 1.0f - r / 10.0f);
            // A round glow that reaches 0 at radius 6. At pixel (15, 15) both offsets are -0.5 and
            // r is about 0.71, so the ray is about 0.64 and the glow about 0.88; their sum is
            // capped to a star of 1.
            const float glow = std::max(0.0f, 1.0f - r / 6.0f);
            const float star = std::min(1.0f, ray + glow);
            const float alpha = std::min(1.0f, ring + star);
            // Skipping here leaves the pixel transparent black, and it also guarantees that `ring
            // + star` is above 0 where mix divides by it.
            if (alpha <= 0.0f) {
                continue;
            }
            // Averages the ring's and the star's colour channel, weighted by how strong each is at
            // this pixel. Where only the star is present, the result is the star's own colour.
            const auto mix = [&](float ring_part, float star_part) {
                const float v = (ring * ring_part + star * star_part) / (ring + star);
                return static_cast<DWORD>(std::lround(std::min(255.0f, v)));
            };
            const DWORD a = static_cast<DWORD>(std::lround(alpha * 255.0f));
            // Packed as A8R8G8B8. A full star pixel without any ring becomes 0xFFFFFAC8: opaque,
            // red 255, green 250, blue 200.
            pixels[static_cast<std::size_t>(y) * kIconSize + x] =
                a << 24 | mix(150.0f, 255.0f) << 16 | mix(80.0f, 250.0f) << 8 | mix(230.0f, 200.0f);
        }
    }
    return pixels;
}

// `icon` lives only until this function returns, while its pixels are handed over as a bare
// pointer together with the width and height.
void RegisterResources() {
    sorine::RegisterStringResource(kTitleString, "星環乙女コルヴァ　そりね　-弾幕ＳＴＧ- Ver.1.11");
    const std::vector<DWORD> icon = DrawIcon();
    sorine::RegisterIconResource(kIcon, kIconSize, kIconSize, icon.data());
}

// Ties each scene number to a function that builds the scene. Nothing is constructed here; a scene
// comes into being only when its factory is called, so a new scene needs an entry in this list.
void RegisterScenes() {
    sorine::RegisterSceneFactory(SCENE_LOGO, []() -> std::unique_ptr<CScene> { return std::make_unique<CLogoScene>(); });
    sorine::RegisterSceneFactory(SCENE_GAME, []() -> std::unique_ptr<CScene> { return std::make_unique<CGameScene>(); });
    sorine::RegisterSceneFactory(SCENE_TITLE, []() -> std::unique_ptr<CScene> { return std::make_unique<CTitleScene>(); });
    sorine::RegisterSceneFactory(SCENE_CHARACTER_SELECT,
                                 []() -> std::unique_ptr<CScene> { return std::make_unique<CCharacterSelectScene>(); });
    sorine::RegisterSceneFactory(SCENE_CONTROL_DEMO,
                                 []() -> std::unique_ptr<CScene> { return std::make_unique<CControlDemoScene>(); });
    sorine::RegisterSceneFactory(SCENE_PROLOGUE,
                                 []() -> std::unique_ptr<CScene> { return std::make_unique<CPrologueScene>(); });
    sorine::RegisterSceneFactory(SCENE_REPLAY_SLOTS,
                                 []() -> std::unique_ptr<CScene> { return std::make_unique<CReplaySlotScene>(); });
    sorine::RegisterSceneFactory(SCENE_STAFF_ROLL,
                                 []() -> std::unique_ptr<CScene> { return std::make_unique<CStaffRollScene>(); });
}

}  // namespace

// Keeps a fixed order: COM is opened first and closed last, and the settings are loaded before the
// application is constructed, so it can rely on them from its constructor on.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CoInitialize(nullptr);
    SeedRandomGeneratorFromClock();
    CSystemSettings::Load();
    {
        // The inner block destroys the application before the settings are saved and COM is
        // closed, so its destructor still runs with COM open. If Initialize fails, Run is skipped
        // but the saving and closing below still happen.
        auto application = std::make_unique<CApplication>();
        if (application->Initialize()) {
            application->Run();
        }
    }
    CSystemSettings::Save();
    CoUninitialize();
    return 0;
}

// Fills the resource, scene and enemy tables first, because the application started by WinMain
// depends on them.
int main() {
    RegisterResources();
    RegisterScenes();
    // The roster creates the enemies of a stage by spawn type from this table.
    sorine::cast::RegisterSmallEnemyKinds();
    sorine::cast::RegisterBossKinds();
    // Without a screen to show it on, the game would run unseen until killed: say so and end,
    // before anything is read or written.
    if (!sorine::DisplayAvailable()) {
        MessageBoxA(nullptr, "No display is available for the game window (is DISPLAY or WAYLAND_DISPLAY set?)", "",
                    MB_OK | MB_ICONERROR);
        return 1;
    }
    // WinMain takes a pointer to writable characters, which a string literal cannot supply in C++,
    // hence the local array.
    char no_arguments[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, no_arguments, SW_SHOWNORMAL);
}
