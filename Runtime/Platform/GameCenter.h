#pragma once
// Implemented by PlatformDependent/iPhonePlayer/GameCenter.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.

// The game-services callback queue as the frame loop drains it; tests of the loop install fakes.
class GameCenterInterface
{
public:
    virtual ~GameCenterInterface() {}
    // Runs at most one queued game-services callback (RunOneGameCenterCallback).
    virtual void RunOneGameCenterCallback();
};

GameCenterInterface& GetGameCenterInterface();
void SetGameCenterInterface(GameCenterInterface* implementation);
