// The second fight against the drifting boss, on the extra stage: its first phase, then it
// stands at home releasing orbiting carriers until the end. It can be hit while it descends,
// and its defeat is only its white silhouette fading out.
#pragma once

#include "game/cast/boss_sefa.h"

class CBossSefa2 : public CBossSefa {
public:
    static const sorine::cast::BossProfile kProfile;

    CBossSefa2();

    void Update() override;

    bool Attack2(ActionTimer* timer) override;

protected:
    void OnBarBreak(int bar) override;

private:
    void Think();
    void RunDefeat();

    // The silhouette's fade of the defeat, kept apart from the hit flash that the update
    // writes into the white alpha every frame.
    int defeatFade_ = 0;
};

namespace sorine::cast {

class CBossSefa2Kind : public CBossKind<CBossSefa2> {};

} // namespace sorine::cast
