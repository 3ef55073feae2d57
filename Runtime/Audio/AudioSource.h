#pragma once
#include "Runtime/Audio/AudioBehaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82)
public:
    AudioSource(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AudioSource() override {}
};
