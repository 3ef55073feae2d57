#pragma once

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
