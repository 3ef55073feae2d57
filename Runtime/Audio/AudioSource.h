#pragma once
// The AudioSource component: its channel, one-shots, 3D settings and roll-off curves.
#include <cstdint>
#include <vector>
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

namespace FMOD
{
class Channel;
class ChannelGroup;
class DSP;
}
class AudioClip;
class AudioSource;

// A clip started by AudioSource::PlayOneShot beside the main channel. Its channel's user data
// is the record's address with bit 0 set, so the roll-off callback finds the source.
struct OneShot
{
    FMOD::Channel* channel = nullptr;
    AudioClip* clip = nullptr;
    float volumeScale = 1.0f;
    AudioSource* source = nullptr;
};

// The component that makes its game object audible: a clip on one main channel, any number of
// one-shots beside it, or, without a clip, the script filter of its game object played as the
// channel. Its channels go through its own dry and wet groups under the master group.
//
// Main thread, except RolloffCallback, which the kit calls on its mixer thread with the mixer
// lock held. Every channel of the source is stopped under that lock before the source or a
// one-shot record is freed, so the callback never meets freed memory.
class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Roll-off modes and velocity update modes.
    enum
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2
    };
    enum
    {
        kVelocityAuto = 0,
        kVelocityFixed = 1,
        kVelocityDynamic = 2
    };

    AudioSource(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    virtual void CheckConsistency() override;
    virtual void Reset() override;
    virtual void Deactivate(int operation) override;
    virtual void Update() override;
    virtual void FixedUpdate() override;
    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;

    // Starts (or, on a paused main channel, resumes) playback; delay in output samples.
    virtual void Play(uint64_t delay = 0);
    // Stops every channel, detaches the filters and leaves the manager's lists.
    void Stop();
    void PlayOneShot(AudioClip& clip, float volumeScale);
    // True from Play on (also while a delayed start waits) until stopped, paused or ended.
    // One-shots do not count.
    virtual bool IsPlaying() const;
    // Sets the paused flag and pauses the main channel.
    virtual void Pause();
    virtual void PauseOneShots();
    virtual void UnpauseOneShots();
    // Before the sound system closes.
    virtual void Cleanup();

    void SetClip(AudioClip* clip);
    AudioClip* GetClip() const;

    // Each setter stores its (limited) value and applies it to every channel at once.
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute; }
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    void SetDopplerLevel(float level);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetPan2D(float pan);
    float GetPan2D() const { return m_Pan2D; }
    void SetBypassEffects(bool bypass);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetConeInsideAngle(float angle);
    void SetConeOutsideAngle(float angle);
    void SetConeOutsideVolume(float volume);
    float GetConeOutsideVolume() const { return m_ConeOutsideVolume; }
    void SetRolloffMode(int mode);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    // Stored as given; only 1 and 2 run channel updates.
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

    AnimationCurve& GetRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }

    void ApplyChannelSettings();
    // Frees finished one-shots and gives every live channel its 3D update.
    void UpdateChannels();
    void ApplyFilters();
    void SetupGroups();
    void ReleaseGroups();

    // The source a channel belongs to (a one-shot's owner), or null.
    static AudioSource* FromChannel(FMOD::Channel* channel);
    // The kit's roll-off callback (mixer thread): the owning source's attenuation, 0 for none.
    static float RolloffCallback(FMOD::Channel* channel, float distance);
    // Attenuation in [0, 1] at a distance by the roll-off mode and the manager's roll-off scale.
    float CalculateRolloff(float distance);
    // Position, velocity, cone and the distance curves of one channel; false when it is gone.
    bool Update3DAttributes(FMOD::Channel* channel);

    // Registers the "OnDidAddComponent" handler (post-initialise step of the class).
    static void InitializeClass();

    FMOD::Channel* GetMainChannel() const { return m_Channel; }
    // Hands the source a channel made elsewhere (the manager's tests drive its lists so).
    void SetMainChannel(FMOD::Channel* channel) { m_Channel = channel; }
    bool GetPausedFlag() const { return m_Paused; }
    void SetPausedFlag(bool paused) { m_Paused = paused; }
    const std::vector<OneShot*>& GetOneShots() const { return m_OneShots; }
    FMOD::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    FMOD::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }

    // The node of the manager's playing, paused and scheduled lists (one at a time).
    ListNode<AudioSource> m_Node{this};
    // The scheduled start: delay in output samples as low and high word, then a word that is 0.
    uint32_t m_ScheduledDelay[3] = {0, 0, 0};

protected:
    virtual ~AudioSource() override;

private:
    // One measurement of the source for a 3D update pass.
    struct Frame3D
    {
        Vector3f position, velocity, cone;
        bool hasListener;
        float panLevel, spread;
    };
    Frame3D Measure3D();
    bool Apply3D(FMOD::Channel* channel, const Frame3D& frame);

    void AssignChannelGroup(FMOD::Channel* channel);
    // Runs apply for the main channel (one-shot null) and each one-shot channel.
    void ApplyToChannels(void (*apply)(AudioSource& source, FMOD::Channel* channel, OneShot* oneShot));
    static void ApplyCone(AudioSource& source, FMOD::Channel* channel, OneShot* oneShot);
    void StopOneShots();
    void StopPlayedFilter();
    bool PlayFilterAsChannel();
    float CurveValueAtDistance(AnimationCurve& curve, float distance) const;
    void ResolveVelocityUpdateMode();
    void FreeEndedOneShots(bool update3D);
    void WarnWhenDisabled();

    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    float m_ConeInsideAngle = 360.0f;
    float m_ConeOutsideAngle = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_BypassEffects = false;
    std::vector<OneShot*> m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    FMOD::Channel* m_Channel = nullptr;
    FMOD::ChannelGroup* m_DryGroup = nullptr;
    FMOD::ChannelGroup* m_WetGroup = nullptr;
    bool m_PlayOnAwake = true;
    int32_t m_VelocityUpdateMode = kVelocityAuto;
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    uint32_t m_StartSample = 0;
    bool m_Paused = true;
    FMOD::DSP* m_PlayedFilterDSP = nullptr;
};
