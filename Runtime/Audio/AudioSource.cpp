// The audio source: fields, format, consistency, setters, groups, filters and life cycle.
// Playback is AudioSourcePlayback.cpp, the 3D side AudioSource3D.cpp.
//
// Every setter stores first and then applies the value to the main channel and each one-shot
// channel, so a channel made later gets the same settings from ApplyChannelSettings. The
// roll-off callback reads the distance settings and the roll-off curve on the mixer thread
// under the kit's mixer lock; the main thread changes that curve only under the same lock.
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilterUnits.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Holds a source's settings and carries them to the kit's channels. Values arrive through
// Transfer, Reset or a setter; CheckConsistency repairs the stored fields without touching a
// channel, and ApplyChannelSettings sends them on through the setters. The setters reach the main
// channel and the one-shots through ApplyToChannels. Sound runs through two channel groups under
// the manager's master group: the wet one carries the game object's filter units, the dry one is
// used when effects are bypassed. SetupGroups has to run before channels can be routed, and
// ReleaseGroups ends that until the next SetupGroups.
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

namespace
{
const int kSourceVersion = 3;
const UInt32 kDontAnimateFlag = 0x800;
// Awake modes after which the last position restarts at the transform.
const int kPositionResetAwakeModes = 0x1 | 0x4 | 0x8;

// A NaN (from a file) becomes the field's default; everything else is clamped.
float ClampOr(float value, float low, float high, float fallback) { return std::isnan(value) ? fallback : std::clamp(value, low, high); }

// Replaces the curve's keys with a single flat one at time 0.
void SingleKey(AnimationCurve& curve, float value)
{
    AnimationCurve::Keyframe key(0.0f, value);
    key.inSlope = key.outSlope = 0.0f;
    curve.Assign(&key, &key + 1);
}

void ClearKeys(AnimationCurve& curve)
{
    // An empty curve is left alone, so RemoveKey is never given an empty range.
    if (curve.GetKeyCount() > 0)
        curve.RemoveKey(0, curve.GetKeyCount());
}

// No keys gets the given ones; one key has its value held to [0, 1].
void CheckCurve(AnimationCurve& curve, const AnimationCurve::Keyframe* defaults, int defaultCount)
{
    if (curve.GetKeyCount() == 0)
    {
        for (int i = 0; i < defaultCount; i++)
            curve.AddKey(defaults[i]);
    }
    else if (curve.GetKeyCount() == 1)
    {
        // The key is changed in place through the reference, behind the curve's back, so its cache
        // has to be dropped by hand. A value of 1.5 becomes 1 and a NaN becomes 0. Curves with two
        // or more keys pass through unchanged.
        float& value = curve.GetKey(0).value;
        value = ClampOr(value, 0.0f, 1.0f, 0.0f);
        curve.InvalidateCache();
    }
}

// Holds the mixer lock while the roll-off settings change (the mixer thread evaluates them).
class MixerLock
{
public:
    // The system is looked up once and kept, so the destructor unlocks the same system that was
    // locked here. Without a manager or a system the guard does nothing, and the fields change
    // unlocked.
    MixerLock()
    {
        AudioManager* manager = GetAudioManagerPtr();
        m_System = manager != nullptr ? manager->GetFMODSystem() : nullptr;
        if (m_System != nullptr)
            m_System->lockDSP();
    }
    ~MixerLock()
    {
        if (m_System != nullptr)
            m_System->unlockDSP();
    }

private:
    FMOD::System* m_System;
};

// The cast holds because InitializeClass registers this handler for this class's own ID. It lets a
// filter added to the game object later join the wet group.
void SourceDidAddComponent(Object* receiver, int, MessageData*) { static_cast<AudioSource*>(receiver)->ApplyFilters(); }
}

void AudioSource::InitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, &SourceDidAddComponent,
                                              Velta::Component::GetClassIDStatic());
}

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    // The same single keys that CheckConsistency gives to empty curves: pan level 1, spread 0.
    SingleKey(m_PanLevelCustomCurve, 1.0f);
    SingleKey(m_SpreadCustomCurve, 0.0f);
    ApplyChannelSettings();
}

AudioSource::~AudioSource()
{
    // The channels still name this source (or its records) as user data: they stop under the
    // mixer lock first, so the roll-off callback never reads freed memory.
    {
        MixerLock lock;
        if (m_Channel != nullptr)
            m_Channel->stop();
        m_Channel = nullptr;
        StopOneShots();
    }
    // A script filter this source plays forgets it.
    if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(m_PlayedFilterDSP))
        filter->SetPlayingSource(nullptr);
    m_PlayedFilterDSP = nullptr;
    ReleaseGroups();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
    // The node unlinks itself too, because there may be no manager to do it and a list must not
    // keep a link into freed memory.
    m_Node.RemoveFromList();
}

// The order and the names of these calls are the stored layout, so reading and writing both depend
// on them. The Align calls follow the bools, so that the next field starts on an aligned offset.
// The cone settings are not among the stored fields.
template<class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSourceVersion);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kDontAnimateFlag);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.TransferWithTypeString(m_Priority, "Priority", "int");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
}

// Only the stored fields change here; channels that are already playing keep their old settings
// until ApplyChannelSettings runs.
void AudioSource::Reset()
{
    Super::Reset();
    m_Priority = 128;
    m_Pan2D = 0.0f;
    m_Pitch = 1.0f;
    m_ConeInsideAngle = m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Loop = false;
    m_DopplerLevel = 1.0f;
    m_Mute = false;
    m_BypassEffects = false;
    {
        // The block ends the lock before CheckConsistency takes its own.
        MixerLock lock;
        m_MinDistance = 1.0f;
        m_MaxDistance = 500.0f;
        m_RolloffMode = kRolloffLogarithmic;
        ClearKeys(m_RolloffCustomCurve);
    }
    // The three curves are emptied rather than filled, because CheckConsistency below puts the
    // default keys into a curve without any.
    ClearKeys(m_PanLevelCustomCurve);
    ClearKeys(m_SpreadCustomCurve);
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = ClampOr(m_Volume, 0.0f, 1.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_Pitch = ClampOr(m_Pitch, -3.0f, 3.0f, 1.0f);
    m_DopplerLevel = ClampOr(m_DopplerLevel, 0.0f, 5.0f, 1.0f);
    // The default roll-off falls from 1 at time 0 to 0 at time 1.
    const AnimationCurve::Keyframe rolloff[2] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    const AnimationCurve::Keyframe pan = {0.0f, 1.0f}, spread = {0.0f, 0.0f};
    {
        MixerLock lock;
        // NaN has to go first, since std::max and std::min as called below would pass it through.
        // The minimum is settled before the maximum because the maximum's limit is computed from
        // it. With a minimum of 1, a maximum of 0.5 becomes about 1.000001; with a minimum of 500
        // the added 1e-6 is lost in float rounding, so a maximum of 500 passes as it is.
        if (std::isnan(m_MinDistance))
            m_MinDistance = 1.0f;
        m_MinDistance = std::min(std::max(m_MinDistance, 0.0f), 3.4e38f);
        // Not below minimum + 1e-6: a NaN maximum fails the comparison and is replaced too.
        if (!(m_MaxDistance >= m_MinDistance + 1e-6f))
            m_MaxDistance = m_MinDistance + 1e-6f;
        CheckCurve(m_RolloffCustomCurve, rolloff, 2);
    }
    CheckCurve(m_PanLevelCustomCurve, &pan, 1);
    CheckCurve(m_SpreadCustomCurve, &spread, 1);
}

void AudioSource::AwakeAfterLoad(int mode)
{
    const bool active = IsGameObjectActive();
    // The groups come before ApplyChannelSettings, whose SetBypassEffects step routes the channels
    // into them and leaves a channel where it is while its target group is null.
    if (active)
        SetupGroups();
    ApplyChannelSettings();
    if (active && (mode & kPositionResetAwakeModes) != 0)
        if (Transform* transform = GetTransformOf(GetGameObject()))
            m_LastPosition = transform->GetPosition();
    Super::AwakeAfterLoad(mode);
}

void AudioSource::AddToManager()
{
    // The IsPlaying test keeps a source that already plays from being started again when it is
    // added once more.
    if (m_PlayOnAwake && GetGameObjectUtilityInterface().IsWorldPlaying() && !IsPlaying() && IsGameObjectActive() && GetEnabled())
        Play(0);
}

void AudioSource::RemoveFromManager() { Stop(); }

void AudioSource::Deactivate(int operation)
{
    // A level load deactivates the old level's objects without silencing them.
    if (operation == kDeprecatedDeactivateToggleForLevelLoad)
        return;
    Super::Deactivate(operation);
    // The next awake on an active game object makes the groups again through SetupGroups.
    ReleaseGroups();
}

void AudioSource::Cleanup()
{
    // Playback ends first, then the filter units are dealt with, and the groups go last, because
    // ApplyFilters has moved those units into the wet group.
    Stop();
    if (Velta::GameObject* gameObject = GetGameObjectPtr())
        ReleaseFilterDSPs(*gameObject, true);
    ReleaseGroups();
}

void AudioSource::SetClip(AudioClip* clip)
{
    // Clips are compared by instance ID, with 0 for none, so setting the current clip again does
    // not interrupt it. A different clip stops playback before the field changes, because SetPitch
    // computes the main channel's frequency from whatever clip is stored.
    const int id = clip != nullptr ? clip->GetInstanceID() : 0;
    if (id == m_AudioClip.GetInstanceID())
        return;
    Stop();
    m_AudioClip = clip;
}

AudioClip* AudioSource::GetClip() const { return m_AudioClip; }

// Channel groups.

void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    // Without a system or a master group nothing is created, and a later call can still do the
    // whole job.
    if (system == nullptr || manager->GetMasterGroup() == nullptr)
        return;
    // Each group is created only if it is missing, so when one of the two fails, the other is kept
    // and the next call retries just the failed one.
    if (m_DryGroup == nullptr && LogKitFailure(system->createChannelGroup("Dry Group", &m_DryGroup)))
        m_DryGroup = nullptr;
    if (m_WetGroup == nullptr && LogKitFailure(system->createChannelGroup("Wet Group", &m_WetGroup)))
        m_WetGroup = nullptr;
    if (m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    // Both groups are attached together below, so the dry group's parent answers for the two of
    // them, and a repeated call ends here.
    FMOD::ChannelGroup* parent = nullptr;
    m_DryGroup->getParentGroup(&parent);
    if (parent == manager->GetMasterGroup())
        return;
    LogKitFailure(manager->GetMasterGroup()->addGroup(m_DryGroup));
    LogKitFailure(manager->GetMasterGroup()->addGroup(m_WetGroup));
}

void AudioSource::AssignChannelGroup(FMOD::Channel* channel)
{
    FMOD::ChannelGroup* target = m_BypassEffects ? m_DryGroup : m_WetGroup;
    // The current group is read first so that a channel already in the right group is not moved
    // again. With no target group the channel stays where it is.
    FMOD::ChannelGroup* current = nullptr;
    if (channel == nullptr || target == nullptr || channel->getChannelGroup(&current) != FMOD_OK || current == target)
        return;
    LogKitFailure(channel->setChannelGroup(target));
}

void AudioSource::ReleaseGroups()
{
    if (m_DryGroup != nullptr)
        LogKitFailure(m_DryGroup->release());
    if (m_WetGroup != nullptr)
        LogKitFailure(m_WetGroup->release());
    // Cleared so that SetupGroups creates new groups instead of using released ones.
    m_DryGroup = m_WetGroup = nullptr;
}

void AudioSource::ApplyFilters()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (m_WetGroup == nullptr || gameObject == nullptr)
        return;
    std::vector<FMOD::DSP*> units;
    GetFilterDSPs(*gameObject, units, true);
    // The unit this source plays as its own sound is skipped: it is the source of the signal, not
    // an effect on it, and must not move in among the wet group's filters.
    for (FMOD::DSP* unit : units)
        if (unit != m_PlayedFilterDSP)
            MoveFilterDSPToGroup(unit, m_WetGroup);
}

// Settings.

void AudioSource::ApplyToChannels(void (*apply)(AudioSource& source, FMOD::Channel* channel, OneShot* oneShot))
{
    // A null one-shot tells the callback that it has the main channel. The callback is a plain
    // function pointer, so the lambdas passed in can capture nothing and get the source as an
    // argument.
    if (m_Channel != nullptr)
        apply(*this, m_Channel, nullptr);
    for (OneShot* oneShot : m_OneShots)
        apply(*this, oneShot->channel, oneShot);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    // A one-shot keeps its own scale on top of the source's volume: with a volume of 0.5 and a
    // scale of 0.4 its channel gets 0.2, while the main channel gets 0.5.
    ApplyToChannels([](AudioSource& s, FMOD::Channel* c, OneShot* o) { c->setVolume(o ? s.m_Volume * o->volumeScale : s.m_Volume); });
}

void AudioSource::SetPitch(float pitch)
{
    m_Pitch = pitch;
    ApplyToChannels([](AudioSource& s, FMOD::Channel* c, OneShot* o) {
        // A one-shot may play another clip than the source's, so each channel uses the rate of its
        // own clip. A pitch of 1.5 on a 44100 Hz clip gives 66150 Hz. A channel without a clip
        // keeps its frequency.
        AudioClip* clip = o != nullptr ? o->clip : s.GetClip();
        if (clip != nullptr)
            c->setFrequency(s.m_Pitch * static_cast<float>(clip->GetFrequency()));
    });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // Only the main channel can loop; one-shots are set to play once whatever the source says.
    ApplyToChannels(
        [](AudioSource& s, FMOD::Channel* c, OneShot* o) { c->setMode(o == nullptr && s.m_Loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF); });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ApplyToChannels([](AudioSource& s, FMOD::Channel* c, OneShot*) { c->setMute(s.m_Mute); });
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    ApplyToChannels([](AudioSource& s, FMOD::Channel* c, OneShot*) { c->setPriority(s.m_Priority); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ApplyToChannels([](AudioSource& s, FMOD::Channel* c, OneShot*) { c->set3DDopplerLevel(s.m_DopplerLevel); });
}

// The distances and the roll-off mode are read by the roll-off callback on the mixer thread, so
// they change under the mixer lock.
void AudioSource::SetMinDistance(float distance)
{
    {
        // The inner block frees the mixer before the kit calls, so the lock covers only the field
        // that the callback reads.
        MixerLock lock;
        m_MinDistance = distance < 0.0f ? 0.0f : distance;
    }
    ApplyToChannels([](AudioSource& s, FMOD::Channel* c, OneShot*) { c->set3DMinMaxDistance(s.m_MinDistance, s.m_MaxDistance); });
}

void AudioSource::SetMaxDistance(float distance)
{
    {
        MixerLock lock;
        // A maximum below the minimum is raised to it: with a minimum of 10, a request for 4
        // stores 10.
        m_MaxDistance = distance < m_MinDistance ? m_MinDistance : distance;
    }
    ApplyToChannels([](AudioSource& s, FMOD::Channel* c, OneShot*) { c->set3DMinMaxDistance(s.m_MinDistance, s.m_MaxDistance); });
}

void AudioSource::SetRolloffMode(int mode)
{
    // No channel is touched: the new mode takes effect when the roll-off callback next reads it.
    MixerLock lock;
    m_RolloffMode = mode;
}

void AudioSource::SetPan2D(float pan)
{
    m_Pan2D = std::clamp(pan, -1.0f, 1.0f);
    ApplyToChannels([](AudioSource& s, FMOD::Channel* c, OneShot*) { c->setPan(s.m_Pan2D); });
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    // Channels that are already playing change groups at once: to the dry group when bypassing, to
    // the wet one otherwise.
    ApplyToChannels([](AudioSource& s, FMOD::Channel* c, OneShot*) { s.AssignChannelGroup(c); });
}

void AudioSource::ApplyCone(AudioSource& s, FMOD::Channel* c, OneShot*)
{
    // The kit takes the three cone values in one call, so the cone setters share this function and
    // each sends the other two as stored.
    c->set3DConeSettings(s.m_ConeInsideAngle, s.m_ConeOutsideAngle, s.m_ConeOutsideVolume);
}

void AudioSource::SetConeInsideAngle(float angle)
{
    m_ConeInsideAngle = angle;
    ApplyToChannels(&AudioSource::ApplyCone);
}

void AudioSource::SetConeOutsideAngle(float angle)
{
    m_ConeOutsideAngle = angle;
    ApplyToChannels(&AudioSource::ApplyCone);
}

void AudioSource::SetConeOutsideVolume(float volume)
{
    m_ConeOutsideVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyToChannels(&AudioSource::ApplyCone);
}

// Passes each stored value through its own setter, so the setters' limits apply again and the
// one-shots are covered as well. The roll-off mode is absent because it has no channel setting.
void AudioSource::ApplyChannelSettings()
{
    SetConeOutsideAngle(m_ConeOutsideAngle);
    SetConeInsideAngle(m_ConeInsideAngle);
    SetConeOutsideVolume(m_ConeOutsideVolume);
    SetBypassEffects(m_BypassEffects);
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    // The minimum goes first, because SetMaxDistance checks the maximum against the stored
    // minimum.
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan2D(m_Pan2D);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    AudioClip* clip = GetClip();
    // Whether the sound is 2D or 3D is the clip's property and has no setter here, so it is
    // applied directly, and only to a main channel with a clip.
    if (clip != nullptr && m_Channel != nullptr)
        m_Channel->setMode(clip->Is3D() ? FMOD_3D : FMOD_2D);
}
