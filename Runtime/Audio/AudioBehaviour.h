#pragma once
// The common base class of the audio components.
#include "Runtime/GameCode/Behaviour.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class AudioBehaviour : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(AudioBehaviour, Behaviour, 180)
public:
    AudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AudioBehaviour() override {}
};
