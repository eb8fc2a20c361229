// After a run quit from the pause menu: lists the twenty replay files of the program folder,
// lets the player pick a slot and enter a name, saves the recorded run into that slot and
// leaves to the logo.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/engine/scene.h"
#include "game/scenes/name_entry.h"

class CInputDevice;
class CSprite;
class CTextSprite;
struct ReplayHeader;

constexpr std::array<const char*, 7> LEVEL_NAMES = {"VeryEasy", "Easy",  "Normal",   "Hard",
                                                    "VeryHard", "Hell", "Nightmare"};

class CReplaySlotScene : public CScene {
public:
    static constexpr int kSlots = 20;

    static constexpr std::int32_t kPhaseLoad = 0;
    static constexpr std::int32_t kPhaseFadeIn = 1;
    static constexpr std::int32_t kPhaseSelect = 2;
    static constexpr std::int32_t kPhaseNameEntry = 3;
    static constexpr std::int32_t kPhaseFadeOut = 4;
    static constexpr std::int32_t kPhaseLeave = 5;

    CReplaySlotScene();
    ~CReplaySlotScene() override;

    void Release() override;
    std::int32_t Run() override;

    // "replay<slot>.dat" in the program folder.
    static std::string SlotPath(int slot);
    // The list line of a slot; a null header is a slot without a readable file.
    static std::string SlotLine(int slot, const ReplayHeader* header);

    // Read-only views for tests.
    int Cursor() const { return cursor_; }
    int Alpha() const { return alpha_; }
    std::int32_t NextScene() const { return next_scene_; }
    const std::string& LineText(int slot) const;
    const CNameEntry& NameEntry() const { return name_entry_; }

private:
    std::int32_t Load();
    std::int32_t FadeIn();
    std::int32_t SelectSlot();
    std::int32_t SaveWithName();
    std::int32_t FadeOut();
    void Draw();
    bool KeyPressed();

    std::array<std::unique_ptr<CTextSprite>, kSlots> lines_;
    CInputDevice* input_ = nullptr;
    int cursor_ = 0;
    int repeat_ = 0;
    CSprite* background_ = nullptr;  // the pictures belong to the resource cache
    CSprite* filter_ = nullptr;
    int frame_ = 0;
    int alpha_ = 0;
    CNameEntry name_entry_;
    std::int32_t next_scene_ = SCENE_LOGO;
};
