#pragma once

// The audio manager's operations as the player calls them. The audio subsystem installs its
// manager here; until then there is no sound system and each call does nothing.
class AudioManagerInterface
{
public:
    virtual ~AudioManagerInterface() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    // Pauses or resumes every playing source.
    virtual void SetPause(bool paused) {}
    // Closes the sound system and initialises it again.
    virtual void ReloadFMOD() {}
    virtual void CloseFMOD() {}
};

AudioManagerInterface& GetAudioManagerInterface();
void SetAudioManagerInterface(AudioManagerInterface* implementation);
