#include "game/cast/boss_sefa2.h"

#include "game/play/hud.h"
#include "game/play/object_registry.h"

#include <algorithm>

const sorine::cast::BossProfile CBossSefa2::kProfile = [] {
    // Written out rather than copied from the first fight's: the two are made at start-up in
    // different files, in no set order.
    sorine::cast::BossProfile profile;
    profile.mainSheet = "sefa.bmp";
    profile.whiteSheet = "sefa_a.bmp";
    profile.poolSize = 2048;
    profile.burstCount = 5;
    profile.circleCount = 0;
    profile.voices = {"odra_01.ogg", "odra_02.ogg", "odra_03.ogg", "odra_04.ogg"};
    profile.cutInIndex = -1;
    profile.startY = 150.0f;
    profile.firstFightingState = 7;
    profile.stepAfterLoad = 4;
    // Its own score value, which stays at the enemy default.
    profile.defeatScore = 10;
    profile.loadsDefeatSounds = false;
    return profile;
}();

namespace {

constexpr int kCarrierPause = 600;
constexpr int kFadeStep = 2;

} // namespace

CBossSefa2::CBossSefa2() : CBossSefa(kProfile) {}

void CBossSefa2::Update() {
    if (!IsActive()) {
        return;
    }
    CountDownInvincibility();
    CollectBullets();
    UpdateWhiteFlash();
    UpdateGauges();
    UpdateFlickerAndAnimation(18, true);
    Think();
}

void CBossSefa2::OnBarBreak(int bar) {
    if (bar == 2) {
        PlayVoice(1);
        timers[0].countdown = TIMER_STOPPED;
        timers[1].countdown = TIMER_STOPPED;
        timers[2].countdown = 0;
        state = 12;
    } else if (bar == 1) {
        // The retreat that the crossing started runs and returns to the stand.
        PlayVoice(2);
    }
}

bool CBossSefa2::Attack2(ActionTimer* timer) {
    ReleaseCarriers(12, 24);
    timer->countdown = kCarrierPause;
    return true;
}

void CBossSefa2::Think() {
    if (RunDescentEntrance(kProfile.startY, false, false) || RunPhaseOne()) {
        return;
    }
    switch (state) {
    case 12:
        invulnerable = 1;
        state = 13;
        break;
    case 13:
        state = ReturnHome();
        break;
    case 14:
        TouchPlayer();
        RunTimersSwitchingToCast();
        break;
    case ENEMY_RETREAT:
    case ENEMY_RETREAT_HOLD:
    case ENEMY_RETREAT_RETURN:
        RunSpecialStates();
        break;
    case ENEMY_DEFEAT:
    case ENEMY_DEFEAT_FLASH:
    case ENEMY_DEFEAT_FADE:
        RunDefeat();
        break;
    default:
        break;
    }
}

void CBossSefa2::RunDefeat() {
    switch (state) {
    case ENEMY_DEFEAT:
        facing = animationMode = animationCounter = frameCounter = hitFlash = 0;
        alpha = 0;
        defeatFade_ = 255;
        whiteAlpha = defeatFade_;
        state = ENEMY_DEFEAT_FLASH;
        break;
    case ENEMY_DEFEAT_FLASH:
        // The update shows the main sheet again every frame: only the silhouette may show.
        alpha = 0;
        defeatFade_ -= kFadeStep;
        whiteAlpha = std::max(defeatFade_, 0);
        if (defeatFade_ <= 0) {
            state = ENEMY_DEFEAT_FADE;
        }
        break;
    case ENEMY_DEFEAT_FADE:
        CObjectRegistry::Remove(KIND_ENEMY, this);
        state = OBJ_DEAD;
        BossState = BOSS_DEFEATED;
        break;
    default:
        break;
    }
}
