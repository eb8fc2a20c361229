/*
 * Turns a stage script's trigger events into a fixed pool of countdown records and steps them
 * towards a call on the target. Build must run first: FromEvent decodes the raw fields into
 * records_, and list_ points at the filled ones. Fire then uses up delay and count in place, so a
 * record that has run out stays listed but does nothing.
 */
#include "game/scenes/stage_triggers.h"

#include "game/engine/saturate.h"
#include "game/play/hud.h"
#include "game/play/stage_script.h"

namespace sorine {

namespace {

// Fills `record` from the event; false when the event is dropped.
bool FromEvent(const StageEvent& event, int character, StageTrigger& record) {
    const auto& v = event.value;
    record = StageTrigger{};
    record.kind = SaturatingInt(v[0]);
    // The fields sit at different positions per kind: a scroll scale has its count in v[2] and
    // delay in v[3], a scroll step one place later because it carries two amounts.
    switch (record.kind) {
    case TRIGGER_SCROLL_SCALE:
        record.values[0] = v[1];
        record.count = SaturatingInt(v[2]);
        record.delay = SaturatingInt(v[3]);
        return true;
    case TRIGGER_SCROLL_STEP:
        record.values[0] = v[1];
        record.values[1] = v[2];
        record.count = SaturatingInt(v[3]);
        record.delay = SaturatingInt(v[4]);
        return true;
    case TRIGGER_DIALOGUE:
        if (v[1] != static_cast<float>(character)) {
            return false;
        }
        record.delay = SaturatingInt(v[2]);
        record.count = 1;
        record.names[0] = event.text[3];
        return true;
    case TRIGGER_MUSIC:
        record.delay = SaturatingInt(v[1]);
        record.count = 1;
        record.names[0] = "bgm\\" + event.text[2];
        return true;
    case 4:
        return true;
    case 6:
        record.delay = SaturatingInt(v[1]);
        record.count = 1;
        return true;
    default:
        return false;
    }
}

} // namespace

bool StageTriggers::Build(const CStageScript& script, int character) {
    std::vector<StageEvent*> events;
    script.Select(STAGE_CAT_TRIGGER, events);
    list_.clear();
    list_.reserve(kRecords);
    for (const StageEvent* event : events) {
        if (list_.size() == kRecords) {
            break;
        }
        // A dropped event does not grow list_, so the next event reuses this slot; FromEvent
        // resets it first.
        StageTrigger& record = records_[list_.size()];
        if (FromEvent(*event, character, record)) {
            list_.push_back(&record);
        }
    }
    return true;
}

void StageTriggers::Fire(StageTrigger& trigger, int boss_state, TriggerTarget& target) {
    // The boss waits ignore the scripted count: once the state matches, the record fires in this
    // same call, exactly once.
    if (trigger.delay == TRIGGER_WAIT_BOSS_DEFEATED || trigger.delay == TRIGGER_WAIT_BOSS_ACTIVE) {
        const int awaited =
            trigger.delay == TRIGGER_WAIT_BOSS_DEFEATED ? BOSS_DEFEATED : BOSS_ACTIVE;
        if (boss_state != awaited) {
            return;
        }
        trigger.delay = 0;
        trigger.count = 1;
    } else if (trigger.delay > 0) {
        --trigger.delay;
        return;
    }
    // With delay 2 and count 3, two calls count down and the next three act, as delay is not
    // reloaded.
    if (trigger.count <= 0) {
        return;
    }
    --trigger.count;
    switch (trigger.kind) {
    case TRIGGER_SCROLL_SCALE:
        target.ScaleScroll(trigger.values[0]);
        break;
    case TRIGGER_SCROLL_STEP:
        target.StepScroll(trigger.values[0], trigger.values[1]);
        break;
    case TRIGGER_DIALOGUE:
        target.OpenDialogue(trigger.names[0]);
        break;
    case TRIGGER_MUSIC:
        target.ChangeMusic(trigger.names[0]);
        break;
    default:
        break;
    }
}

void StageTriggers::FireAll(int boss_state, TriggerTarget& target) {
    for (StageTrigger* trigger : list_) {
        Fire(*trigger, boss_state, target);
    }
}

} // namespace sorine
