// The dialogue window of the game scene and the captions of the control demo: command scripts
// from senario.pak that show portraits and name plates, print pages of text into a three-line
// window and darken the field.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/engine/text_sprite.h"
#include "game/scenes/scenario_portrait.h"

class CInputDevice;
class CSprite;

constexpr int SCENARIO_PARSE = 0;
constexpr int SCENARIO_WAIT_KEY = 1;
constexpr int SCENARIO_WAIT_PORTRAITS = 2;
constexpr int SCENARIO_PAUSED = 3;
constexpr int SCENARIO_FADE = 4;
constexpr int SCENARIO_ENDED = 5;

struct CScenarioEntry {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

class CScenarioWindow {
public:
    static constexpr int kSlots = 32;
    static constexpr std::uint32_t kMaxText = 2046;

    CScenarioWindow();
    ~CScenarioWindow();
    CScenarioWindow(const CScenarioWindow&) = delete;
    CScenarioWindow& operator=(const CScenarioWindow&) = delete;

    bool Load(const std::string& pack_path);
    bool LoadTextures();
    bool ReadPack(const std::string& path);
    // The pack's bytes as read from the file; false (nothing appended) when they are cut short
    // or an entry claims more bytes than remain.
    bool ParsePack(const std::uint8_t* data, std::size_t size);
    void Select(const std::string& name, std::uint32_t position);
    // 2 while running, 1 when paused by 'C', 0 when ended by 'Q'.
    int Step();
    int GetState() const { return state_; }
    void Resume();
    void Draw();
    void ReleasePortraits();

    std::size_t ScriptCount() const { return scripts_.size(); }
    const CScenarioEntry* Current() const { return current_; }
    std::uint32_t Position() const { return position_; }
    const CScenarioPortrait& Portrait(int slot) const {
        return portraits_[static_cast<std::size_t>(slot)];
    }
    const CScenarioPortrait& Plate(int slot) const {
        return plates_[static_cast<std::size_t>(slot)];
    }
    int Speaker() const { return speaker_; }
    int FilterAlpha() const { return filter_alpha_; }
    bool Skip() const { return skip_ != 0; }
    const CTextSprite& Text() const { return text_; }
    // Tests and the control demo: the device the waits read.
    void SetInput(CInputDevice* input) { input_ = input; }

private:
    void Parse();
    // Runs the command at the position; false when the parse ends with this command.
    bool Execute();
    void End(int state);
    void HideAllPortraits();

    int state_ = SCENARIO_PARSE;
    std::vector<std::unique_ptr<CScenarioEntry>> scripts_;
    std::uint32_t position_ = 0;
    const CScenarioEntry* current_ = nullptr;
    CTextSprite text_;
    CInputDevice* input_ = nullptr;
    CSprite* window_picture_ = nullptr;
    CSprite* filter_picture_ = nullptr;
    std::array<CScenarioPortrait, kSlots> portraits_;
    std::array<CScenarioPortrait, kSlots> plates_;
    std::uint8_t skip_ = 0;
    int speaker_ = 0;
    int filter_alpha_ = 0;
};
