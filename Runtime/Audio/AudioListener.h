#pragma once
#include "Runtime/Audio/AudioBehaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour, 81)
public:
    AudioListener(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AudioListener() override {}
};
