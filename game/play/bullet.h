// One shot: an enemy bullet or laser, or a player shot. Fired from its owner's pool, it flies
// in one of seven movement states, tests its target kinds through the registry every frame,
// can carry waiting children and drops its embedded item when made to vanish.
#pragma once

#include "game/play/game_object.h"
#include "game/play/item.h"

#include "platform/win_types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CSprite;

constexpr int BULLET_STRAIGHT = 2;
constexpr int BULLET_HOMING = 3;
constexpr int BULLET_DECELERATE = 4;
constexpr int BULLET_AIM_WAIT = 5;
constexpr int BULLET_ORBIT = 6;
constexpr int BULLET_EDGE_TURN = 7;
constexpr int BULLET_LASER = 8;

constexpr int BULLET_GRAPHIC_COUNT = 48;
constexpr int SPIN_CHANGE_RECORDS = 128;

struct SpinChange {
    int frames = 0;
    int amount = 0;
};

// The 48 cells of "Bullet.bmp", by graphic kind.
extern const std::array<RECT, BULLET_GRAPHIC_COUNT> BulletSpriteRects;

class CBullet : public CGameObject {
public:
    CBullet() = default;

    bool Load(int kind);
    void Reset();

    void Fire(const Vector3& from, int angle, int delay);
    void FireHoming(const Vector3& from, int angle, float accel, float maxSpeed, int turnLimit,
                    int homing, int delay);
    void FireDecelerating(const Vector3& from, int angle, float initialSpeed, int stop, int wait,
                          int delay);
    void FireOrbit(const Vector3& centre, float radius, int startAngle, int angularSpeed,
                   int delay);
    void FireEdgeTurn(const Vector3& from, int angle, int turn, int delay);
    void FireLaser(const Vector3& from, int angle, int width, int grow, int active, int laserDelay);

    void SetPower(float value) { power = value; }
    void SetTargetKind(int mask) { targetKinds = mask; }
    void SetGraphic(int kind);
    void SetSpeed(float value);
    void SetSpeedRamp(float delta, int frames);
    void SetDelay(int frames) { startDelay = frames; }
    void SetLifetime(int frames) { lifetime = frames; }
    void SetOrbitCentre(const Vector3& centre) { orbitCentre = centre; }
    void SetReleaseOffset(int, int offset) { releaseOffset = offset; }
    void AddChild(CBullet* child);
    void AddSpinChange(const SpinChange& change);

    void Vanish(bool dropItem, bool autoCollect);
    void VanishChildren();
    void ReleaseChildren();
    void BuildHitShape(HitShape* shape) const;
    // How far on x or y from the bullet any part of its shape can lie.
    float ShapeExtent() const;

    void Update() override;
    void Draw() override;

    int SpinChangeCount() const { return spinChangeCount; }
    std::size_t ChildCount() const { return children.size(); }

    // Moving a straight bullet reads only its first two cache lines (the root's and the next),
    // an orbiting one three: the fields every frame touches come first.
    int startDelay = 0;
    int lifetime = 0;
    int speedRampFrames = 0;
    int homingFrames = 0;
    int heading = 0;
    Vector3 velocity;
    int graphic = 0;
    float power = 1.0f;
    int targetKinds = 0;
    int drawnAngle = 0;
    int spin = 0;
    float speed = 0.0f;
    float speedRampDelta = 0.0f;
    int orbitAngle = 0;

private:
    int spinChangeCount = 0;

public:
    std::uint8_t pierce = 0;
    std::uint8_t homeToSpawnPoint = 0;
    std::uint8_t keepOwnHeading = 0;
    int angularSpeed = 0;
    Vector3 orbitCentre;
    float orbitRadius = 0.0f;
    float radiusGrowth = 0.0f;
    CSprite* bulletSprite = nullptr;
    CSprite* laserSprite = nullptr;
    Vector3 spawnPoint;
    float acceleration = 0.0f;
    float maximumSpeed = 0.0f;
    int turnLimit = 0;
    Vector3 targetPoint;
    int stopFrames = 0;
    int waitFrames = 0;
    int releaseOffset = 0;
    int edgeTurn = 0;
    DWORD laserColour = 0;
    int laserActiveFrames = 0;
    int laserGrowFrames = 0;
    int laserWidth = 0;
    float laserLengthScale = 14.0f;
    float laserWidthScale = 0.046875f;
    float laserGrowth = 0.0f;
    int laserDelay = 0;

private:
    // A child is only acted on while it still belongs to the volley it was attached in: once
    // it has ended and been fired again, its fire serial has moved on.
    struct ChildLink {
        CBullet* bullet;
        unsigned serial;
    };

    void SetVelocityFromHeading();
    void BuildHitShapeAt(HitShape* shape, const Vector3& at) const;
    void PlaceShapePoints(HitShape* shape, const Vector3& at, const float (*local)[2],
                          int count) const;
    int OrbitHeading() const;
    void MoveAndCollide();
    void TestFrom(const Vector3& from);
    void SteerHoming();
    void Decelerate();
    void AimAtTarget();
    void TurnAtEdge();
    void LaserHitTest();
    void End();
    void ApplySpinChanges();

    // The rarely touched stores last, so a field of thousands of bullets walks few cache lines.
    int spinRecordsUsed = 0;
    unsigned fireSerial = 0;
    std::vector<ChildLink> children;

public:
    CItem item;

private:
    // Records are handed out in order and only come back at the next Reset; the list holds
    // the indices of the scheduled ones, in order. Kept out of line (made with the bullet)
    // so that the bullets of a pool lie close together.
    struct SpinStore {
        std::array<std::uint8_t, SPIN_CHANGE_RECORDS> scheduled = {};
        std::array<SpinChange, SPIN_CHANGE_RECORDS> records = {};
    };
    std::unique_ptr<SpinStore> spin_ = std::make_unique<SpinStore>();
};
