/*
 * Runs what enemies have in common: hits reduce life and may end the enemy, timers launch attack
 * patterns, and a state machine plays the retreat and defeat sequences. HitTest finds the contact
 * and hands it to TakeDamage, which scores and unregisters a beaten enemy before telling the
 * derived class through OnDefeated. RunTimers and RunSpecialStates each advance one frame per
 * call. The defeat sequence is a separate way out, which unregisters the enemy itself at its last
 * step.
 */
#include "game/play/enemy_base.h"

#include "game/engine/geometry.h"
#include "game/engine/math_tables.h"
#include "game/engine/module_path.h"
#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/engine/saturate.h"
#include "game/engine/sound_effect.h"
#include "game/engine/system_settings.h"
#include "game/play/chain_popup.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/particle_pool.h"
#include "game/play/score.h"

#include <algorithm>

namespace {

constexpr std::array<ActionTimer::Attack, ENEMY_TIMERS> kAttackSlots = {
    &CEnemyBase::Attack0, &CEnemyBase::Attack1, &CEnemyBase::Attack2,  &CEnemyBase::Attack3,
    &CEnemyBase::Attack4, &CEnemyBase::Attack5, &CEnemyBase::Attack6,  &CEnemyBase::Attack7,
    &CEnemyBase::Attack8, &CEnemyBase::Attack9, &CEnemyBase::Attack10, &CEnemyBase::Attack11,
};

constexpr int kExplosionRing = 32;
constexpr float kExplosionRadius = 96.0f;
constexpr float kExplosionGrowth = 0.25f;
constexpr int kExplosionKind = 4;
constexpr int kFlashFrames = 40;
constexpr int kFadeFrames = 20;

// Skips a null sound, which is what the defeat slots hold until Load has filled them.
void PlayOnce(CSoundEffect* sound) {
    if (sound) {
        sound->Play(false);
    }
}

} // namespace

CEnemyBase::CEnemyBase() {
    state = OBJ_CREATED;
    registryKind = KIND_ENEMY;
    // Each timer is tied to the pattern of its own number but keeps the default countdown
    // TIMER_STOPPED, so nothing fires until a countdown is set.
    for (int i = 0; i < ENEMY_TIMERS; ++i) {
        timers[i].attack = kAttackSlots[i];
    }
}

CEnemyBase::~CEnemyBase() {
    // Voices are released here although Load does not fill them, so a derived class that stores
    // one in this array must not release it again.
    for (CSoundEffect* voice : voices) {
        CResourceCache::ReleaseVoice(voice);
    }
    for (CSoundEffect* sound : defeatSounds) {
        CResourceCache::ReleaseSoundEffect(sound);
    }
}

bool CEnemyBase::Load() {
    defeatSounds[0] = CResourceCache::LoadSoundEffect(CModulePath().Join("Defeating.ogg"));
    if (!defeatSounds[0]) {
        return false;
    }
    defeatSounds[1] = CResourceCache::LoadSoundEffect(CModulePath().Join("Defeating02.ogg"));
    return defeatSounds[1] != nullptr;
}

void CEnemyBase::DrawCutIn() {
    cutIn.Draw();
}

int CEnemyBase::Level() {
    return std::clamp(CSystemSettings::GetLevel(), 0, 6);
}

int CEnemyBase::ItemKindFromValue(float value) {
    // Saturating first keeps a value too large for an int, such as 1e12, out of range and so
    // mapped to none; a plain cast would be undefined.
    const int kind = SaturatingInt(value);
    return kind < ITEM_NONE || kind > ITEM_LIFE ? ITEM_NONE : kind;
}

Vector3 CEnemyBase::AimPoint() {
    if (const CGameObject* player = CObjectRegistry::GetFirst(KIND_PLAYER)) {
        return player->position;
    }
    return Vector3{DEFAULT_AIM_X, 0.0f, DEFAULT_AIM_Y};
}

void CEnemyBase::TakeDamage(const HitShape& shape) {
    // A flash that is still running is not restarted, so a stream of hits does not hold it at 3.
    if (hitFlash == 0) {
        hitFlash = 3;
    }
    life -= shape.power;
    if (life <= 0.0f) {
        // The enemy is already dead and out of the registry when OnDefeated runs, so an override
        // sees it in its final state. Life may end below zero: 2 left and a power of 5 give -3.
        state = OBJ_DEAD;
        AddKillScore(static_cast<std::uint32_t>(scoreValue));
        CChainPopup::Show(position);
        CObjectRegistry::Remove(KIND_ENEMY, this);
        OnDefeated(shape.autoCollect != 0);
    }
}

bool CEnemyBase::HitTest(HitShape* shape) {
    // Written as a negation so that a life that is not a number also counts as beaten.
    if (!IsActive() || !CanBeHit() || !(life > 0.0f)) {
        return false;
    }
    // Circles, polygon and box are tried in this order and the first contact returns, so a shape
    // carrying several of them does its damage once per call.
    if ((shape->flags & SHAPE_CIRCLES) && HitsCircles(*shape, touchRadius)) {
        TakeDamage(*shape);
        EmitSparks(shape->sparkKind, 1, touchRadius);
        return true;
    }
    if ((shape->flags & SHAPE_POLYGON) && HitsPolygon(*shape, touchRadius)) {
        TakeDamage(*shape);
        EmitSparks(shape->sparkKind, 1, touchRadius);
        return true;
    }
    if (shape->flags & SHAPE_BOX) {
        const float hw = static_cast<float>(touchHalfWidth);
        const float hh = static_cast<float>(touchHalfHeight);
        // Position (100, 200) with half sizes 8 and 12 gives the box 92, 188, 108, 212.
        const RECT own = {SaturatingInt(position.x - hw), SaturatingInt(position.y - hh),
                          SaturatingInt(hw + position.x), SaturatingInt(hh + position.y)};
        if (RectsOverlap(own, shape->box)) {
            // A bomb's sparks come before the enemy may end.
            EmitSparks(shape->sparkKind, 1, touchRadius);
            TakeDamage(*shape);
            return true;
        }
    }
    return false;
}

// Offers the body to the registered players as a shape of one circle, with the same radius that
// bullets are tested against; the result is not used.
void CEnemyBase::TouchPlayer() {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = position;
    shape.circleRadii[0] = touchRadius;
    CObjectRegistry::HitTest(KIND_PLAYER, &shape, HIT_STOP_AT_FIRST);
}

void CEnemyBase::EmitSparks(int kind, int count, float radius) {
    // Leaves before any random draw, so a shape without sparks does not advance the random
    // sequence.
    if (kind == SPARK_NONE) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        CMagicParticle* particle = CParticlePool::Alloc();
        // An empty pool ends the burst early, with no draws for the particles that were not made.
        if (!particle) {
            return;
        }
        // One draw per statement: the order is part of a replay.
        const int a = static_cast<int>(Random(4096));
        const Vector3 at{position.x + radius * AngleCos(a), position.z,
                         position.y + radius * AngleSin(a)};
        // A draw of 50 gives a scale of 0.65; the 0.15 keeps a draw of 0 from giving a particle of
        // no size.
        const float scale = static_cast<float>(Random(100)) * 0.01f + 0.15f;
        const int delay = static_cast<int>(Random(8));
        const int angle = static_cast<int>(Random(4096));
        particle->Init(at, kind, angle, scale, delay);
    }
}

void CEnemyBase::Explode() {
    for (int i = 0; i < kExplosionRing; ++i) {
        CMagicParticle* particle = CParticlePool::Alloc();
        if (!particle) {
            break;
        }
        const int a = static_cast<int>(Random(4096));
        const Vector3 at{position.x + kExplosionRadius * AngleCos(a), position.z,
                         position.y + kExplosionRadius * AngleSin(a)};
        const float scale = static_cast<float>(Random(100)) * 0.01f + 0.15f;
        const int delay = static_cast<int>(Random(32));
        const int angle = static_cast<int>(Random(4096));
        particle->Init(at, kExplosionKind, angle, scale, delay);
        particle->SetGrowth(kExplosionGrowth, 0.0f, kExplosionGrowth);
    }
    // The centre particle has a fixed scale and a delay of 40, longer than the ring's, which are
    // drawn from Random(32).
    if (CMagicParticle* centre = CParticlePool::Alloc()) {
        const int angle = static_cast<int>(Random(4096));
        centre->Init(position, kExplosionKind, angle, 1.0f, 40);
        centre->SetGrowth(kExplosionGrowth, 0.0f, kExplosionGrowth);
    }
}

// Does one step of the current special state and ignores other states. The retreat needs a
// negative verticalSpeed, a running invincibleFrames and a resumeState set beforehand; this
// function only reads the last two.
void CEnemyBase::RunSpecialStates() {
    CGameObject* player = CObjectRegistry::GetFirst(KIND_PLAYER);
    switch (state) {
    case ENEMY_RETREAT:
        position.y += verticalSpeed;
        // From a speed of -10 the enemy moves for 40 frames and covers 205 units before the speed
        // reaches 0.
        verticalSpeed += 0.25f;
        if (verticalSpeed >= 0.0f) {
            state = ENEMY_RETREAT_HOLD;
        }
        break;
    case ENEMY_RETREAT_HOLD:
        // The last 60 invincible frames are kept for the return: if the count falls by one a
        // frame, about 60 steps of 0.85 bring the enemy back some 51 units.
        if (invincibleFrames < 61) {
            state = ENEMY_RETREAT_RETURN;
        }
        break;
    case ENEMY_RETREAT_RETURN:
        position.y += 0.85f;
        if (invincibleFrames < 1) {
            state = resumeState;
        }
        break;
    case ENEMY_DEFEAT:
        // The flash and fade stages count from zero, so frameCounter has to be cleared before they
        // start.
        facing = animationMode = animationCounter = frameCounter = hitFlash = 0;
        alpha = whiteAlpha = 0;
        Explode();
        // The player may be gone (a stage without one): then there is nobody to
        // hold.
        if (player) {
            player->Hold();
        }
        state = ENEMY_DEFEAT_FLASH;
        break;
    case ENEMY_DEFEAT_FLASH:
        ++frameCounter;
        // True at frames 1, 5, 9 and so on to 37, so the sound starts ten times in the 40 frames.
        if (frameCounter % 4 == 1) {
            PlayOnce(defeatSounds[0]);
        }
        alpha = 255;
        // Reaches 40 * 6.375 = 255, full white, on the frame that ends the flash.
        whiteAlpha = static_cast<int>(static_cast<float>(frameCounter) * 6.375f);
        if (frameCounter == kFlashFrames) {
            PlayOnce(defeatSounds[1]);
            frameCounter = 0;
            state = ENEMY_DEFEAT_FADE;
        }
        break;
    case ENEMY_DEFEAT_FADE:
        ++frameCounter;
        // Frame 10 gives 127 and frame 20 gives 0, so the enemy is fully faded when the state
        // ends.
        alpha = whiteAlpha = static_cast<int>(255.0f - static_cast<float>(frameCounter) * 12.75f);
        if (frameCounter == kFadeFrames) {
            frameCounter = 0;
            state = ENEMY_DEFEAT_END;
        }
        break;
    case ENEMY_DEFEAT_END:
        CObjectRegistry::Remove(KIND_ENEMY, this);
        state = OBJ_DEAD;
        // Set only here, so the defeat is announced after the flash and fade have played out.
        BossState = BOSS_DEFEATED;
        break;
    default:
        break;
    }
}

bool CEnemyBase::RunTimers() {
    bool ran = false;
    for (ActionTimer& timer : timers) {
        // This test must come first: TIMER_STOPPED is a positive number and would otherwise be
        // counted down like a normal delay.
        if (timer.countdown == TIMER_STOPPED) {
            continue;
        }
        if (timer.countdown > 0) {
            --timer.countdown;
            continue;
        }
        // Every due timer runs, even after another has returned true. A pattern that leaves its
        // countdown at 0 is called again on the next frame.
        if (timer.attack && (this->*timer.attack)(&timer)) {
            ran = true;
        }
    }
    return ran;
}

// The default patterns do nothing and leave the countdown alone, so a timer started without an
// override is called each frame to no effect.
bool CEnemyBase::Attack0(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack1(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack2(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack3(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack4(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack5(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack6(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack7(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack8(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack9(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack10(ActionTimer*) {
    return false;
}
bool CEnemyBase::Attack11(ActionTimer*) {
    return false;
}

void CEnemyBase::OnDefeated(bool) {}

// An enemy still waiting to enter cannot be hit. The invulnerable flag and invincibleFrames play
// no part in this default.
bool CEnemyBase::CanBeHit() {
    return state >= OBJ_ACTIVE && entryDelay <= 0;
}
