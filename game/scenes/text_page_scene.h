// What the prologue and the staff roll share: pages of centred lines from a text pack that
// fade in, stay and fade out, with a held button running them sixteen times faster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/engine/scene.h"

class CInputDevice;
class CTextSprite;

class CTextPageScene : public CScene {
public:
    static constexpr std::int32_t kPhaseLoad = 0;
    static constexpr std::int32_t kPhaseNextPage = 1;
    static constexpr std::int32_t kPhaseFadeIn = 2;
    static constexpr std::int32_t kPhaseHold = 3;
    static constexpr std::int32_t kPhaseFadeOut = 4;
    static constexpr std::int32_t kPhaseLeave = 5;

    ~CTextPageScene() override;

    void Release() override;
    std::int32_t Run() override;

    // Read-only views for tests and the whole-run driver.
    int FadeCounter() const { return fade_; }
    int HoldCounter() const { return hold_; }
    int PageLines() const { return page_lines_; }
    int LineX(int i) const { return lines_[static_cast<std::size_t>(i)].x; }
    int LineY(int i) const { return lines_[static_cast<std::size_t>(i)].y; }
    const std::string& LineText(int i) const;

protected:
    CTextPageScene(std::int32_t id, std::int32_t leave_to, const char* pack_name, int max_lines);

    // The id of the entry to show, or TextPack::kLastEntry.
    virtual std::int32_t EntryId() const = 0;
    virtual void OnTextEnd() {}
    // True when a held button may end the scene at once.
    virtual bool MaySkip() const { return false; }

private:
    struct Line {
        std::unique_ptr<CTextSprite> sprite;
        int x = 0;
        int y = 0;
    };

    std::int32_t Load();
    std::int32_t NextPage();
    std::int32_t FadeIn();
    std::int32_t Hold();
    std::int32_t FadeOut();
    void DrawLines(int alpha);
    bool ButtonHeld() const;
    int Step() const { return ButtonHeld() ? 16 : 1; }

    const std::int32_t leave_to_;
    const char* const pack_name_;
    const int max_lines_;

    CInputDevice* input_ = nullptr;
    std::string text_;
    std::vector<Line> lines_;
    int fade_ = 0;
    int hold_ = 0;
    std::size_t text_position_ = 0;
    int page_lines_ = 0;
};
