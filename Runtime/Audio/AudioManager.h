#pragma once
#include "Runtime/BaseClasses/GameManager.h"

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

// The engine class: class ID, registered name, base and abstract flag are final; the owning
// subsystem gives it its fields and behaviour here.
class AudioManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager, 11)
public:
    AudioManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AudioManager() override {}
};
