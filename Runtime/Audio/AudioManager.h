#pragma once
// The audio manager, which owns the kit's system and the listener and source lists, and the
// interface the player calls it through.
#include <cstdint>
#include <mutex>
#include <string>
#include "Kits/Audio/AudioKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/LinkedList.h"

class AudioSource;
class AudioListener;
class AudioScriptBuffers;
class WWW;
namespace Velta { class GameObject; }

// The audio manager's operations as the player and the host call them. The audio manager in
// manager slot 3 answers them; tests install a fake of their own; without either every call
// does nothing.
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

// The installed fake when there is one, else the manager of slot 3, else one that does nothing.
AudioManagerInterface& GetAudioManagerInterface();
void SetAudioManagerInterface(AudioManagerInterface* implementation);

// The global audio manager (slot 3): owns the kit's sound system, the master group and a group
// of its own, the listener-wide settings and the lists through which the frame loop reaches
// listeners, playing sources and reverb zones. Main thread, except CreateSound, which the
// loading thread also calls (the last-error fields are written under a lock).
class AudioManager : public GlobalGameManager, public AudioManagerInterface
{
    DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager, 11)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioManager(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    // Start-up of the sound system; false (with the failure logged) ends it early.
    bool InitFMOD();
    bool InitOutput();
    // Releases everything that lives in the kit and closes the output; the system object stays.
    void CloseFMOD() override;
    // Close, start again, and (only when the start succeeded) rebuild what lived in the kit.
    void ReloadFMOD() override;
    void Update() override;
    void FixedUpdate() override;
    void SetPause(bool pause) override;

    // Source lists: a source is in at most one of playing, paused and scheduled.
    void AddPlayingSource(AudioSource& source);
    void ScheduleSource(AudioSource& source, uint32_t delayLow, uint32_t delayHigh, uint32_t word);
    void RemoveSource(AudioSource& source);
    // Starts every scheduled source on one mixer clock reading, under the mixer lock.
    void StartScheduledSources();

    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* GetFirstListener();
    void SetListenerAttributes(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity, const FMOD_VECTOR& forward,
                               const FMOD_VECTOR& up);

    // 1 (fixed) when the game object or an ancestor has a rigidbody (class 54), else 2 (dynamic).
    static int GetVelocityUpdateMode(Velta::GameObject& gameObject);
    // The device-list change: selects driver 0 when there are drivers.
    static FMOD_RESULT SystemCallback(FMOD::System* system, FMOD_SYSTEM_CALLBACKTYPE type, void* data1, void* data2);

    // Kit wrappers: a failure keeps the kit's text and code here and answers null; none logs.
    FMOD::Sound* CreateSound(const char* nameOrData, FMOD_CREATESOUNDEXINFO& info, FMOD_MODE mode, bool useHardware);
    // A sound read from a download through the clip's file callbacks (the download is the name).
    FMOD::Sound* CreateSoundFromDownload(WWW* download, bool threeD, int type, int format, int frequency, int channels, bool stream);
    FMOD::Channel* PlaySound(FMOD::Sound* sound, bool paused);
    std::string GetLastError() const;
    int GetLastErrorCode() const;

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    FMOD::ChannelGroup* GetMasterGroup() const { return m_MasterGroup; }
    AudioScriptBuffers* GetScriptBuffers() const { return m_ScriptBuffers; }
    int GetSpeakerModeCaps() const { return m_DriverSpeakerMode; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    unsigned GetDriverCaps() const { return m_DriverCaps; }
    bool IsPaused() const { return m_IsPaused; }

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume) { m_Volume = volume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    float GetSpeedOfSound() const { return m_SpeedOfSound; }
    int GetSpeakerMode() const { return m_SpeakerMode; }
    void SetSpeakerMode(int mode) { m_SpeakerMode = mode; }
    int GetDSPBufferSize() const { return m_DSPBufferSize; }
    void SetDSPBufferSize(int size) { m_DSPBufferSize = size; }

    List<AudioSource>& GetPlayingSources() { return m_Sources; }
    List<AudioSource>& GetPausedSources() { return m_PausedSources; }
    List<AudioSource>& GetScheduledSources() { return m_ScheduledSources; }

protected:
    virtual ~AudioManager() override;

private:
    // Stores the kit's text and code; the loading thread writes them as well.
    void KeepError(FMOD_RESULT result);
    // Logs prefix + the kit's text (error or warning) after keeping it.
    void StartupFailure(const char* prefix, FMOD_RESULT result, bool warningOnly = false);

    float m_Volume;
    float m_AppliedVolume;
    float m_RolloffScale;
    bool m_IsPaused;
    List<AudioSource> m_Sources;
    List<AudioSource> m_PausedSources;
    List<AudioListener> m_Listeners;
    List<AudioSource> m_ScheduledSources;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    List<Object> m_ReverbZones;
    FMOD::System* m_FMODSystem;
    FMOD::ChannelGroup* m_MasterGroup;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume;
    int32_t m_SpeakerMode;
    int m_ActiveSpeakerMode;
    unsigned m_DriverCaps;
    int m_DriverSpeakerMode;
    int m_DSPBufferSize;
    mutable std::mutex m_ErrorLock;
    std::string m_LastErrorString;
    int m_LastFMODErrorResult;
    AudioScriptBuffers* m_ScriptBuffers;
};

AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();
