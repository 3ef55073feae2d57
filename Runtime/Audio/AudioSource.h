#pragma once
#include <cstdint>
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Utilities/LinkedList.h"

namespace FMOD { class Channel; }

// An audio source. What is here is what the audio manager's lists and pause need: the list
// node, the scheduled start's words, the main channel and the paused flag, and the operations
// the manager calls. Playback proper (clips, one-shots, 3D) builds on these.
class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82)
public:
    AudioSource(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    // True while the main channel plays and is not paused.
    virtual bool IsPlaying() const;
    // Pauses the main channel.
    virtual void Pause();
    // With a paused main channel and no delay: unpaused at once and linked into the manager's
    // playing list; otherwise scheduled with the manager for its next update.
    virtual void Play(uint64_t delay = 0);
    virtual void PauseOneShots() {}
    virtual void UnpauseOneShots() {}
    // Stops and forgets the main channel.
    virtual void Cleanup();
    // The kit's roll-off callback for custom roll-off channels (mixer thread): full volume
    // until the sources' distance curves exist.
    static float RolloffCallback(FMOD::Channel* channel, float distance);

    FMOD::Channel* GetMainChannel() const { return m_Channel; }
    void SetMainChannel(FMOD::Channel* channel) { m_Channel = channel; }
    bool GetPausedFlag() const { return m_Paused; }
    void SetPausedFlag(bool paused) { m_Paused = paused; }

    // The node of the manager's playing, paused and scheduled lists (one at a time).
    ListNode<AudioSource> m_Node{ this };
    // The scheduled start: delay in output samples as low and high word, then a word that is 0.
    uint32_t m_ScheduledDelay[3] = { 0, 0, 0 };

protected:
    virtual ~AudioSource() override;

private:
    FMOD::Channel* m_Channel = nullptr;
    bool m_Paused = false;
};
