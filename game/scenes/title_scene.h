// The title: the glowing title picture, the main menu, the level select, the stage select of
// reached stages and the option menu (saved to syscfg.dat). It fixes the run's level, start
// stage and practice flag, and leaves to the character select, the control demo or the end.
#pragma once

#include <cstdint>

#include "game/engine/scene.h"

class CInputDevice;
class CSoundEffect;
class CSprite;
class CStreamingSound;

constexpr std::int32_t TITLE_PHASE_LOAD = 0;
constexpr std::int32_t TITLE_PHASE_FADE_IN = 1;
constexpr std::int32_t TITLE_PHASE_MAIN_MENU = 2;
constexpr std::int32_t TITLE_PHASE_FADE_OUT = 3;
constexpr std::int32_t TITLE_PHASE_LEVEL_SELECT = 4;
constexpr std::int32_t TITLE_PHASE_OPTIONS = 5;
constexpr std::int32_t TITLE_PHASE_STAGE_SELECT = 6;
constexpr std::int32_t TITLE_PHASE_LEAVE = 7;

class CTitleScene : public CScene {
public:
    // Main menu rows.
    static constexpr int kStart = 0;
    static constexpr int kStageSelectStart = 1;
    static constexpr int kControlDemo = 2;
    static constexpr int kOptions = 3;
    static constexpr int kQuit = 4;
    // Frames without up, down or a decision before the demo starts.
    static constexpr int kIdleFrames = 600;

    CTitleScene() : CScene(SCENE_TITLE) {}

    void Release() override;
    std::int32_t Run() override;

    static int CountReachedStages();

    // Read-only views for tests and the whole-run driver.
    int MainCursor() const { return main_cursor_; }
    int SubCursor() const { return sub_cursor_; }
    int Brightness() const { return brightness_; }
    std::int32_t NextScene() const { return next_scene_; }
    int MusicVolume() const { return music_volume_; }
    int EffectVolume() const { return effect_volume_; }
    int VoiceVolume() const { return voice_volume_; }
    int HitMarker() const { return hit_marker_; }
    int Continues() const { return continues_; }

private:
    std::int32_t Load();
    std::int32_t FadeIn();
    std::int32_t MainMenu();
    std::int32_t FadeOut();
    std::int32_t LevelSelect();
    std::int32_t OptionMenu();
    std::int32_t StageSelect();
    void DrawBackground();
    void DrawTitle(int brightness);
    void DrawOptions();
    void ChangeOption(int delta);
    void ApplyOptions();
    // Up and down on a menu of `rows` rows, wrapping, with the cursor sound.
    void MoveSubCursor(int rows);
    void StartRun(bool practice, std::int32_t start_stage);
    static void PlaySound(CSoundEffect* sound);

    int main_cursor_ = 0;
    CSprite* title_ = nullptr; // the pictures, sounds and music belong to the resource cache
    CSprite* main_menu_ = nullptr;
    CSprite* level_menu_ = nullptr;
    CSprite* stage_menu_ = nullptr;
    CSprite* option_menu_ = nullptr;
    int brightness_ = 0;
    std::int32_t next_scene_ = SCENE_QUIT;
    CInputDevice* input_ = nullptr;
    int sub_cursor_ = 0;
    int glow_ = 0;
    int idle_ = 0;
    CStreamingSound* music_ = nullptr;
    int music_volume_ = 0;
    int effect_volume_ = 0;
    int voice_volume_ = 0;
    std::uint8_t hit_marker_ = 0;
    int continues_ = 0;
    CSoundEffect* decision_ = nullptr;
    CSoundEffect* cancel_ = nullptr;
    CSoundEffect* cursor_ = nullptr;
};
