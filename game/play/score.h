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
