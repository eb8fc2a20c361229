// The dashing boss: it slides into place, dashes about leaving afterimages, vanishes and shows up
// again between its phases, and in its second and third phase fights with four satellites (its
// magic circles 0-3) that orbit it or stand at fixed points and fire.
#pragma once

#include "game/cast/boss_template.h"

#include <array>

class CBossMorkel : public CBossTemplate {
public:
    static const sorine::cast::BossProfile kProfile;
    static constexpr int kAfterimages = 16;
    static constexpr int kSatellites = 4;

    // One step of the dash trail; record 0 is the newest.
    struct Afterimage {
        RECT cell{};
        Vector3 position;
        int alpha = 0;
    };

    CBossMorkel();

    // The template's loading; the boss then starts hidden.
    bool Load();

    void Update() override;
    void Draw() override;
    bool HitTest(HitShape* shape) override;
    void TouchPlayer() override;

    bool Attack0(ActionTimer* timer) override;
    bool Attack1(ActionTimer* timer) override;
    bool Attack2(ActionTimer* timer) override;
    bool Attack5(ActionTimer* timer) override;
    bool Attack6(ActionTimer* timer) override;
    bool Attack7(ActionTimer* timer) override;

    RECT FrameRect() const override;
    static RECT FrameRectMode3(int counter);
    static RECT FrameRectMode4(int counter);

    // The moves of the phase machine; each reads the frame counter as the move's frame.
    void ArriveAt(const Vector3& target);
    void DashTo(const Vector3& target);
    void DashToFacing(const Vector3& target);

    void StartOrbitSatellites();
    void OrbitSatellites();
    void PlaceFixedSatellites();
    void StaggerSatellites();

    // The length of the current dash. The white sheet's scales are the template's.
    float dashDistance = 0.0f;
    std::array<Afterimage, kAfterimages> afterimages{};
    std::uint8_t hidden = 0;
    // The direction from the target back toward the start of a move; in phase 2 the drift step.
    int direction = 0;
    Vector3 target;

protected:
    void OnBarCrossed() override;
    void OnDefeatBegun() override;
    void OnBarBreak(int bar) override;

private:
    void Think();
    void RunEntrance();
    void RunPhase1();
    void RunPhase2();
    void RunPhase3();
    void RunPhaseChange();
    // Counts the frame counter on; true (and the counter back to 0) once it reaches `frames`.
    bool CountTo(int frames);
    void Arm(int timer, int countdown);
    bool Stopped(int timer) const;
    void StopSatellites();
    void LeaveAfterimage();
    void MoveAfterimages();
    void FaceAlongDirection();

    bool FireRelayPair(int angle);
    int FireFan(int first, int turn, int count, int step, int graphic);
    bool FireSatelliteShot(int satellite, int angle, float speed, int graphic);
    void FireBomb(int angle);
};

namespace sorine::cast {

class CBossMorkelKind : public CBossKind<CBossMorkel> {};

} // namespace sorine::cast
