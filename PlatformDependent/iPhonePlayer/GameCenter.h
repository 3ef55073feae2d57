#pragma once

// The game-services callback queue as the frame loop drains it. The game-services backend
// installs its implementation here; until then nothing is ever queued.
class GameCenterInterface
{
public:
    virtual ~GameCenterInterface() {}
    // Runs at most one queued game-services callback (RunOneGameCenterCallback).
    virtual void RunOneGameCenterCallback() {}
};

GameCenterInterface& GetGameCenterInterface();
void SetGameCenterInterface(GameCenterInterface* implementation);
