// The audio controller inside the script runtime, over player-loop frames on a virtual clock: the
// audio kit renders into a buffer that nothing advances, so a clip that started plays until a
// test stops it; the music clips come from a resource table of the test's own, the random draws
// from a seeded generator, the shakes from accelerometer samples, the library requests from the
// music-library kit behind the phone player's plug-in entry points.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>
#include "Kits/Audio/AudioKit.h"
#include "PlatformDependent/iPhonePlayer/NativePlugins.h"
#include "Kits/Services/MusicLibraryKit.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/iPhoneInputImpl.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScriptingRandom.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
const double kFrame = 1.0 / 60.0;
std::vector<int> g_Clips;
double g_AccelerationTime = 1.0;

// static AudioClip AudioNative.MakeClip(string name): one second of a constant level, mono
MonoObject* AudioNative_MakeClip(MonoString* name)
{
    const uint32_t frames = 8000;
    std::vector<UInt8> wav;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            wav.push_back((UInt8)(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        wav.push_back((UInt8)v);
        wav.push_back((UInt8)(v >> 8));
    };
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    u32(36 + frames * 2);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    u32(frames * 2);
    for (uint32_t f = 0; f < frames; f++)
        u16(8192);
    AudioClip* clip = static_cast<AudioClip*>(ProduceObject(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    g_Clips.push_back(clip->GetInstanceID());
    clip->SetName(ScriptingStringToCpp(name).c_str());
    clip->SetAudioData(wav.data(), wav.size(), AudioClip::kDecompressOnLoad, false);
    clip->Reload();
    return ObjectToScriptingObject(clip);
}

void AudioNative_Seed(uint32_t seed) { SetScriptingRandomSeedForTests(seed); }

void AudioNative_SetAcceleration(float x, float y, float z)
{
    g_AccelerationTime += kFrame;
    ClearAcceleration();
    AddAccelerometerSample(x, y, z, g_AccelerationTime);
}

void RegisterNatives()
{
    RegisterNativePluginEntryPoints();
    mono_add_internal_call("BindingTests.AudioNative::MakeClip", reinterpret_cast<const void*>(&AudioNative_MakeClip));
    mono_add_internal_call("BindingTests.AudioNative::AddResource", reinterpret_cast<const void*>(&AddTestResource));
    mono_add_internal_call("BindingTests.AudioNative::Seed", reinterpret_cast<const void*>(&AudioNative_Seed));
    mono_add_internal_call("BindingTests.AudioNative::SetAcceleration", reinterpret_cast<const void*>(&AudioNative_SetAcceleration));
}
BindingTestNatives g_Natives(&RegisterNatives);

std::string Text(const char* fixture, const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod(fixture, method, arguments)) << method;
    MonoObject* result = LastManagedResult();
    return result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "<none>";
}

void Call(const char* method, void** arguments = nullptr)
{
    EXPECT_EQ("", RunManagedMethod("AudioControllerTests", method, arguments)) << method;
}

void CallWith(const char* method, int value)
{
    void* arguments[] = {&value};
    Call(method, arguments);
}

void CallWith(const char* method, float value)
{
    void* arguments[] = {&value};
    Call(method, arguments);
}

void SetBusy(bool busy)
{
    void* arguments[] = {&busy};
    Call("SetBusy", arguments);
}

std::string State() { return Text("AudioControllerTests", "State"); }

class AudioControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        PlayerPrefs::Reload(folder.path + "/prefs");
        FMOD::KitSettings settings;
        settings.defaultOutput = FMOD_OUTPUTTYPE_BUFFER;
        settings.defaultSampleRate = 22050;
        FMOD::SetKitSettings(settings);
        audio = static_cast<AudioManager*>(ProduceObject(AudioManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kAudioManagerSlot, audio);
        audio->AwakeAfterLoad(0);
        ASSERT_NE(nullptr, audio->GetFMODSystem());
        resources =
            static_cast<ResourceManager*>(ProduceObject(ResourceManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kResourceManagerSlot, resources);
        SetPlayerPlatformCode(kPhonePlayerPlatformCode);
        SetMusicLibrary(&music);
        ResetNativePluginSession();
    }

    void TearDown() override
    {
        Call("Clear");
        // Destroyed objects go at the end of a frame.
        clock.Frame(kFrame);
        EXPECT_EQ(std::vector<std::string>(), music.TakeRequestLog());
        SetMusicLibrary(nullptr);
        SetDeviceModel("iPhone3,1");
        SetManagerInContext(kResourceManagerSlot, nullptr);
        DestroySingleObject(resources);
        for (int id : g_Clips)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroySingleObject(object);
        g_Clips.clear();
        SetManagerInContext(kAudioManagerSlot, nullptr);
        DestroySingleObject(audio);
        FMOD::SetKitSettings(FMOD::KitSettings());
        PlayerPrefs::Reload();
    }

    void Start(int seed, float storedMusic, float musicSetting = 1)
    {
        void* arguments[] = {&seed, &storedMusic, &musicSetting};
        Call("Start", arguments);
        clock.Frame(kFrame);
        elapsed = 0;
    }

    // Frames until that many seconds passed since the first frame of the controller.
    void RunUntil(double seconds)
    {
        while (elapsed + kFrame / 2 < seconds)
        {
            clock.Frame(kFrame);
            elapsed += kFrame;
        }
    }

    void Shake(float x, float y, float z)
    {
        void* arguments[] = {&x, &y, &z};
        EXPECT_EQ("", RunManagedMethod("AudioNative", "SetAcceleration", arguments));
    }

    HostTest::TempFolder folder;
    MusicLibraryKit::Simulator music{folder.path + "/MusicLibrary"};
    AudioManager* audio = nullptr;
    ResourceManager* resources = nullptr;
    ScriptFrameClock clock;
    double elapsed = 0;
};

TEST_F(AudioControllerTest, FieldsDefaultsAndTheLowPassStep) { EXPECT_MANAGED_PASS("AudioControllerTests", "FieldsAndDefaults"); }

TEST_F(AudioControllerTest, SoundEventsFollowTheirTableAndTheGate)
{
    EXPECT_MANAGED_PASS("AudioControllerTests", "SoundEventsFollowTheTable");
    EXPECT_MANAGED_PASS("AudioControllerTests", "DeferredLoopStartsWhenTheValueDrops");
}

// The first clip: the change stops the source, loads clip 1 at 0.3 s, plays it at 0.6 s and
// ends at 0.9 s; the saved music setting 2 and the singled-out generation start nothing.
TEST_F(AudioControllerTest, TheStartPlaysClipOneUnlessTheMusicIsOffOrTheDeviceIsSingledOut)
{
    // The game's music setting as the launch fills it from the saved one on that device.
    struct Row
    {
        const char* what;
        float storedMusic;
        const char* device;
        float musicSetting;
        bool plays;
    };
    for (const Row& row : {Row{"saved music on", 1, "iPhone3,1", 1, true}, Row{"nothing saved", 0, "iPhone3,1", 1, true},
                           Row{"a damaged saved value reads as 0", -1, "iPhone3,1", 1, true},
                           Row{"saved music off", 2, "iPhone3,1", 2, false}, Row{"singled-out generation", 1, "iPhone4,1", 2, false}})
    {
        SCOPED_TRACE(row.what);
        SetDeviceModel(row.device);
        Start(1, row.storedMusic, row.musicSetting);
        EXPECT_EQ(0u, State().find("name=PersistentAudio "));
        if (row.plays)
        {
            RunUntil(0.25);
            EXPECT_NE(std::string::npos, State().find("busy=1 lock=0 clip=none playing=0 volume=0.2 number=1"));
            RunUntil(0.35);
            EXPECT_NE(std::string::npos, State().find("busy=1 lock=0 clip=Music1 playing=0 volume=0.2 number=1"));
            RunUntil(0.65);
            EXPECT_NE(std::string::npos, State().find("busy=1 lock=0 clip=Music1 playing=1"));
            RunUntil(0.95);
            EXPECT_NE(std::string::npos, State().find("busy=0 lock=0 clip=Music1 playing=1"));
        }
        else
        {
            RunUntil(2.0);
            EXPECT_NE(std::string::npos, State().find("busy=0 lock=0 clip=none playing=0 volume=0.2"));
        }
        Call("Clear");
        clock.Frame(kFrame);
    }
}

// The clip that ends is followed by the drawn number; a draw that repeats the clip's number is
// drawn once more, and the second draw stands.
TEST_F(AudioControllerTest, AClipChangeDrawsTheNextNumberAndRedrawsARepeatOnce)
{
    Start(7, 1);
    RunUntil(2.0);
    for (bool repeat : {false, true})
    {
        SCOPED_TRACE(repeat ? "the first draw repeats" : "a new number");
        int seed = repeat ? 11 : 12;
        int count = 2;
        void* arguments[] = {&seed, &count};
        const std::string draws = Text("AudioControllerTests", "Draws", arguments);
        const int first = std::stoi(draws), second = std::stoi(draws.substr(draws.find(' ') + 1));
        const int playing = repeat ? first : first % 10 + 1;
        CallWith("SetClipNumber", playing);
        Call("StopMusic");
        const double at = elapsed;
        RunUntil(at + 0.35);
        EXPECT_NE(std::string::npos, State().find("busy=1 lock=0 clip=Music" + std::to_string(playing) + " playing=0"));
        RunUntil(at + 0.95);
        EXPECT_NE(std::string::npos, State().find("busy=0 lock=0 clip=Music" + std::to_string(playing) +
                                                  " playing=1 volume=0.2 number=" + std::to_string(repeat ? second : first)))
            << draws;
        EXPECT_GE(first, 1);
        EXPECT_LE(first, 10);
    }
}

// A shake needs all three high-passed components at 0.7 or more. With the game's music it starts a
// change and blocks shakes until 1 s after the next number was drawn (0.9 s + 1 s).
TEST_F(AudioControllerTest, AShakeSkipsTheGameTrackAndTheNextShakeWaitsForTheDraw)
{
    Start(3, 1);
    RunUntil(2.0);
    // Two components high are no shake.
    Shake(1, 1, 0);
    RunUntil(elapsed + kFrame);
    EXPECT_NE(std::string::npos, State().find("busy=0 lock=0"));
    Shake(0, 0, 0);
    RunUntil(elapsed + 1.0);
    Shake(1, 1, 1);
    RunUntil(elapsed + kFrame);
    const double shook = elapsed;
    EXPECT_NE(std::string::npos, State().find("busy=1 lock=1")) << State();
    RunUntil(shook + 1.5);
    Shake(-1, -1, -1);
    RunUntil(elapsed + kFrame);
    EXPECT_NE(std::string::npos, State().find("busy=0 lock=1")) << "blocked until 1 s after the draw";
    RunUntil(shook + 2.0);
    EXPECT_NE(std::string::npos, State().find("busy=0 lock=0"));
    Shake(1, 1, 1);
    RunUntil(elapsed + kFrame);
    EXPECT_NE(std::string::npos, State().find("busy=1 lock=1")) << State();
}

// Music off ignores shakes and never advances; the device library's mode skips its item, plays
// on by itself and takes the next shake a second after the skip.
TEST_F(AudioControllerTest, WithTheMusicOffNothingAdvancesAndTheLibraryModeSkipsItsItem)
{
    Start(3, 1);
    RunUntil(2.0);
    CallWith("SetMusicSetting", 2.0f);
    Call("StopMusic");
    Shake(1, 1, 1);
    RunUntil(elapsed + 2.0);
    EXPECT_NE(std::string::npos, State().find("busy=0 lock=0 clip=Music1 playing=0")) << State();

    CallWith("SetMusicSetting", 3.0f);
    Shake(-1, -1, -1);
    RunUntil(elapsed + kFrame);
    const double shook = elapsed;
    EXPECT_NE(std::string::npos, State().find("busy=0 lock=1 clip=Music1 playing=0")) << State();
    EXPECT_EQ(std::vector<std::string>{"SkipToNextItem"}, music.TakeRequestLog());
    RunUntil(shook + 0.95);
    EXPECT_NE(std::string::npos, State().find("lock=1"));
    RunUntil(shook + 1.05);
    EXPECT_NE(std::string::npos, State().find("busy=0 lock=0 clip=Music1 playing=0")) << "released a second after the skip";
    Shake(1, 1, 1);
    RunUntil(elapsed + kFrame);
    EXPECT_EQ(std::vector<std::string>{"SkipToNextItem"}, music.TakeRequestLog()) << "a second shake skips again";
}

// The music commands: play and stop go to the library in its mode, to the music source
// otherwise, and wait for no change; clicks only with sounds on; the picker after 3 s.
TEST_F(AudioControllerTest, MusicCommandsPlayStopClickAndPick)
{
    Start(3, 1);
    RunUntil(2.0);
    CallWith("Command", 2);
    EXPECT_NE(std::string::npos, State().find("clip=Music1 playing=0"));
    EXPECT_EQ(std::vector<std::string>{"Pause"}, music.TakeRequestLog());
    CallWith("CommandByMessage", 1);
    EXPECT_NE(std::string::npos, State().find("clip=Music1 playing=1"));
    EXPECT_EQ(std::vector<std::string>(), music.TakeRequestLog());

    CallWith("SetMusicSetting", 3.0f);
    CallWith("CommandByMessage", 1);
    CallWith("Command", 0);
    EXPECT_EQ((std::vector<std::string>{"Play", "SkipToNextItem"}), music.TakeRequestLog());
    RunUntil(elapsed + 1.1);
    // While a change runs, play and stop do nothing.
    SetBusy(true);
    CallWith("Command", 2);
    CallWith("Command", 1);
    EXPECT_EQ(std::vector<std::string>(), music.TakeRequestLog());
    EXPECT_NE(std::string::npos, State().find("playing=1"));
    SetBusy(false);

    for (int command : {3, 4, 5})
        CallWith("Command", command);
    EXPECT_EQ("uiClip3,uiClip4,uiClip5", Text("AudioControllerTests", "Shots"));
    CallWith("SetSoundSetting", 2.0f);
    for (int command : {3, 4, 5})
        CallWith("CommandByMessage", command);
    EXPECT_EQ("", Text("AudioControllerTests", "Shots"));

    CallWith("Command", 6);
    const double asked = elapsed;
    RunUntil(asked + 2.95);
    EXPECT_EQ(std::vector<std::string>(), music.TakeRequestLog());
    RunUntil(asked + 3.05);
    EXPECT_EQ(std::vector<std::string>{"ShowMediaPicker"}, music.TakeRequestLog());
}

// The fixed clip replaces the music at 0.3 s, louder, and plays at 0.6 s; a change that runs on
// makes it wait 2 s, and 2 s more, and give up.
TEST_F(AudioControllerTest, TheFixedClipWaitsForARunningChangeAndGivesUpAfterFourSeconds)
{
    Start(3, 1);
    RunUntil(2.0);
    Call("PlayFixedClip");
    double asked = elapsed;
    RunUntil(asked + 0.35);
    EXPECT_NE(std::string::npos, State().find("busy=1 lock=0 clip=MusicFixed playing=0 volume=0.3")) << State();
    RunUntil(asked + 0.65);
    EXPECT_NE(std::string::npos, State().find("clip=MusicFixed playing=1"));
    RunUntil(asked + 0.95);
    EXPECT_NE(std::string::npos, State().find("busy=0 lock=0 clip=MusicFixed playing=1"));

    // A change that ends within the first 2 s lets the fixed clip follow.
    SetBusy(true);
    Call("PlayFixedClip");
    asked = elapsed;
    RunUntil(asked + 1.0);
    SetBusy(false);
    RunUntil(asked + 2.4);
    EXPECT_NE(std::string::npos, State().find("busy=1 lock=0 clip=MusicFixed playing=0")) << State();
    RunUntil(asked + 3.0);
    EXPECT_NE(std::string::npos, State().find("busy=0 lock=0 clip=MusicFixed playing=1")) << State();

    // A change that runs on: nothing after 4 s.
    SetBusy(true);
    Call("PlayFixedClip");
    asked = elapsed;
    RunUntil(asked + 4.5);
    EXPECT_NE(std::string::npos, State().find("busy=1 lock=0 clip=MusicFixed playing=1")) << State();
    SetBusy(false);
}

// The copy a later scene brings goes in its first frame; the persistent object plays on.
TEST_F(AudioControllerTest, ASecondAudioObjectRemovesItselfAndTheFirstPlaysOn)
{
    Start(3, 1);
    RunUntil(2.0);
    Call("AddSceneCopy");
    RunUntil(elapsed + 2 * kFrame);
    EXPECT_EQ("persistent=1 copies=0", Text("AudioControllerTests", "AudioObjects"));
    EXPECT_NE(std::string::npos, State().find("name=PersistentAudio busy=0 lock=0 clip=Music1 playing=1 volume=0.2"));
}

// A number with no clip leaves the music source without one until the next change.
TEST_F(AudioControllerTest, AnUnknownClipLeavesTheMusicSourceWithoutAClip)
{
    Start(3, 1);
    RunUntil(2.0);
    CallWith("SetClipNumber", 11);
    Call("StopMusic");
    const double at = elapsed;
    RunUntil(at + 0.35);
    EXPECT_NE(std::string::npos, State().find("busy=1 lock=0 clip=none playing=0"));
    RunUntil(at + 0.85);
    EXPECT_NE(std::string::npos, State().find("busy=1 lock=0 clip=none playing=0"));
}
}
