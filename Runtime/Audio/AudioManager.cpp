// The audio manager: the sound system's life cycle and the lists the frame loop walks.
//
// Start-up runs the kit's calls in a fixed order and stops at the first failure, logging the
// step's text followed by the kit's text (only the speaker mode merely warns). The system
// object outlives closing, so a reload starts again on the same object. Scheduled sources are
// started under the kit's mixer lock from one clock reading, so sources scheduled in one frame
// with equal delays start on the same output sample.
#include "Runtime/Audio/AudioManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioUtility.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Owns the FMOD system and drives everything that depends on it from the frame loop.
// AwakeAfterLoad starts the system, or reloads it when the speaker mode has changed, and then
// applies volume and 3D settings. A source has a single list node, which moves between the
// scheduled, playing and paused lists, so its list tells what the manager will do with it next.
// Update starts scheduled sources, updates listeners and sources, and finally the kit. Sound and
// channel creation return null on failure and keep the error for GetLastError.
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

namespace
{
// Holds the audio interface other code talks to: an installed replacement, plus a plain object to
// fall back on when there is no manager.
struct AudioManagerState
{
    AudioManagerInterface none;
    AudioManagerInterface* installed = nullptr;
};
AudioManagerState g_Audio;

const int kVirtualChannels = 100;
const unsigned kStreamBufferBytes = 64000;
const int kDSPBufferCount = 4;
const uint32_t kScriptPCMSamples = 4096;
const int kNoSoundOutput = FMOD_OUTPUTTYPE_NOSOUND;
const int kMatrixSpeakerMode = FMOD_SPEAKERMODE_SRS5_1_MATRIX;
const int32_t kRigidbodyClassID = 54;
const int32_t kAudioSourceClassID = 82;
const int32_t kAudioListenerClassID = 81;
const int32_t kIOSCategoryAmbient = 1, kIOSCategorySoloAmbient = 2;

// Visits every entry; the visit may unlink or move the entry it is given.
template<class T, class Visit> void ForEachLinked(List<T>& list, Visit visit)
{
    for (typename List<T>::iterator it = list.begin(); it != list.end();)
    {
        // The iterator moves on before the visit, because SetPause, for one, moves the visited
        // node to another list and would otherwise carry the walk along with it.
        T* data = it->GetData();
        ++it;
        visit(data);
    }
}
}

// An installed implementation wins over the manager, and the fallback object answers when neither
// exists, so callers get a usable reference at any time.
AudioManagerInterface& GetAudioManagerInterface()
{
    if (g_Audio.installed != nullptr)
        return *g_Audio.installed;
    if (AudioManager* manager = GetAudioManagerPtr())
        return *manager;
    return g_Audio.none;
}
// Stores only the pointer, so the implementation must live as long as it is installed. Null brings
// the manager back.
void SetAudioManagerInterface(AudioManagerInterface* implementation) { g_Audio.installed = implementation; }

AudioManager* GetAudioManagerPtr() { return ObjectCast<AudioManager>(GetManagerFromContext(kAudioManagerSlot)); }
// Dereferences without a check: call it only where the manager is known to exist, otherwise use
// GetAudioManagerPtr.
AudioManager& GetAudioManager() { return *GetAudioManagerPtr(); }

template<class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const uint32_t kSimpleEditorMask = 2048;
    // The names are keys of the stored data, some of them with spaces, so they must stay as they
    // are even where they differ from the member names.
    transfer.Transfer(m_Volume, "m_Volume", kSimpleEditorMask);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_SpeakerMode, "Default Speaker Mode");
    transfer.TransferWithTypeString(m_DSPBufferSize, "m_DSPBufferSize", "int");
}

// Makes no kit object; the system is started by the first AwakeAfterLoad, once the settings have
// been read.
AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Volume(1.0f), m_AppliedVolume(1.0f), m_RolloffScale(1.0f), m_IsPaused(false), m_SpeedOfSound(347.0f),
      m_DopplerFactor(1.0f), m_FMODSystem(nullptr), m_MasterGroup(nullptr), m_ChannelGroup_FX_IgnoreVolume(nullptr),
      m_SpeakerMode(FMOD_SPEAKERMODE_STEREO), m_ActiveSpeakerMode(FMOD_SPEAKERMODE_STEREO), m_DriverCaps(0),
      m_DriverSpeakerMode(FMOD_SPEAKERMODE_STEREO), m_DSPBufferSize(0), m_LastFMODErrorResult(0), m_ScriptBuffers(nullptr)
{
}

AudioManager::~AudioManager()
{
    // CloseFMOD leaves the system object alive for a restart, so only the destructor releases it.
    CloseFMOD();
    if (m_FMODSystem != nullptr)
        m_FMODSystem->release();
    m_FMODSystem = nullptr;
    m_Sources.Clear();
    m_PausedSources.Clear();
    m_Listeners.Clear();
    m_ScheduledSources.Clear();
    m_ReverbZones.Clear();
}

// Text and code change under one lock, so a reader never meets a half-written string. The getters
// return copies made while the lock is held.
void AudioManager::KeepError(FMOD_RESULT result)
{
    std::lock_guard<std::mutex> lock(m_ErrorLock);
    m_LastErrorString = FMOD_ErrorString(result);
    m_LastFMODErrorResult = result;
}

std::string AudioManager::GetLastError() const { std::lock_guard<std::mutex> lock(m_ErrorLock); return m_LastErrorString; }
int AudioManager::GetLastErrorCode() const { std::lock_guard<std::mutex> lock(m_ErrorLock); return m_LastFMODErrorResult; }

void AudioManager::StartupFailure(const char* prefix, FMOD_RESULT result, bool warningOnly)
{
    KeepError(result);
    const std::string message = std::string(prefix) + FMOD_ErrorString(result);
    if (warningOnly)
        WarningString(message);
    else
        ErrorString(message);
}

bool AudioManager::InitOutput()
{
    int drivers = 0;
    FMOD_RESULT result = m_FMODSystem->getNumDrivers(&drivers);
    // The comma expression logs and keeps the error, then returns false. The other start-up steps
    // use the same form.
    if (result != FMOD_OK)
        return StartupFailure("FMOD failed to getting number of drivers fails ... ", result), false;
    // Without a sound device the no-sound output is chosen, so that start-up can go on and the
    // rest of the engine still has a working system.
    if (drivers == 0)
    {
        result = m_FMODSystem->setOutput(static_cast<FMOD_OUTPUTTYPE>(kNoSoundOutput));
        if (result != FMOD_OK)
            return StartupFailure("FMOD failed to initialize nosound device... ", result), false;
    }
    // Stays 0, the first driver, should the kit not report a current one.
    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    FMOD_SPEAKERMODE driverMode = FMOD_SPEAKERMODE_STEREO;
    result = m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, nullptr, &driverMode);
    if (result != FMOD_OK)
        return StartupFailure("FMOD failed to get driver capabilities ... ", result), false;
    m_DriverSpeakerMode = driverMode;
    // A driver never raises the requested mode; the matrix-encoded mode stays as asked.
    m_ActiveSpeakerMode = m_SpeakerMode;
    // Compares the modes as numbers, which in FMOD grow with the speaker count. 5.1 asked of a
    // stereo driver becomes stereo, while stereo asked of a 5.1 driver stays stereo. The matrix
    // mode has a high number but is carried over two channels, so a stereo driver must not lower
    // it.
    if (m_DriverSpeakerMode < m_ActiveSpeakerMode && m_ActiveSpeakerMode != kMatrixSpeakerMode)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;
    result = m_FMODSystem->setSpeakerMode(static_cast<FMOD_SPEAKERMODE>(m_ActiveSpeakerMode));
    if (result != FMOD_OK)
        StartupFailure("FMOD failed to set speaker mode ... ", result, true);
    // Describes the iOS audio session. Overriding the user's music takes the solo category without
    // mixing; otherwise, and also when there are no player settings, the ambient category lets
    // both sound together.
    FMOD_IPHONE_EXTRADRIVERDATA record;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const bool overrideMusic = settings != nullptr && settings->overrideIPodMusic;
    record.sessionCategory = overrideMusic ? kIOSCategorySoloAmbient : kIOSCategoryAmbient;
    record.forceSpeakerOutput = false;
    record.forceMixWithOthers = !overrideMusic;
    // Zero keeps the kit's own buffer size. The size, like the output and speaker mode above, has
    // to be set before init.
    if (m_DSPBufferSize != 0)
    {
        result = m_FMODSystem->setDSPBufferSize(static_cast<unsigned>(m_DSPBufferSize), kDSPBufferCount);
        if (result != FMOD_OK)
            return StartupFailure("FMOD failed to set DSP Buffer size ... ", result), false;
    }
    result = m_FMODSystem->init(kVirtualChannels, 0, &record);
    if (result != FMOD_OK)
        return StartupFailure("FMOD failed to initialize ... ", result), false;
    return true;
}

bool AudioManager::InitFMOD()
{
    FMOD::Debug_SetLevel(0);
    FMOD_RESULT result;
    // After a close the object is still there and is initialised again instead of being created
    // anew.
    if (m_FMODSystem == nullptr)
    {
        result = FMOD::System_Create(&m_FMODSystem);
        if (result != FMOD_OK)
        {
            m_FMODSystem = nullptr;
            return StartupFailure("FMOD failed to initialize ... ", result), false;
        }
    }
    if (!InitOutput())
        return false;
    if ((result = m_FMODSystem->setStreamBufferSize(kStreamBufferBytes, FMOD_TIMEUNIT_RAWBYTES)) != FMOD_OK)
        return StartupFailure("FMOD failed to initialize ... ", result), false;
    if ((result = m_FMODSystem->setCallback(&AudioManager::SystemCallback)) != FMOD_OK)
        return StartupFailure("FMOD failed to setup system callbacks ... ", result), false;
    if ((result = m_FMODSystem->set3DRolloffCallback(&AudioSource::RolloffCallback)) != FMOD_OK)
        return StartupFailure("FMOD failed to setup channel callbacks ... ", result), false;
    if ((result = m_FMODSystem->getMasterChannelGroup(&m_MasterGroup)) != FMOD_OK)
        return StartupFailure("FMOD failed to setup channel groups ... ", result), false;
    if ((result = m_FMODSystem->createChannelGroup(nullptr, &m_ChannelGroup_FX_IgnoreVolume)) != FMOD_OK)
        return StartupFailure("FMOD failed to setup channel groups ... ", result), false;
    m_ChannelGroup_FX_IgnoreVolume->setVolume(1.0f);
    // Records the requested mode over the one the driver allowed. AwakeAfterLoad compares this
    // member with the request, so a stereo driver given a 5.1 request would otherwise cause a
    // reload on every load.
    m_ActiveSpeakerMode = m_SpeakerMode;
    unsigned bufferLength = 0;
    int outputChannels = 0, inputChannels = 0;
    m_FMODSystem->getDSPBufferSize(&bufferLength, nullptr);
    m_FMODSystem->getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels, nullptr, nullptr);
    delete m_ScriptBuffers;
    // The second size is one mixer block with the larger of the two channel counts. With 1024
    // samples, 2 output and 6 input channels it is 1024 * 6 = 6144.
    m_ScriptBuffers = new AudioScriptBuffers(kScriptPCMSamples, bufferLength * static_cast<unsigned>(std::max(outputChannels, inputChannels)));
    return true;
}

// Runs for the first load and again whenever the settings are loaded anew. The first run starts
// the system; a later one restarts it only for a changed speaker mode, and both then apply volume
// and 3D settings.
void AudioManager::AwakeAfterLoad(int mode)
{
    if (m_FMODSystem == nullptr)
    {
        InitFMOD();
        m_IsPaused = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    if (m_ActiveSpeakerMode != m_SpeakerMode)
    {
        ReloadFMOD();
        if (m_FMODSystem == nullptr)
            return;
    }
    m_AppliedVolume = m_Volume;
    // Fetched again because a reload closes the system and drops the earlier group pointer.
    m_FMODSystem->getMasterChannelGroup(&m_MasterGroup);
    if (m_MasterGroup != nullptr)
        m_MasterGroup->setVolume(m_AppliedVolume);
    // The middle value is the kit's distance factor; 1 means that one world unit counts as one
    // metre.
    m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// Makes the components give up their kit objects first, then releases the groups and closes the
// system, since kit objects do not survive the close. Without a system only the script buffers are
// freed, so a repeated call does no harm.
void AudioManager::CloseFMOD()
{
    if (m_FMODSystem != nullptr)
    {
        // Finds the components by type and not through the manager's lists, because a component
        // outside those lists can still hold kit objects.
        std::vector<Object*> sources;
        Object::FindObjectsOfType(kAudioSourceClassID, &sources, false);
        for (Object* object : sources)
            static_cast<AudioSource*>(object)->Cleanup();
        std::vector<Object*> listeners;
        Object::FindObjectsOfType(kAudioListenerClassID, &listeners, false);
        for (Object* object : listeners)
            static_cast<AudioListener*>(object)->ReleaseFilterDSPs();
        std::vector<Object*> zones;
        Object::FindObjectsOfType(kAudioReverbZoneClassID, &zones, false);
        for (Object* object : zones)
            static_cast<AudioReverbZone*>(object)->ReleaseReverb();
        // Clip sounds belong to a class that has no kit objects yet; closing the system
        // releases whatever they made.
        if (m_ChannelGroup_FX_IgnoreVolume != nullptr)
            m_ChannelGroup_FX_IgnoreVolume->release();
        if (m_MasterGroup != nullptr)
            m_MasterGroup->release();
        m_ChannelGroup_FX_IgnoreVolume = nullptr;
        m_MasterGroup = nullptr;
        m_FMODSystem->close();
    }
    // Freed after the close, when the mixer no longer runs script filters that could use them.
    delete m_ScriptBuffers;
    m_ScriptBuffers = nullptr;
}

// Restarts the system and rebuilds what CloseFMOD took away: script filter units first, then
// sources, then the listeners' chains and the reverb zones. Listeners follow the sources because
// ApplyFilters pulls units out of the chain they are in and puts them into the new master group.
void AudioManager::ReloadFMOD()
{
    CloseFMOD();
    // A system that failed to start has nothing to rebuild on.
    if (!InitFMOD())
        return;
    // Script filters get their units again, bypassed while their behaviours are disabled.
    std::vector<Object*> behaviours;
    Object::FindObjectsOfType(MonoBehaviour::GetClassIDStatic(), &behaviours, false);
    for (Object* object : behaviours)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
        // A new script unit starts bypassed, and a reload does not enable the behaviour again, so
        // the bypass is set here from its state. Scripts without the filter method give null and
        // are passed over.
        if (void* unit = behaviour->GetOrCreateAudioFilter())
            static_cast<FMOD::DSP*>(unit)->setBypass(!behaviour->GetEnabled());
    }
    std::vector<Object*> sources;
    Object::FindObjectsOfType(kAudioSourceClassID, &sources, false);
    for (Object* object : sources)
        object->AwakeAfterLoad(0);
    ForEachLinked(m_Listeners, [](AudioListener* listener) { listener->ApplyFilters(); });
    ForEachLinked(m_ReverbZones, [](Object* zone) { static_cast<AudioReverbZone*>(zone)->InitReverb(); });
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    // The order counts: sources started here join m_Sources and are updated in the same frame,
    // listeners move before the sources that measure their distance to them, and the kit's update
    // comes last to take in the new positions.
    StartScheduledSources();
    ForEachLinked(m_Listeners, [](AudioListener* listener) { listener->Update(); });
    ForEachLinked(m_Sources, [](AudioSource* source) { source->Update(); });
    m_FMODSystem->update();
}

// Serves listeners and sources in fixed-step velocity mode. The kit itself is not updated here; it
// picks up the values at the next Update.
void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    ForEachLinked(m_Listeners, [](AudioListener* listener) { listener->FixedUpdate(); });
    ForEachLinked(m_Sources, [](AudioSource* source) { source->FixedUpdate(); });
}

void AudioManager::SetPause(bool pause)
{
    m_IsPaused = pause;
    if (pause)
    {
        // Pausing moves playing sources out of m_Sources, so a second walk over that list would
        // miss them. The copy lets the one-shots of all visited sources be paused, including
        // sources whose main sound was not playing.
        std::vector<AudioSource*> visited;
        ForEachLinked(m_Sources, [&](AudioSource* source) {
            visited.push_back(source);
            if (source->IsPlaying())
            {
                source->Pause();
                m_PausedSources.PushBack(source->m_Node);
            }
        });
        for (AudioSource* source : visited)
            source->PauseOneShots();
        return;
    }
    // Only sources that were playing when the pause began are in this list, so those already
    // stopped or paused stay silent.
    ForEachLinked(m_PausedSources, [](AudioSource* source) { source->Play(0); });
    ForEachLinked(m_Sources, [](AudioSource* source) { source->UnpauseOneShots(); });
}

void AudioManager::AddPlayingSource(AudioSource& source) { m_Sources.PushBack(source.m_Node); }

// Queues the source for the next Update. The delay is a 64-bit count of output samples in two
// halves, 0 meaning no delay; the third word is stored beside it and plays no part in
// StartScheduledSources.
void AudioManager::ScheduleSource(AudioSource& source, uint32_t delayLow, uint32_t delayHigh, uint32_t word)
{
    source.m_ScheduledDelay[0] = delayLow;
    source.m_ScheduledDelay[1] = delayHigh;
    source.m_ScheduledDelay[2] = word;
    m_ScheduledSources.PushBack(source.m_Node);
}

void AudioManager::RemoveSource(AudioSource& source)
{
    // The one node is in at most one list; only these two count as the source's.
    for (List<AudioSource>* list : { &m_ScheduledSources, &m_Sources })
        for (List<AudioSource>::iterator it = list->begin(); it != list->end(); ++it)
            if (&*it == &source.m_Node)
            {
                // Returns right after unlinking, because the iterator stands on the removed node
                // and must not be advanced.
                source.m_Node.RemoveFromList();
                return;
            }
}

void AudioManager::StartScheduledSources()
{
    if (m_FMODSystem == nullptr || m_ScheduledSources.empty())
        return;
    // No path leaves the function between this lock and the unlock below; a return added in
    // between would leave the mixer blocked.
    m_FMODSystem->lockDSP();
    unsigned hi = 0, lo = 0;
    m_FMODSystem->getDSPClock(&hi, &lo);
    const uint64_t clock = (static_cast<uint64_t>(hi) << 32) | lo;
    while (!m_ScheduledSources.empty())
    {
        AudioSource* source = m_ScheduledSources.begin()->GetData();
        const uint64_t delay = (static_cast<uint64_t>(source->m_ScheduledDelay[1]) << 32) | source->m_ScheduledDelay[0];
        FMOD::Channel* channel = source->GetMainChannel();
        if (channel != nullptr)
        {
            if (delay != 0)
            {
                // The sum is made in 64 bits so that a carry reaches the high word. With high 0,
                // low 4294960000 and a delay of 48000, the start is 4295008000, which splits into
                // high 1 and low 40704.
                const uint64_t start = clock + delay;
                channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned>(start >> 32), static_cast<unsigned>(start));
            }
            // Comes after setDelay, so the channel cannot begin before its start time is known. A
            // source that is itself paused stays paused.
            channel->setPaused(source->GetPausedFlag());
        }
        // Moving the node takes it off the scheduled list, which is what ends the loop. A source
        // without a channel is moved too.
        m_Sources.PushBack(source->m_Node);
    }
    m_FMODSystem->unlockDSP();
}

// New listeners go to the end, so the one listed longest remains the first, which GetFirstListener
// returns.
void AudioManager::AddListener(AudioListener& listener) { m_Listeners.PushBack(listener.m_Node); }
void AudioManager::RemoveListener(AudioListener& listener) { listener.m_Node.RemoveFromList(); }

AudioListener* AudioManager::GetFirstListener() { return m_Listeners.empty() ? nullptr : m_Listeners.begin()->GetData(); }

void AudioManager::SetListenerAttributes(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity, const FMOD_VECTOR& forward,
                                         const FMOD_VECTOR& up)
{
    if (m_FMODSystem != nullptr)
        m_FMODSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up);
}

// Looks for a rigid body on the object and then on each ancestor. A listener on a camera below a
// moving vehicle's body gets 1 (fixed step); with no body up to the root, or no transform, it gets
// 2 (frame). The numbers must match those in AudioListener.cpp, where 0 means undecided.
int AudioManager::GetVelocityUpdateMode(Velta::GameObject& gameObject)
{
    const int kFixed = 1, kDynamic = 2;
    if (gameObject.GetComponentDerivedFrom(kRigidbodyClassID) != nullptr)
        return kFixed;
    Transform* transform = gameObject.QueryComponent<Transform>();
    for (Transform* up = transform != nullptr ? transform->GetParent() : nullptr; up != nullptr; up = up->GetParent())
    {
        Velta::GameObject* owner = up->GetGameObjectPtr();
        if (owner != nullptr && owner->GetComponentDerivedFrom(kRigidbodyClassID) != nullptr)
            return kFixed;
    }
    return kDynamic;
}

// Reacts to a changed device list by moving the output to driver 0. When no driver is left the
// output stays as it is and the kit gets its own result back.
FMOD_RESULT AudioManager::SystemCallback(FMOD::System* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    int drivers = 0;
    FMOD_RESULT result = system->getNumDrivers(&drivers);
    if (result != FMOD_OK || drivers == 0)
        return result;
    result = system->setDriver(0);
    if (result != FMOD_OK)
    {
        char message[256];
        snprintf(message, sizeof(message), "FMOD failed to initialize default device...(%s)", FMOD_ErrorString(result));
        ErrorString(message);
    }
    return result;
}

// Creates a sound with looping off, or returns null with the error kept. The caller's info is
// changed on the way: the suggested type may come back different from what was passed in.
FMOD::Sound* AudioManager::CreateSound(const char* nameOrData, FMOD_CREATESOUNDEXINFO& info, FMOD_MODE mode, bool useHardware)
{
    if (m_FMODSystem == nullptr)
    {
        KeepError(FMOD_ERR_INVALID_HANDLE);
        return nullptr;
    }
    if ((mode & FMOD_CREATESTREAM) != 0)
    {
        // MPEG streams are tried with the system's Audio Queue decoder first. If the kit rejects
        // the format, the second attempt below goes back to its own MPEG decoder.
        if (info.suggestedsoundtype == FMOD_SOUND_TYPE_MPEG)
            info.suggestedsoundtype = FMOD_SOUND_TYPE_AUDIOQUEUE;
        info.audioqueuepolicy = useHardware ? 0u : 1u;
    }
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = m_FMODSystem->createSound(nameOrData, mode, &info, &sound);
    if (result == FMOD_ERR_FORMAT)
    {
        info.suggestedsoundtype = FMOD_SOUND_TYPE_MPEG;
        result = m_FMODSystem->createSound(nameOrData, mode, &info, &sound);
    }
    if (result != FMOD_OK)
    {
        // After a retry this is the error of the second attempt; the format error of the first is
        // not kept.
        KeepError(result);
        return nullptr;
    }
    sound->setMode(FMOD_LOOP_OFF);
    return sound;
}

// Creates a sound whose bytes come from a download through the clip's file callbacks. The download
// travels both as user data and in place of the file name, so it is never read as text here, and
// it must stay alive as long as the kit may call back.
FMOD::Sound* AudioManager::CreateSoundFromDownload(WWW* download, bool threeD, int type, int format, int frequency, int channels, bool stream)
{
    if (m_FMODSystem == nullptr)
    {
        KeepError(FMOD_ERR_INVALID_HANDLE);
        return nullptr;
    }
    FMOD_CREATESOUNDEXINFO info;
    info.decodebuffersize = 16384;
    info.format = static_cast<FMOD_SOUND_FORMAT>(format);
    info.defaultfrequency = frequency;
    info.numchannels = channels;
    info.suggestedsoundtype = static_cast<FMOD_SOUND_TYPE>(type);
    info.userdata = download;
    info.useropen = &AudioClip::StreamOpenCallback;
    info.userclose = &AudioClip::StreamFileCloseCallback;
    info.userread = &AudioClip::StreamFileReadCallback;
    info.userseek = &AudioClip::StreamFileSeekCallback;
    FMOD_MODE mode = (threeD ? FMOD_3D : FMOD_2D) | FMOD_SOFTWARE | (stream ? FMOD_CREATESTREAM : FMOD_CREATESAMPLE);
    mode |= type == FMOD_SOUND_TYPE_MPEG ? 0x4008002u : 0x6000002u;
    // Raw data has no header, so the kit depends on the format, frequency and channel count filled
    // in above.
    if (type == FMOD_SOUND_TYPE_RAW)
        mode |= FMOD_OPENRAW;
    FMOD::Sound* sound = nullptr;
    const FMOD_RESULT result = m_FMODSystem->createSound(reinterpret_cast<const char*>(download), mode, &info, &sound);
    if (result != FMOD_OK)
    {
        KeepError(result);
        return nullptr;
    }
    return sound;
}

// Lets the kit pick a free channel. With paused set, the caller can adjust the channel before it
// is heard. Null means failure, but without a system no error is kept, unlike in CreateSound.
FMOD::Channel* AudioManager::PlaySound(FMOD::Sound* sound, bool paused)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    FMOD::Channel* channel = nullptr;
    const FMOD_RESULT result = m_FMODSystem->playSound(FMOD_CHANNEL_FREE, sound, paused, &channel);
    if (result != FMOD_OK)
    {
        KeepError(result);
        return nullptr;
    }
    return channel;
}
