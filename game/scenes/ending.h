// The chosen heroine's ending, run by the game scene after the seventh stage: her picture
// fades in and darkens, pages of ending.pak fade in and out over it, then it lightens and
// fades out. Run answers 1 while running, 0 when done, -1 when a file was missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CSprite;
class CInputDevice;
class CTextSprite;

class CEnding {
public:
    static constexpr std::int32_t kPhaseLoad = 0;
    static constexpr std::int32_t kPhaseNextPage = 1;
    static constexpr std::int32_t kPhasePictureIn = 2;
    static constexpr std::int32_t kPhasePictureOut = 3;
    static constexpr std::int32_t kPhaseTextIn = 4;
    static constexpr std::int32_t kPhaseTextOut = 5;
    static constexpr std::int32_t kPhaseDarken = 6;
    static constexpr std::int32_t kPhaseLighten = 7;
    static constexpr std::int32_t kPhaseHold = 8;
    static constexpr std::int32_t kPhaseDone = 9;
    // A page keeps at most the lines that fit the text sprite; further ones are dropped.
    static constexpr int kMaxPageLines = 21;

    CEnding();
    ~CEnding();
    CEnding(const CEnding&) = delete;
    CEnding& operator=(const CEnding&) = delete;

    void Reset() { phase_ = kPhaseLoad; }
    std::int32_t Run();
    void FreeText();

    // Read-only views for tests and the whole-run driver.
    std::int32_t Phase() const { return phase_; }
    int FadeCounter() const { return fade_; }
    int HoldCounter() const { return hold_; }
    const std::string& PageText() const { return page_text_; }

private:
    std::int32_t Load();
    std::int32_t NextPage();
    void DrawFrame(int picture_alpha, int filter_alpha);
    void DrawText(int alpha);
    int Step() const;

    CSprite* picture_ = nullptr; // both belong to the resource cache
    CSprite* filter_ = nullptr;
    CInputDevice* input_ = nullptr;
    std::string text_;
    std::unique_ptr<CTextSprite> text_sprite_;
    int fade_ = 0;
    int hold_ = 0;
    std::size_t text_position_ = 0;
    std::int32_t phase_ = kPhaseLoad;
    std::string page_text_;
};
