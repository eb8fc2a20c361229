// The knight at the top centre of the knights battle: it never moves, and sends two magic
// circles sweeping along the top and bottom edges of the field, dropping bullets across it.
#pragma once

#include "game/cast/battle_knight.h"

class CKnightPirelle : public CBattleKnight {
public:
    static const sorine::cast::BossProfile kProfile;

    CKnightPirelle();

    // Timer 0: the top sweeper fires down; timer 1: the bottom sweeper fires up.
    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;

    RECT FrameRect() const override;

    void PlaceSweepCircles();
    void MoveSweepCircles(float step);

protected:
    bool RunOwnStates() override;

private:
    void Think();
    bool SweepShot(ActionTimer* timer, int circle, int angle, float slowBy);
};
