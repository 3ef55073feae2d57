#pragma once
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Utilities/LinkedList.h"

// The audio listener. The audio manager links enabled listeners through this node; the first
// one is the listener that sources measure their distance to.
class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour, 81)
public:
    AudioListener(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    ListNode<AudioListener> m_Node{ this };

protected:
    virtual ~AudioListener() override {}
};
