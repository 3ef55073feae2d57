#include "Runtime/Audio/AudioSource.h"

#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"

AudioSource::~AudioSource()
{
    Cleanup();
}

bool AudioSource::IsPlaying() const
{
    bool playing = false, paused = false;
    if (m_Channel == nullptr || m_Channel->isPlaying(&playing) != FMOD_OK || !playing)
        return false;
    return m_Channel->getPaused(&paused) == FMOD_OK && !paused;
}

void AudioSource::Pause()
{
    if (m_Channel != nullptr)
        m_Channel->setPaused(true);
}

void AudioSource::Play(uint64_t delay)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    bool paused = false;
    if (delay == 0 && m_Channel != nullptr && m_Channel->getPaused(&paused) == FMOD_OK && paused)
    {
        m_Channel->setPaused(false);
        manager->AddPlayingSource(*this);
        return;
    }
    manager->ScheduleSource(*this, static_cast<uint32_t>(delay), static_cast<uint32_t>(delay >> 32), 0);
}

void AudioSource::Cleanup()
{
    if (m_Channel != nullptr)
        m_Channel->stop();
    m_Channel = nullptr;
    m_Node.RemoveFromList();
}

float AudioSource::RolloffCallback(FMOD::Channel*, float)
{
    return 1.0f;
}
