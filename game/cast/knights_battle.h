// The fight against four knights at once. One enemy object stands in the roster's slot, is the
// only one registered, and drives, draws and hit-tests its four knights; while the morkel knight
// is up, shots reach the others without power.
#pragma once

#include "game/cast/knight_morkel.h"
#include "game/cast/knight_odra.h"
#include "game/cast/knight_pirelle.h"
#include "game/cast/knight_talvenna.h"
#include "game/play/enemy_base.h"
#include "game/play/stage_script.h"

class CKnightsBattle : public CEnemyBase {
public:
    CKnightsBattle();
    ~CKnightsBattle() override;

    // False at the first knight that cannot load; the battle then never starts.
    bool Load();
    // value[1] is the entrance delay; it counts down by two per frame of play.
    bool Spawn(const StageEvent& event);

    void Update() override;
    void Draw() override;
    bool HitTest(HitShape* shape) override;
    void TouchPlayer() override {}

    void Step();
    void PlaceKnights();
    // The registered position: that of the first knight still up, in the order shots reach them.
    void FollowTarget();

    // Constructed in this order, destroyed in the reverse one.
    CKnightOdra odra;
    CKnightMorkel morkel;
    CKnightPirelle pirelle;
    CKnightTalvenna talvenna;

private:
    bool loaded_ = false;
};
