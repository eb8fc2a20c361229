#include "game/cast/knights_battle.h"

#include "game/cast/boss_template.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"

namespace {

enum BattleState {
    kOff = 0,
    kLoaded = 1,
    kWaiting = 2,
    kEntering = 3,
    kReleasing = 4,
    kFighting = 5,
};

// The talvenna knight's last entrance step: the battle waits for it.
constexpr int kEntranceDone = 6;

void SetPlayerHeld(bool held) {
    if (CGameObject* player = CObjectRegistry::GetFirst(KIND_PLAYER)) {
        if (held) {
            player->Hold();
        } else {
            player->Release();
        }
    }
}

} // namespace

CKnightsBattle::CKnightsBattle() {
    state = kOff;
}

CKnightsBattle::~CKnightsBattle() = default;

bool CKnightsBattle::Load() {
    state = kLoaded;
    loaded_ = morkel.Load() && odra.Load() && pirelle.Load() && talvenna.Load();
    return loaded_;
}

bool CKnightsBattle::Spawn(const StageEvent& event) {
    if (!loaded_) {
        return false;
    }
    entryDelay = sorine::cast::EntranceDelayOf(event);
    state = kWaiting;
    return true;
}

void CKnightsBattle::Update() {
    if (!IsActive()) {
        return;
    }
    Step();
    morkel.Update();
    odra.Update();
    pirelle.Update();
    talvenna.Update();
    // The second step of the frame belongs with the update, not the draw: a frame that is only
    // drawn (pause, fades, a skipped update) must not move the battle on.
    Step();
    FollowTarget();
}

void CKnightsBattle::FollowTarget() {
    // Only the battle is registered, so homing shots steer to its position: keep it on the knight
    // that can take their hits (the shielding knight first), not on the corner of the field.
    for (const CBattleKnight* knight :
         {static_cast<const CBattleKnight*>(&morkel), static_cast<const CBattleKnight*>(&odra),
          static_cast<const CBattleKnight*>(&pirelle), static_cast<const CBattleKnight*>(&talvenna)}) {
        if (knight->IsActive()) {
            position = knight->position;
            return;
        }
    }
}

void CKnightsBattle::Draw() {
    if (!IsActive()) {
        return;
    }
    pirelle.Draw();
    morkel.Draw();
    odra.Draw();
    talvenna.Draw();
}

void CKnightsBattle::Step() {
    switch (state) {
    case kWaiting:
        if (--entryDelay <= 0) {
            state = kEntering;
            SetPlayerHeld(true);
            CObjectRegistry::Add(KIND_ENEMY, this);
            PlaceKnights();
        }
        break;
    case kEntering:
        if (talvenna.state == kEntranceDone) {
            BossState = BOSS_ACTIVE;
            state = kReleasing;
        }
        break;
    case kReleasing:
        SetPlayerHeld(false);
        state = kFighting;
        break;
    case kFighting:
        if (!morkel.IsActive() && !pirelle.IsActive() && !talvenna.IsActive() && !odra.IsActive()) {
            BossState = BOSS_DEFEATED;
            state = kOff;
        }
        break;
    default:
        break;
    }
}

void CKnightsBattle::PlaceKnights() {
    pirelle.Place(289.0f, 0.0f, 45.0f);
    morkel.Place(289.0f, 0.0f, 200.0f);
    talvenna.Place(65.0f, 0.0f, 150.0f);
    odra.Place(514.0f, 0.0f, 150.0f);
}

bool CKnightsBattle::HitTest(HitShape* shape) {
    // The knights test a copy: zeroing the power behind the shield must not weaken the shot
    // for the enemies the registry offers it to after the battle.
    HitShape offered = *shape;
    const bool keepTesting = offered.keepTesting != 0;
    bool hit = false;
    if (morkel.IsActive()) {
        if (morkel.HitTest(&offered)) {
            if (!keepTesting) {
                return true;
            }
            hit = true;
        }
        offered.power = 0.0f;
        offered.sparkKind = 1;
    }
    for (CBattleKnight* knight :
         {static_cast<CBattleKnight*>(&odra), static_cast<CBattleKnight*>(&pirelle),
          static_cast<CBattleKnight*>(&talvenna)}) {
        if (knight->HitTest(&offered)) {
            hit = true;
        }
        if (hit && !keepTesting) {
            return true;
        }
    }
    return hit;
}
