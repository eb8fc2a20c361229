// The run's score and the kill chain: every kill restarts a 150-frame timer and is worth its
// base value times the chain length.
#pragma once

#include <cstdint>

constexpr std::uint32_t SCORE_CAP = 999999999u;
constexpr int CHAIN_FRAMES = 150;

extern std::uint32_t Score;
extern std::uint32_t StageScore;
extern int Chain;
extern int ChainTimer;
extern int MaxChain;
extern int StageMaxChain;
extern int KillsThisFrame;

// All the counters above as one value, for a scene that plays without touching the run's
// (the control demo keeps them and puts them back when it ends).
struct ScoreCounters {
    std::uint32_t score;
    std::uint32_t stage_score;
    int chain;
    int chain_timer;
    int max_chain;
    int stage_max_chain;
    int kills_this_frame;
};
ScoreCounters SaveScoreCounters();
void RestoreScoreCounters(const ScoreCounters& saved);

void ResetGameScore();
void ResetStageScore();
void AddScore(std::uint32_t points);
void AddKillScore(std::uint32_t base);
void TickChain();

std::uint32_t GetScore();
std::uint32_t GetStageScore();
int GetChain();
int GetMaxChain();
int GetStageMaxChain();
int GetKillsThisFrame();
