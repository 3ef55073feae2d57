#pragma once
// The engine a level's scripts run on, for script tests: the physics kit with its manager, an
// animation manager, a resource table, and frames in the player's order on a virtual clock with
// one fixed step per frame (the fixed step is the frame time, unless a fixed step of its own is
// given), so that forces a script adds in its per-frame update act in the next frame's physics
// step. Everything is in the manager table while the world lives.
#include "Runtime/Platform/PlatformInfo.h"
#include "Tests/TestSupport/TweenEngineScript.h"

class GameManager;


class LevelWorld
{
public:
    explicit LevelWorld(double frameSeconds, double fixedStepSeconds = 0);
    ~LevelWorld();
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    void Frame();
    void Frames(int count);
    // Frames until that many seconds of frames have run.
    void RunFor(double seconds);
    double FrameSeconds() const { return m_Frame; }

private:
    VirtualClock m_Clock;
    double m_Frame;
    float m_TimeScale = 1.0f;
    float m_FixedStep = 0.02f;
    bool m_StartedKit = false;
    GameManager* m_Physics = nullptr;
    GameManager* m_Animation = nullptr;
    GameManager* m_Resources = nullptr;
    GameManager* m_PreviousAnimation = nullptr;
    GameManager* m_PreviousResources = nullptr;
};
