// Playback of the audio source: the main channel, one-shots, the manager's lists.
//
// A record or the source itself is freed only after its channel was stopped: stopping takes the
// kit's mixer lock, which the mixer holds for a whole block, so once stop returns no roll-off
// callback can still be reading the user data that names the record or the source.
#include "Runtime/Audio/AudioSource.h"

#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilterUnits.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Play prepares a main channel from the clip or, without one, from the first script filter, and
// hands it to the manager's schedule instead of unpausing it, while PlayOneShot unpauses its own
// channel at once. Both store a pointer in the channel's user data, and FromChannel tells the two
// kinds apart by this tag bit. The bit is free because both objects hold pointers and so sit at
// even addresses. Stop undoes everything: channels first, then the played filter, the filter units
// and the list membership.
const uintptr_t kOneShotTag = 1;

bool IsScheduled(AudioManager& manager, AudioSource& source)
{
    // The node does not say which list holds it, so membership is found by comparing addresses
    // along the scheduled list.
    for (ListNode<AudioSource>& node : manager.GetScheduledSources())
        if (&node == &source.m_Node)
            return true;
    return false;
}
}

void AudioSource::WarnWhenDisabled()
{
    // This only logs; Play and PlayOneShot carry on afterwards.
    if (!GetEnabled() || !IsGameObjectActive())
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
}

void AudioSource::Play(uint64_t delay)
{
    WarnWhenDisabled();
    SetupGroups();
    AudioManager* manager = GetAudioManagerPtr();
    AudioClip* clip = GetClip();
    // Tested before the old channel is touched, so a clip that is not ready leaves current
    // playback running.
    if (manager == nullptr || (clip != nullptr && !clip->IsReadyToPlay()))
        return;
    if (m_Channel != nullptr)
    {
        bool paused = false;
        if (m_Channel->getPaused(&paused) == FMOD_OK && paused)
        {
            // Settings go on before the channel is audible again. The delay is not used on this
            // path, and m_Paused keeps its value, so IsPlaying then answers from the channel
            // itself.
            ApplyChannelSettings();
            m_Channel->setPaused(false);
            manager->AddPlayingSource(*this);
            return;
        }
        // Stop also ends the one-shots, so replaying a running source cuts them off.
        Stop();
    }
    if (clip != nullptr)
        m_Channel = clip->CreateChannel();
    else if (!PlayFilterAsChannel())
        return;
    // Covers both routes: PlayFilterAsChannel returns true even when playDSP gave no channel.
    if (m_Channel == nullptr)
        return;
    ApplyFilters();
    m_Channel->setUserData(this);
    AssignChannelGroup(m_Channel);
    ApplyChannelSettings();
    Update3DAttributes(m_Channel);
    m_Channel->setPosition(m_StartSample, FMOD_TIMEUNIT_PCM);
    // The 64-bit delay travels as two words: 0x100000005 becomes low 5 and high 1.
    manager->ScheduleSource(*this, static_cast<uint32_t>(delay), static_cast<uint32_t>(delay >> 32), 0);
    m_Paused = false;
}

bool AudioSource::PlayFilterAsChannel()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    std::vector<FMOD::DSP*> units;
    if (gameObject != nullptr)
        GetFilterDSPs(*gameObject, units, true);
    if (units.empty())
        return false;
    void* filter = nullptr;
    units[0]->getUserData(&filter);
    AudioManager* manager = GetAudioManagerPtr();
    if (filter == nullptr || manager == nullptr || manager->GetFMODSystem() == nullptr)
    {
        WarningString(Format("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).",
                             gameObject != nullptr ? gameObject->GetName() : ""));
        return false;
    }
    static_cast<AudioCustomFilter*>(filter)->SetPlayingSource(this);
    m_PlayedFilterDSP = units[0];
    // The unit is taken out of its present connections before it becomes the channel's own sound
    // source.
    m_PlayedFilterDSP->remove();
    LogKitFailure(manager->GetFMODSystem()->playDSP(FMOD_CHANNEL_FREE, m_PlayedFilterDSP, true, &m_Channel));
    if (m_Channel != nullptr)
        LogKitFailure(m_Channel->setMode(FMOD_3D));
    return true;
}

void AudioSource::StopOneShots()
{
    for (OneShot* oneShot : m_OneShots)
    {
        oneShot->channel->stop();
        delete oneShot;
    }
    m_OneShots.clear();
}

void AudioSource::StopPlayedFilter()
{
    if (m_PlayedFilterDSP == nullptr)
        return;
    // Undoes the SetPlayingSource call made in PlayFilterAsChannel, so the filter no longer names
    // this source.
    if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(m_PlayedFilterDSP))
        filter->SetPlayingSource(nullptr);
    m_PlayedFilterDSP->remove();
    m_PlayedFilterDSP = nullptr;
}

void AudioSource::Stop()
{
    if (m_Channel != nullptr)
        m_Channel->stop();
    m_Channel = nullptr;
    StopOneShots();
    StopPlayedFilter();
    if (Velta::GameObject* gameObject = GetGameObjectPtr())
    {
        std::vector<FMOD::DSP*> units;
        GetFilterDSPs(*gameObject, units, false);
        for (FMOD::DSP* unit : units)
            LogKitFailure(unit->remove());
    }
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    WarnWhenDisabled();
    SetupGroups();
    OneShot* oneShot = new OneShot();
    oneShot->channel = clip.CreateChannel();
    ApplyFilters();
    if (oneShot->channel == nullptr)
    {
        delete oneShot;
        return;
    }
    oneShot->channel->setUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(oneShot) | kOneShotTag));
    oneShot->clip = &clip;
    oneShot->volumeScale = volumeScale;
    oneShot->source = this;
    // Without a transform the last measured position serves. m_LastPosition is only read here, so
    // the next 3D pass still derives velocity from the whole movement.
    Transform* transform = GetGameObjectPtr() != nullptr ? GetTransformOf(GetGameObject()) : nullptr;
    const Vector3f p = transform != nullptr ? transform->GetPosition() : m_LastPosition;
    const FMOD_VECTOR position = {p.x, p.y, p.z};
    oneShot->channel->set3DAttributes(&position, nullptr);
    // ApplyChannelSettings takes no channel, so the record must be in the list before it runs;
    // unpausing comes last so that the first samples already have the right settings.
    m_OneShots.push_back(oneShot);
    ApplyChannelSettings();
    oneShot->channel->setPaused(false);
    // A source waiting for its scheduled start stays scheduled, or its main channel would
    // never be started.
    if (AudioManager* manager = GetAudioManagerPtr())
        if (!IsScheduled(*manager, *this))
            manager->AddPlayingSource(*this);
}

bool AudioSource::IsPlaying() const
{
    if (m_Channel == nullptr)
        return false;
    bool playing = false, paused = false;
    m_Channel->isPlaying(&playing);
    if (m_Channel->getPaused(&paused) != FMOD_OK)
        return false;
    // A delayed start has a paused channel but a false m_Paused, and counts as playing here. After
    // Pause the flag is true and the channel's own state decides.
    if (!m_Paused)
        return true;
    return playing && !paused;
}

void AudioSource::Pause()
{
    m_Paused = true;
    if (m_Channel != nullptr)
        m_Channel->setPaused(true);
}

void AudioSource::PauseOneShots()
{
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setPaused(true);
}

void AudioSource::UnpauseOneShots()
{
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setPaused(false);
}

AudioSource* AudioSource::FromChannel(FMOD::Channel* channel)
{
    void* data = nullptr;
    if (channel == nullptr || channel->getUserData(&data) != FMOD_OK || data == nullptr)
        return nullptr;
    const uintptr_t word = reinterpret_cast<uintptr_t>(data);
    // A record at 0x1000 is stored as 0x1001; clearing the bit restores the address before it is
    // dereferenced.
    if ((word & kOneShotTag) != 0)
        return reinterpret_cast<OneShot*>(word & ~kOneShotTag)->source;
    return static_cast<AudioSource*>(data);
}
