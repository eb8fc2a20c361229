/*
 * Keeps the score and kill chain in globals that the whole game shares. A kill lengthens the
 * chain, restarts its timer and adds its gain through AddScore, while TickChain runs the timer
 * down and clears the frame's kill count. Code that needs that count must read it before the tick.
 */
#include "game/play/score.h"

#include <algorithm>

std::uint32_t Score = 0;
std::uint32_t StageScore = 0;
int Chain = 0;
int ChainTimer = 0;
int MaxChain = 0;
int StageMaxChain = 0;
int KillsThisFrame = 0;

ScoreCounters SaveScoreCounters() {
    // Filled by position, so the order must match the struct's fields.
    return ScoreCounters{Score, StageScore, Chain, ChainTimer, MaxChain, StageMaxChain,
                         KillsThisFrame};
}

void RestoreScoreCounters(const ScoreCounters& saved) {
    Score = saved.score;
    StageScore = saved.stage_score;
    Chain = saved.chain;
    ChainTimer = saved.chain_timer;
    MaxChain = saved.max_chain;
    StageMaxChain = saved.stage_max_chain;
    KillsThisFrame = saved.kills_this_frame;
}

void ResetGameScore() {
    Chain = 0;
    ChainTimer = 0;
    MaxChain = 0;
    StageMaxChain = 0;
    Score = 0;
    StageScore = 0;
}

// Score and MaxChain survive, since they span the whole run.
void ResetStageScore() {
    KillsThisFrame = 0;
    Chain = 0;
    ChainTimer = 0;
    StageMaxChain = 0;
    StageScore = 0;
}

void AddScore(std::uint32_t points) {
    // In 64 bits so that a large gain near the cap cannot wrap below it.
    const std::uint64_t total = static_cast<std::uint64_t>(Score) + points;
    Score = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, SCORE_CAP));
    // Not capped: at the score cap, a gain of 20 still adds 20 here.
    StageScore += points;
}

void AddKillScore(std::uint32_t base) {
    ChainTimer = CHAIN_FRAMES;
    // Raised before the multiplication, so the third kill of a chain with base 100 earns 300.
    ++Chain;
    // A long chain times a boss's base would wrap in 32 bits; the gain saturates instead.
    const std::uint64_t gain = static_cast<std::uint64_t>(static_cast<std::uint32_t>(Chain)) * base;
    AddScore(static_cast<std::uint32_t>(std::min<std::uint64_t>(gain, 0xFFFFFFFFu)));
    ++KillsThisFrame;
    MaxChain = std::max(MaxChain, Chain);
    StageMaxChain = std::max(StageMaxChain, Chain);
}

void TickChain() {
    if (ChainTimer > 0) {
        --ChainTimer;
        if (ChainTimer == 0) {
            Chain = 0;
        }
    }
    KillsThisFrame = 0;
}

std::uint32_t GetScore() {
    return Score;
}
std::uint32_t GetStageScore() {
    return StageScore;
}
int GetChain() {
    return Chain;
}
int GetMaxChain() {
    return MaxChain;
}
int GetStageMaxChain() {
    return StageMaxChain;
}
int GetKillsThisFrame() {
    return KillsThisFrame;
}
