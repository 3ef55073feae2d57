// The manager over the real kit with the render-to-buffer output. The kit's call hook records
// every System call by name and fails the one a case names, standing in for a failing device.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// One logged message, with the mode bits and the instance it was logged for.
struct Report { std::string message; uint32_t mode; int32_t instanceID; };
struct Recorder
{
    std::vector<std::string> calls;
    // The name of the kit call that is to fail. While it matches no call, all of them are allowed
    // through.
    std::string failCall;
    FMOD_RESULT failWith = FMOD_ERR_OUTPUT_INIT;
    std::vector<Report> reports;
};
// The hooks are plain functions with no pointer to the fixture, so what they record has to be
// global. SetUp replaces it, which keeps one test's calls out of the next.
Recorder g_Rec;

FMOD_RESULT RecordCall(const char* call)
{
    // The call is recorded before its result is chosen, so a failing call is in the list too. The
    // start-up test relies on finding it there as the last entry.
    g_Rec.calls.push_back(call);
    return g_Rec.failCall == call ? g_Rec.failWith : FMOD_OK;
}
// Only listens: the text and the other arguments that the hook could rewrite are left as they are.
void RecordReport(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, uint32_t mode, int32_t instanceID)
{
    g_Rec.reports.push_back(Report{ message, mode, instanceID });
}

// Builds a manager that has not started its sound system, so that each test can choose settings
// first and then start it with AwakeAfterLoad or InitFMOD.
class AudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        g_Rec = Recorder();
        settings.defaultOutput = FMOD_OUTPUTTYPE_BUFFER;
        settings.callHook = RecordCall;
        // The settings must be in place before a system is created, as the hook also has to see
        // System_Create.
        FMOD::SetKitSettings(settings);
        SetLogReportRewriteHook(&RecordReport);
        manager = ObjectCast<AudioManager>(ProduceObject(11, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, manager);
        // Makes this manager the one that GetAudioManagerPtr returns.
        SetManagerInContext(kAudioManagerSlot, manager);
    }
    void TearDown() override
    {
        // The sources go first, while the manager they may be linked into still exists. The slot
        // is emptied before the manager is destroyed, so that it does not point at a dead object.
        for (Object* object : owned)
            DestroySingleObject(object);
        SetManagerInContext(kAudioManagerSlot, nullptr);
        if (manager != nullptr)
            DestroySingleObject(manager);
        SetLogReportRewriteHook(nullptr);
        // Puts the kit's own defaults back, which also removes the call hook for tests that
        // follow.
        FMOD::SetKitSettings(FMOD::KitSettings());
    }
    // Changes two values in the kept settings and hands over the whole set again, so the output
    // type and the call hook stay. Call it before the InitFMOD that is meant to see the new
    // driver.
    void Configure(FMOD_SPEAKERMODE driverMode, int drivers = 1)
    {
        settings.bufferDriverSpeakerMode = driverMode;
        settings.bufferDriverCount = drivers;
        FMOD::SetKitSettings(settings);
    }
    bool Called(const std::string& call) const
    {
        for (const std::string& c : g_Rec.calls)
            if (c == call)
                return true;
        return false;
    }
    AudioSource* NewSource()
    {
        AudioSource* source = ObjectCast<AudioSource>(ProduceObject(82, 0, kMemBaseObject, kCreateObjectDefault));
        owned.push_back(source);
        return source;
    }
    // A paused channel of a mono sound of ones, n frames long.
    FMOD::Channel* PausedTone(unsigned frames)
    {
        std::vector<float> ones(frames, 1.0f);
        FMOD_CREATESOUNDEXINFO info;
        // The length is in bytes, not frames: 4 frames of one float channel are 16. The raw data
        // has no header, so the rate, channels and format must be given here as well.
        info.length = frames * sizeof(float);
        info.numchannels = 1;
        info.defaultfrequency = 44100;
        info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        FMOD::Sound* sound = manager->CreateSound(reinterpret_cast<const char*>(ones.data()), info, FMOD_OPENMEMORY | FMOD_OPENRAW, false);
        EXPECT_NE(nullptr, sound);
        // Starts paused, so a caller can set the pan or schedule the channel before any frame is
        // mixed.
        return manager->PlaySound(sound, true);
    }
    std::vector<float> Render(unsigned frames)
    {
        // Two interleaved floats per frame: frame n has its left sample at 2n and its right one at
        // 2n + 1.
        std::vector<float> out(frames * 2);
        EXPECT_EQ(FMOD_OK, manager->GetFMODSystem()->mixToBuffer(out.data(), frames));
        return out;
    }

    FMOD::KitSettings settings;
    AudioManager* manager = nullptr;
    std::vector<Object*> owned;
};
}

TEST_F(AudioManagerTest, ClassAndDefaults)
{
    EXPECT_STREQ("AudioManager", ClassIDToString(11));
    EXPECT_EQ(6, GetSuperClassID(11));
    EXPECT_EQ(manager, GetAudioManagerPtr());
    // Converting to the interface first compares the address of the same base part, which need not
    // be the address of the whole object.
    EXPECT_EQ(static_cast<AudioManagerInterface*>(manager), &GetAudioManagerInterface());
    EXPECT_EQ(1.0f, manager->GetVolume());
    EXPECT_EQ(347.0f, manager->GetSpeedOfSound());
    EXPECT_EQ(2, manager->GetSpeakerMode());
    EXPECT_EQ(0, manager->GetDSPBufferSize());
    // There is no sound system until the manager is awakened or InitFMOD is called.
    EXPECT_EQ(nullptr, manager->GetFMODSystem());
}

TEST_F(AudioManagerTest, WritesAndReadsItsSixFieldsByteForByte)
{
    // Six little-endian fields of four bytes each. The third, 00 80 ad 43, is 0x43AD8000, the
    // speed of sound of 347.
    const std::vector<UInt8> defaults = {
        0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x80, 0xad, 0x43,
        0x00, 0x00, 0x80, 0x3f, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 };
    EXPECT_EQ(defaults, WriteObjectBytes(*manager));
    // 0.5, 2.0, 340.0, 0.25, mode 5, 1024.
    const std::vector<UInt8> loaded = {
        0x00, 0x00, 0x00, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0xaa, 0x43,
        0x00, 0x00, 0x80, 0x3e, 0x05, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00 };
    EXPECT_EQ(24u, ReadObjectBytes(*manager, loaded));
    EXPECT_EQ(0.5f, manager->GetVolume());
    EXPECT_EQ(2.0f, manager->GetRolloffScale());
    EXPECT_EQ(340.0f, manager->GetSpeedOfSound());
    EXPECT_EQ(0.25f, manager->GetDopplerFactor());
    EXPECT_EQ(5, manager->GetSpeakerMode());
    EXPECT_EQ(1024, manager->GetDSPBufferSize());

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, manager, (SInt32)sizeof(AudioManager));
    manager->VirtualTransferTypeTree(transfer);
    // These names belong to the stored format and are not uniform: three are written as labels
    // with spaces. Changing one to match its neighbours would change the type tree.
    const char* names[] = { "m_Volume", "Rolloff Scale", "m_SpeedOfSound", "Doppler Factor", "Default Speaker Mode", "m_DSPBufferSize" };
    const char* types[] = { "float", "float", "float", "float", "SInt32", "int" };
    ASSERT_EQ(6u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(names[i], child.m_Name);
        EXPECT_EQ(types[i], child.m_Type);
        // Only the first field, m_Volume, carries a flag.
        EXPECT_EQ(i == 0 ? 2048u : 0u, child.m_MetaFlag) << names[i];
        i++;
    }
}

TEST_F(AudioManagerTest, StartUpRunsItsStepsInOrder)
{
    // This size returns below as the kit's buffer length, with four buffers.
    manager->SetDSPBufferSize(1024);
    manager->AwakeAfterLoad(0);
    // The speaker mode and buffer size come before System::init, since FMOD takes them only from a
    // system that is not yet initialised. The master group is fetched twice: once to set up the
    // groups, and once at the end, with set3DSettings, in the part that a second awakening
    // repeats.
    const std::vector<std::string> expected = {
        "System_Create", "System::getNumDrivers", "System::getDriver", "System::getDriverCaps", "System::setSpeakerMode",
        "System::setDSPBufferSize", "System::init", "System::setStreamBufferSize", "System::setCallback",
        "System::set3DRolloffCallback", "System::getMasterChannelGroup", "System::createChannelGroup",
        "System::getDSPBufferSize", "System::getSoftwareFormat", "System::getMasterChannelGroup", "System::set3DSettings" };
    EXPECT_EQ(expected, g_Rec.calls);
    EXPECT_TRUE(g_Rec.reports.empty());
    unsigned length = 0, streamBytes = 0;
    int buffers = 0;
    FMOD_TIMEUNIT unit;
    ASSERT_EQ(FMOD_OK, manager->GetFMODSystem()->getDSPBufferSize(&length, &buffers));
    EXPECT_EQ(1024u, length);
    EXPECT_EQ(4, buffers);
    ASSERT_EQ(FMOD_OK, manager->GetFMODSystem()->getStreamBufferSize(&streamBytes, &unit));
    EXPECT_EQ(64000u, streamBytes);
    EXPECT_EQ(FMOD_TIMEUNIT_RAWBYTES, unit);
    ASSERT_NE(nullptr, manager->GetScriptBuffers());
    EXPECT_EQ(4096u, manager->GetScriptBuffers()->GetPCMCapacity());
    EXPECT_EQ(1024u * 6u, manager->GetScriptBuffers()->GetFilterCapacity());
    // 100 virtual channels: the 101st start steals the first.
    std::vector<FMOD::Channel*> channels;
    // The tones are only four frames long, but being paused they do not run out, so all hundred
    // channels remain taken.
    for (int n = 0; n < 100; n++)
        channels.push_back(PausedTone(4));
    EXPECT_EQ(channels.end(), std::find(channels.begin(), channels.end(), nullptr));
    int playing = 0;
    manager->GetFMODSystem()->getChannelsPlaying(&playing);
    EXPECT_EQ(100, playing);
    PausedTone(4);
    bool paused = false;
    // The handle of the stolen channel has become invalid, while the new tone has taken its place.
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, channels[0]->getPaused(&paused));
}

TEST_F(AudioManagerTest, EachFailingStepLogsItsTextThenTheKitsAndEndsStartUp)
{
    ExpectReport expected0("FMOD failed to initialize ... Error initializing output device.");
    ExpectReport expected1("FMOD failed to getting number of drivers fails ... Error initializing output device.");
    ExpectReport expected2("FMOD failed to get driver capabilities ... Error initializing output device.");
    ExpectReport expected3("FMOD failed to set speaker mode ... Error initializing output device.");
    ExpectReport expected4("FMOD failed to set DSP Buffer size ... Error initializing output device.");
    ExpectReport expected5("FMOD failed to setup system callbacks ... Error initializing output device.");
    ExpectReport expected6("FMOD failed to setup channel callbacks ... Error initializing output device.");
    ExpectReport expected7("FMOD failed to setup channel groups ... Error initializing output device.");
    // Eleven calls share eight texts, so the text alone does not always tell which step failed.
    // Only setSpeakerMode is a warning: start-up goes on after it, and ends after the others.
    struct Case { const char* call; const char* message; bool warning; } cases[] = {
        { "System_Create", "FMOD failed to initialize ... ", false },
        { "System::getNumDrivers", "FMOD failed to getting number of drivers fails ... ", false },
        { "System::getDriverCaps", "FMOD failed to get driver capabilities ... ", false },
        { "System::setSpeakerMode", "FMOD failed to set speaker mode ... ", true },
        { "System::setDSPBufferSize", "FMOD failed to set DSP Buffer size ... ", false },
        { "System::init", "FMOD failed to initialize ... ", false },
        { "System::setStreamBufferSize", "FMOD failed to initialize ... ", false },
        { "System::setCallback", "FMOD failed to setup system callbacks ... ", false },
        { "System::set3DRolloffCallback", "FMOD failed to setup channel callbacks ... ", false },
        { "System::getMasterChannelGroup", "FMOD failed to setup channel groups ... ", false },
        { "System::createChannelGroup", "FMOD failed to setup channel groups ... ", false },
    };
    for (const Case& c : cases)
    {
        // A new manager for each row, because a system that has once been created stays and would
        // not pass through System_Create again.
        AudioManager* fresh = ObjectCast<AudioManager>(ProduceObject(11, 0, kMemBaseObject, kCreateObjectDefault));
        fresh->SetDSPBufferSize(512);
        g_Rec.calls.clear();
        g_Rec.reports.clear();
        g_Rec.failCall = c.call;
        // The expected result is simply c.warning: InitFMOD succeeds despite a refused speaker
        // mode and fails in the other rows.
        EXPECT_EQ(!c.warning ? false : true, fresh->InitFMOD()) << c.call;
        ASSERT_EQ(1u, g_Rec.reports.size()) << c.call;
        EXPECT_EQ(std::string(c.message) + FMOD_ErrorString(FMOD_ERR_OUTPUT_INIT), g_Rec.reports[0].message);
        EXPECT_EQ(c.warning ? 0x200u : 0x1u, g_Rec.reports[0].mode) << c.call;
        EXPECT_EQ(0, g_Rec.reports[0].instanceID);
        EXPECT_EQ(FMOD_ErrorString(FMOD_ERR_OUTPUT_INIT), fresh->GetLastError());
        // This holds for the warning row as well, so the later steps that succeed do not clear the
        // stored error.
        EXPECT_EQ(FMOD_ERR_OUTPUT_INIT, fresh->GetLastErrorCode());
        if (!c.warning)
        {
            // The failing call must be the last one recorded. The warning row is left out, as more
            // calls follow there.
            EXPECT_EQ(c.call, g_Rec.calls.back()) << "start-up went on after " << c.call;
        }
        // Cleared before the manager is destroyed, so that the failure meant for start-up does not
        // hit calls made while closing.
        g_Rec.failCall.clear();
        DestroySingleObject(fresh);
    }
}

TEST_F(AudioManagerTest, NoDriverGivesTheNoSoundOutputAndStartUpGoesOn)
{
    ExpectReport expected("FMOD failed to initialize nosound device... Error initializing output device.");
    // Zero drivers, as on a machine without a sound device.
    Configure(FMOD_SPEAKERMODE_STEREO, 0);
    manager->AwakeAfterLoad(0);
    EXPECT_TRUE(Called("System::setOutput"));
    EXPECT_TRUE(g_Rec.reports.empty());
    FMOD_OUTPUTTYPE output;
    ASSERT_EQ(FMOD_OK, manager->GetFMODSystem()->getOutput(&output));
    EXPECT_EQ(FMOD_OUTPUTTYPE_NOSOUND, output);
    EXPECT_NE(nullptr, manager->GetMasterGroup());

    // The fixture's manager already has a running system, so the failing fallback needs a manager
    // that has not started yet.
    AudioManager* failing = ObjectCast<AudioManager>(ProduceObject(11, 0, kMemBaseObject, kCreateObjectDefault));
    g_Rec.reports.clear();
    g_Rec.failCall = "System::setOutput";
    EXPECT_FALSE(failing->InitFMOD());
    ASSERT_EQ(1u, g_Rec.reports.size());
    EXPECT_EQ(std::string("FMOD failed to initialize nosound device... ") + FMOD_ErrorString(FMOD_ERR_OUTPUT_INIT), g_Rec.reports[0].message);
    g_Rec.failCall.clear();
    DestroySingleObject(failing);
}

TEST_F(AudioManagerTest, TheDriverLowersTheSpeakerModeButNeverRaisesIt)
{
    // 6 on a stereo driver comes down to 2, and 2 on a 7.1 driver stays 2. Mode 7 is kept although
    // its number is above the driver's, so a plain minimum would be wrong. 99 ends as 2.
    struct Case { int requested; FMOD_SPEAKERMODE driver; int active; } cases[] = {
        { 6, FMOD_SPEAKERMODE_STEREO, 2 }, { 7, FMOD_SPEAKERMODE_STEREO, 7 }, { 2, FMOD_SPEAKERMODE_7POINT1, 2 },
        { 99, FMOD_SPEAKERMODE_STEREO, 2 },
    };
    for (const Case& c : cases)
    {
        Configure(c.driver);
        AudioManager* fresh = ObjectCast<AudioManager>(ProduceObject(11, 0, kMemBaseObject, kCreateObjectDefault));
        fresh->SetSpeakerMode(c.requested);
        ASSERT_TRUE(fresh->InitFMOD());
        FMOD_SPEAKERMODE mode;
        ASSERT_EQ(FMOD_OK, fresh->GetFMODSystem()->getSpeakerMode(&mode));
        EXPECT_EQ(c.active, mode) << c.requested;
        // Reports what the driver offers, whatever mode was requested or became active.
        EXPECT_EQ(c.driver, fresh->GetSpeakerModeCaps());
        DestroySingleObject(fresh);
    }
}

TEST_F(AudioManagerTest, BadLoadedSettingsStartWithAcceptedValuesOrFailWithTheTexts)
{
    ExpectReport expected0("FMOD failed to set speaker mode ... An invalid parameter was passed to this function.");
    ExpectReport expected1("FMOD failed to set DSP Buffer size ... An invalid parameter was passed to this function.");
    manager->SetVolume(std::numeric_limits<float>::quiet_NaN());
    // The refused mode is only a warning, so start-up reaches the refused buffer size, which ends
    // it. That gives two reports in this order; the NaN volume adds none.
    manager->SetSpeakerMode(-3);
    manager->SetDSPBufferSize(0x7fffffff);
    manager->AwakeAfterLoad(0);
    ASSERT_EQ(2u, g_Rec.reports.size());
    EXPECT_EQ(std::string("FMOD failed to set speaker mode ... ") + FMOD_ErrorString(FMOD_ERR_INVALID_PARAM), g_Rec.reports[0].message);
    EXPECT_EQ(std::string("FMOD failed to set DSP Buffer size ... ") + FMOD_ErrorString(FMOD_ERR_INVALID_PARAM), g_Rec.reports[1].message);
    // The system object stays; a second awakening only runs its late steps (which fail quietly).
    g_Rec.reports.clear();
    manager->SetDSPBufferSize(0);
    manager->SetVolume(-1.0f);
    manager->AwakeAfterLoad(0);
    EXPECT_NE(nullptr, manager->GetFMODSystem());
}

TEST_F(AudioManagerTest, ASecondAwakeningOnlyAppliesVolumeAndThreeDSettings)
{
    manager->AwakeAfterLoad(0);
    // Forgets the calls of the first start, so the list below holds those of the second awakening
    // alone.
    g_Rec.calls.clear();
    manager->SetVolume(0.5f);
    manager->AwakeAfterLoad(0);
    const std::vector<std::string> expected = { "System::getMasterChannelGroup", "System::set3DSettings" };
    EXPECT_EQ(expected, g_Rec.calls);
    float volume = 0.0f;
    manager->GetMasterGroup()->getVolume(&volume);
    EXPECT_EQ(0.5f, volume);
    // A changed speaker mode re-creates the sound system.
    g_Rec.calls.clear();
    // Differs from the active mode 2, which is what makes this awakening close the system and
    // initialise it again.
    manager->SetSpeakerMode(1);
    manager->AwakeAfterLoad(0);
    EXPECT_TRUE(Called("System::close"));
    EXPECT_TRUE(Called("System::init"));
    EXPECT_EQ(1, manager->GetActiveSpeakerMode());
}

TEST_F(AudioManagerTest, SourcesScheduledInOneFrameStartOnOneClockReading)
{
    manager->AwakeAfterLoad(0);
    // Moves the mixer's clock away from zero, so the start times must be counted from the current
    // reading and not from the beginning.
    Render(1000);
    AudioSource* first = NewSource();
    AudioSource* second = NewSource();
    // Two seconds long, so the first is still sounding when the second starts one second in.
    first->SetMainChannel(PausedTone(44100 * 2));
    second->SetMainChannel(PausedTone(10));
    // Hard right for this one and hard left for the other, so each can be read from its own side
    // of the output.
    second->GetMainChannel()->setPan(1.0f);
    first->GetMainChannel()->setPan(-1.0f);
    // Started and not paused since, as Play leaves them.
    first->SetPausedFlag(false);
    second->SetPausedFlag(false);
    // Scheduling only queues the sources. The manager's Update starts both and moves them to the
    // playing list, so their distance does not depend on the time between these two calls.
    manager->ScheduleSource(*first, 0, 0, 0);
    manager->ScheduleSource(*second, 44100, 0, 0);
    EXPECT_EQ(2u, manager->GetScheduledSources().Size());
    manager->Update();
    EXPECT_TRUE(manager->GetScheduledSources().empty());
    EXPECT_EQ(2u, manager->GetPlayingSources().Size());
    const std::vector<float> out = Render(44100 + 20);
    EXPECT_EQ(1.0f, out[0]);                 // left: the first starts with the next block
    // Index 88199 is the right side of frame 44099, the last one before the second source. The
    // check after it reads frame 44100, so a start one frame early or late fails.
    EXPECT_EQ(0.0f, out[(44100 - 1) * 2 + 1]);
    EXPECT_EQ(1.0f, out[44100 * 2 + 1]);     // right: exactly 44100 frames later
}

TEST_F(AudioManagerTest, PauseMovesOnlyPlayingSourcesAndResumeLinksThemBack)
{
    manager->AwakeAfterLoad(0);
    AudioSource* sources[3] = { NewSource(), NewSource(), NewSource() };
    for (AudioSource* source : sources)
    {
        // The third sound has 4 frames and ends within the 16 rendered below, while the other two
        // still have 3984 left.
        source->SetMainChannel(PausedTone(source == sources[2] ? 4 : 4000));
        source->GetMainChannel()->setPaused(false);
        manager->AddPlayingSource(*source);
    }
    Render(16); // the third one's sound is over
    manager->SetPause(true);
    EXPECT_TRUE(manager->IsPaused());
    // The finished source is not moved, so it is the one left in the playing list.
    EXPECT_EQ(2u, manager->GetPausedSources().Size());
    EXPECT_EQ(1u, manager->GetPlayingSources().Size());
    EXPECT_FALSE(sources[0]->IsPlaying());
    {
        // These sources have no game object: playing them warns and goes on.
        ExpectReport resumed("Can not play a disabled audio source");
        manager->SetPause(false);
    }
    EXPECT_TRUE(manager->GetPausedSources().empty());
    // The two resumed sources join the finished one, which never left the list.
    EXPECT_EQ(3u, manager->GetPlayingSources().Size());
    EXPECT_TRUE(sources[0]->IsPlaying());
    EXPECT_TRUE(sources[1]->IsPlaying());
}

TEST_F(AudioManagerTest, DeviceListChangesSelectDriverZero)
{
    ExpectReport expected("FMOD failed to initialize default device...(Error initializing output device.)");
    manager->AwakeAfterLoad(0);
    FMOD::System* system = manager->GetFMODSystem();
    // Another kind of event is accepted with FMOD_OK. The recorded calls are cleared after it, so
    // the list below belongs to the device change alone.
    EXPECT_EQ(FMOD_OK, AudioManager::SystemCallback(system, static_cast<FMOD_SYSTEM_CALLBACKTYPE>(5), nullptr, nullptr));
    g_Rec.calls.clear();
    EXPECT_EQ(FMOD_OK, AudioManager::SystemCallback(system, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr));
    const std::vector<std::string> selected = { "System::getNumDrivers", "System::setDriver" };
    EXPECT_EQ(selected, g_Rec.calls);
    g_Rec.failCall = "System::setDriver";
    // The callback logs the failure and also hands the kit's code back to its caller.
    EXPECT_EQ(FMOD_ERR_OUTPUT_INIT, AudioManager::SystemCallback(system, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr));
    ASSERT_EQ(1u, g_Rec.reports.size());
    EXPECT_EQ(std::string("FMOD failed to initialize default device...(") + FMOD_ErrorString(FMOD_ERR_OUTPUT_INIT) + ")", g_Rec.reports[0].message);
    EXPECT_EQ(0x1u, g_Rec.reports[0].mode);
    g_Rec.failCall.clear();
    // With no driver left there is nothing to select: the callback returns FMOD_OK and does not
    // call setDriver.
    Configure(FMOD_SPEAKERMODE_STEREO, 0);
    g_Rec.calls.clear();
    EXPECT_EQ(FMOD_OK, AudioManager::SystemCallback(system, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr));
    EXPECT_FALSE(Called("System::setDriver"));
}

TEST_F(AudioManagerTest, CloseKeepsTheSystemAndReloadStartsAgainOnIt)
{
    manager->AwakeAfterLoad(0);
    FMOD::System* system = manager->GetFMODSystem();
    AudioSource* source = NewSource();
    source->SetMainChannel(PausedTone(100));
    manager->AddPlayingSource(*source);
    manager->CloseFMOD();
    // Closing keeps the system object but drops the master group, the script buffers and the
    // playing list, and takes the channel away from the source, whose handle would no longer be
    // valid.
    EXPECT_EQ(system, manager->GetFMODSystem());
    EXPECT_EQ(nullptr, manager->GetMasterGroup());
    EXPECT_EQ(nullptr, manager->GetScriptBuffers());
    EXPECT_EQ(nullptr, source->GetMainChannel());
    EXPECT_TRUE(manager->GetPlayingSources().empty());
    g_Rec.calls.clear();
    manager->ReloadFMOD();
    // The kept system is initialised again, so no second one is created.
    EXPECT_FALSE(Called("System_Create"));
    EXPECT_TRUE(Called("System::init"));
    EXPECT_NE(nullptr, manager->GetMasterGroup());
    // Failed kit wrappers keep the kit's text and code and do not log.
    g_Rec.reports.clear();
    FMOD_CREATESOUNDEXINFO info;
    EXPECT_EQ(nullptr, manager->CreateSound("no-such-clip.ogg", info, FMOD_DEFAULT, false));
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, manager->GetLastErrorCode());
    EXPECT_EQ("File not found.", manager->GetLastError());
    EXPECT_TRUE(g_Rec.reports.empty());
}
