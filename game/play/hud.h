// The frame around the play field and its counters: lives, graze gauge, bombs, high score,
// score, longest chain and the boss's three life bars. Owns no game state: it reads the
// process-wide values below and the score counters.
#pragma once

class CSprite;

constexpr int BOSS_NONE = 0;
constexpr int BOSS_ACTIVE = 1;
constexpr int BOSS_DEFEATED = 2;

extern int Lives;
extern float HudGaugeRatio;
extern int HudBombs;
extern float BossGauge[3];
extern int BossState;

class CHud {
public:
    bool Load();
    void Draw();

private:
    void DrawNumber(const char* text, int x, int step, int shadowDx, int shadowDy, int y);

    CSprite* frame_ = nullptr;
    CSprite* icons_ = nullptr;
    CSprite* digits_ = nullptr;
};
