// The settings the game keeps for itself in syscfg.dat (difficulty, display flags, continues,
// volumes, reached stages, high score) and the choices of the current run that are not saved
// (start stage, character, practice flag). All static; setters store what they are given.
// The three volumes are the resource cache's; the file is read into and written from it.
#pragma once

#include <cstdint>

constexpr std::int32_t LEVEL_VERY_EASY = 0;
constexpr std::int32_t LEVEL_EASY = 1;
constexpr std::int32_t LEVEL_NORMAL = 2;
constexpr std::int32_t LEVEL_HARD = 3;
constexpr std::int32_t LEVEL_VERY_HARD = 4;
constexpr std::int32_t LEVEL_HELL = 5;
constexpr std::int32_t LEVEL_NIGHTMARE = 6;

class CSystemSettings {
public:
    static constexpr int kStages = 9;

    // A missing file leaves everything as it is; fields past the end of a short file too.
    static void Load();
    // Replaces syscfg.dat only once the new file is complete; failures are silent.
    static void Save();
    // Back to the defaults of a fresh start (the volumes included). For tests.
    static void Reset();

    static std::int32_t GetLevel();
    static void SetLevel(std::int32_t level);
    static std::uint8_t GetHitMarker();
    static void SetHitMarker(std::uint8_t on);
    static std::uint8_t GetCutIn();
    static void SetCutIn(std::uint8_t on);
    static std::int32_t GetContinues();
    static void SetContinues(std::int32_t continues);
    // i is 0..8; other values read as not reached and are not stored. Flags are never cleared.
    static bool IsStageReached(int i);
    static void SetStageReached(int i);
    static std::int32_t GetHighScore();
    // Saved with the rest; the game scene raises it as a run's score passes it.
    static void SetHighScore(std::int32_t score);

    static std::int32_t GetStartStage();
    static void SetStartStage(std::int32_t stage);
    static std::int32_t GetCharacter();
    static void SetCharacter(std::int32_t character);
    static bool IsPracticeMode();
    static void SetPracticeMode(bool on);
};
