// The shield of the knights battle: it stands in the middle of the field and casts a fan of
// slowing bullets from each side in turn; while it is up the other knights take no damage.
#pragma once

#include "game/cast/battle_knight.h"

class CKnightMorkel : public CBattleKnight {
public:
    static const sorine::cast::BossProfile kProfile;

    CKnightMorkel();

    // Timer 0: one fan, its second value the side (0 fans from the right, 1 from the left).
    bool Attack0(ActionTimer* timer) override;

    RECT FrameRect() const override;

protected:
    bool RunOwnStates() override;

private:
    void Think();
    void StartFan(int side);
};
