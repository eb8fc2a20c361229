// The events of one stage (enemies, timed triggers, background settings), read from an entry
// of stage.pak or from the text file stage.bin. The script only stores them; the roster and the
// game scene select the categories they need.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr std::uint32_t STAGE_CAT_N = 0;
constexpr std::uint32_t STAGE_CAT_ENEMY = 1;
constexpr std::uint32_t STAGE_CAT_TRIGGER = 2;
constexpr std::uint32_t STAGE_CAT_CLOUDS = 3;
constexpr std::uint32_t STAGE_CAT_LAYER = 4;
constexpr std::uint32_t STAGE_CAT_UNSET = 4095;
constexpr std::uint32_t STAGE_CAT_END = 65535;

constexpr int STAGE_EVENT_FIELDS = 16;

struct StageEvent {
    StageEvent();

    std::uint32_t category;
    // Non-zero where the field is a text; 255 marks fields 0..3 that no file filled.
    std::array<std::uint8_t, STAGE_EVENT_FIELDS> isText;
    std::array<float, STAGE_EVENT_FIELDS> value;
    std::array<std::string, STAGE_EVENT_FIELDS> text;
};

class CStageScript {
public:
    CStageScript() = default;
    CStageScript(const CStageScript&) = delete;
    CStageScript& operator=(const CStageScript&) = delete;

    void Release();
    // Empty name: stage.bin; any other: the entry of that name in stage.pak. Events are
    // appended; a failed load leaves the list as it was.
    bool Load(const std::string& name);
    bool LoadPack(const std::string& name);
    bool LoadText();
    // Appends the events of `category` in script order; they stay owned by the script. The
    // end marker of a pack entry is never selected.
    void Select(std::uint32_t category, std::vector<StageEvent*>& out) const;
    static bool IsNumber(const std::string& text);

    // Builds a script in memory (tools and tests).
    void Append(std::unique_ptr<StageEvent> event) { events_.push_back(std::move(event)); }

    std::size_t EventCount() const { return events_.size(); }
    const StageEvent& EventAt(std::size_t i) const { return *events_[i]; }

private:
    std::vector<std::unique_ptr<StageEvent>> events_;
};
