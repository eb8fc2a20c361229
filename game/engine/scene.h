// The base of the game's screens: each runs one frame of its phase machine per Run and answers
// with the id of the scene to run next.
#pragma once

#include <cstdint>

constexpr std::int32_t SCENE_LOGO = 0;
constexpr std::int32_t SCENE_TITLE = 1;
constexpr std::int32_t SCENE_CHARACTER_SELECT = 2;
constexpr std::int32_t SCENE_PROLOGUE = 3;
constexpr std::int32_t SCENE_GAME = 4;
constexpr std::int32_t SCENE_CONTROL_DEMO = 5;
constexpr std::int32_t SCENE_REPLAY_SLOTS = 6;
constexpr std::int32_t SCENE_STAFF_ROLL = 7;
// Results of Run only: run the current scene again from phase 0, or end the program.
constexpr std::int32_t SCENE_RESTART = 9;
constexpr std::int32_t SCENE_QUIT = 10;

class CScene {
public:
    virtual ~CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // Frees the scene's resources.
    virtual void Release() {}
    // One frame; the id of the scene to run next.
    virtual std::int32_t Run() { return SCENE_QUIT; }

    std::int32_t GetId() const { return id_; }
    std::int32_t GetPhase() const { return phase_; }
    void SetPhase(std::int32_t phase) { phase_ = phase; }

protected:
    // Stores the id and registers the scene with the scene manager. A scene unregisters itself
    // when it is destroyed, so the manager never holds a deleted scene.
    explicit CScene(std::int32_t id);

    std::int32_t id_;
    std::int32_t phase_ = 0;  // set to 0 again whenever the scene becomes current
};
