// The timed events of a stage script that change the scroll layer, open a dialogue or change
// the music, counted down once a play frame after the field's objects have moved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CStageScript;

constexpr int TRIGGER_SCROLL_SCALE = 0;
constexpr int TRIGGER_SCROLL_STEP = 1;
constexpr int TRIGGER_DIALOGUE = 2;
constexpr int TRIGGER_MUSIC = 3;

// Delays below zero wait for the boss.
constexpr int TRIGGER_WAIT_BOSS_ACTIVE = -2;
constexpr int TRIGGER_WAIT_BOSS_DEFEATED = -3;

struct StageTrigger {
    int kind = 0;
    int delay = 0;
    int count = 0;
    std::array<std::string, 8> names;
    std::array<float, 8> values{};
};

namespace sorine {

// What a firing acts on (the game scene; tests record the calls).
class TriggerTarget {
public:
    virtual ~TriggerTarget() = default;
    virtual void ScaleScroll(float amount) = 0;
    virtual void StepScroll(float dx, float dy) = 0;
    virtual void OpenDialogue(const std::string& name) = 0;
    virtual void ChangeMusic(const std::string& path) = 0;
};

// The 128 records of a stage and the list of those in use, in script order.
class StageTriggers {
public:
    static constexpr std::size_t kRecords = 128;

    // Empties the list and fills it from the script's trigger events; a dialogue for the other
    // character and kinds that do nothing are dropped, events beyond 128 ignored.
    bool Build(const CStageScript& script, int character);
    // One frame of one record.
    static void Fire(StageTrigger& trigger, int boss_state, TriggerTarget& target);
    void FireAll(int boss_state, TriggerTarget& target);

    const std::vector<StageTrigger*>& List() const { return list_; }

private:
    std::array<StageTrigger, kRecords> records_;
    std::vector<StageTrigger*> list_;
};

} // namespace sorine
