// Script audio filters (Managed/AudioFilterTests.cs) run by the real mixer. Every mix runs on
// a worker thread, so the read callbacks attach to the script runtime as on the kit's own
// mixer thread.
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerScriptComponentServices.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// A mono 16-bit WAV of a steady 0.5 at 44100 Hz.
AudioClip* MakeTone(unsigned frames, bool threeD)
{
    // Builds the whole WAV in memory, little-endian, lowest byte first, so a test needs no asset
    // on disk.
    std::vector<uint8_t> wav;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            wav.push_back((uint8_t)(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        wav.push_back((uint8_t)v);
        wav.push_back((uint8_t)(v >> 8));
    };
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data
    // header, then two bytes per frame. For 44100 frames that is 36 + 88200 = 88236.
    u32(36 + frames * 2);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    // PCM, then one channel. The byte rate and block size below must agree with these: 44100
    // frames of 2 bytes make 88200 bytes a second.
    u16(1);
    u16(1);
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    u32(frames * 2);
    // 16384 of 32768 is exactly 0.5 as a float, which lets the tests compare mixed samples with ==
    // instead of a tolerance.
    for (unsigned f = 0; f < frames; f++)
        u16(16384);
    AudioClip* clip = static_cast<AudioClip*>(ProduceObject(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetAudioData(wav.data(), wav.size(), AudioClip::kDecompressOnLoad, threeD);
    clip->Reload();
    return clip;
}

// Runs a static FilterLog method and unboxes what it returned. A failed call is recorded without
// ending the test, and -1 stands for a missing result, so it can't pass for a real count or
// length.
int ManagedInt(const char* method)
{
    EXPECT_EQ("", RunManagedMethod("FilterLog", method));
    MonoObject* result = LastManagedResult();
    return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
}
// The unboxing cast is unchecked, so the managed method has to return a float; an int would be
// read as float bits.
float ManagedFloat(const char* method)
{
    EXPECT_EQ("", RunManagedMethod("FilterLog", method));
    MonoObject* result = LastManagedResult();
    return result != nullptr ? *static_cast<float*>(mono_object_unbox(result)) : -1.0f;
}
// A missing result reads as false, so here it is the EXPECT on the call that tells a failed call
// from an honest false.
bool ManagedBool(const char* method)
{
    EXPECT_EQ("", RunManagedMethod("FilterLog", method));
    MonoObject* result = LastManagedResult();
    return result != nullptr && *static_cast<bool*>(mono_object_unbox(result));
}

// Gives each test a real AudioManager on a buffer output, which mixes when a test asks for it.
// Tests build objects with MakeObject and AddScript, start sound with PlayTone and pull samples
// with MixOnWorker; the managed FilterLog then tells what the callbacks saw.
class AudioScriptFilters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        SetScriptComponentServices(&GetPlayerScriptComponentServices());
        // The buffer output has to be chosen before the manager is made and awakened, since the
        // FMOD system is expected to exist right after that.
        FMOD::KitSettings settings;
        settings.defaultOutput = FMOD_OUTPUTTYPE_BUFFER;
        FMOD::SetKitSettings(settings);
        m_Manager = static_cast<AudioManager*>(ProduceObject(AudioManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Manager);
        SetManagerInContext(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        ASSERT_NE(nullptr, m_Manager->GetFMODSystem());
        // Starts the managed record afresh, so that GetCalls counts the callbacks of this test
        // alone.
        ASSERT_EQ("", RunManagedMethod("FilterLog", "Clear"));
    }
    void TearDown() override
    {
        // Game objects go first, while the manager and the script services still stand, because
        // their behaviours own units in the mixer. Ids are looked up again rather than pointers
        // kept, so an object that is already gone is skipped.
        for (int id : m_Objects)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroyObjectImmediate(object);
        // Clips and scripts follow once no source or behaviour uses them any more.
        for (int id : m_Owned)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroySingleObject(object);
        // The slot is emptied before the manager is destroyed, so nothing can fetch a dangling
        // manager from it. The default kit settings and null services then keep this setup from
        // leaking into other tests.
        SetManagerInContext(kAudioManagerSlot, nullptr);
        DestroySingleObject(m_Manager);
        FMOD::SetKitSettings(FMOD::KitSettings());
        SetScriptComponentServices(nullptr);
    }

    Velta::GameObject* MakeObject(const char* name, const char* component = nullptr)
    {
        Velta::GameObject* go = CreateGameObject(name, "Transform", component, nullptr);
        m_Objects.push_back(go->GetInstanceID());
        return go;
    }
    // Makes a new MonoScript for each call and leaves it to m_Owned; the behaviour itself goes
    // down with its game object.
    MonoBehaviour* AddScript(Velta::GameObject& go, const char* className)
    {
        MonoScript* script = CreateMonoScriptForClass(FixtureClass(className));
        m_Owned.push_back(script->GetInstanceID());
        std::string error;
        Velta::Component* added = AddComponent(go, MonoBehaviour::GetClassIDStatic(), script, &error);
        EXPECT_NE(nullptr, added) << error;
        return static_cast<MonoBehaviour*>(added);
    }
    // Needs an object that already has an AudioSource. The clip lasts one second and loops, so the
    // level stays at 0.5 however long a test mixes. Each call makes another clip, and all of them
    // are freed in TearDown.
    AudioSource* PlayTone(Velta::GameObject& go, bool threeD = false)
    {
        AudioSource* source = go.QueryComponent<AudioSource>();
        AudioClip* clip = MakeTone(44100, threeD);
        m_Owned.push_back(clip->GetInstanceID());
        source->SetClip(clip);
        source->SetLoop(true);
        source->Play(0);
        m_Manager->Update();
        return source;
    }
    // Mixes on a thread of its own, as the kit's mixer thread does.
    std::vector<float> MixOnWorker(unsigned frames)
    {
        // The buffer holds interleaved stereo, so 1024 frames are 2048 floats. The -9 filling
        // makes a sample the mixer failed to write stand out from silence and from every expected
        // level.
        std::vector<float> out((size_t)frames * 2, -9.0f);
        std::thread mixer([&]() { m_Manager->GetFMODSystem()->mixToBuffer(out.data(), frames); });
        // Joining first means that both the samples and the managed counters are final when the
        // caller looks at them.
        mixer.join();
        return out;
    }
    // Compares exactly, which works because the levels used here (0.5, 0.25, 0.125, 0.375) have
    // exact float values. An empty buffer counts as a match.
    static bool All(const std::vector<float>& out, float value)
    {
        for (float v : out)
            if (v != value)
                return false;
        return true;
    }

    AudioManager* m_Manager = nullptr;
    // Instance ids of game objects, and of the clips and scripts that outlive them until TearDown.
    std::vector<int> m_Objects, m_Owned;
};
}

TEST_F(AudioScriptFilters, AScriptThatLeavesTheBlockPassesItOnAndZerosSilenceTheChainAfterThem)
{
    Velta::GameObject* voice = MakeObject("Voice", "AudioSource");
    AddScript(*voice, "PassFilter");
    PlayTone(*voice);
    const std::vector<float> out = MixOnWorker(1024);
    EXPECT_TRUE(All(out, 0.5f));
    // One stereo block of 1024 frames: 2048 samples, two channels, on the mixer's thread.
    EXPECT_EQ(1, ManagedInt("GetCalls"));
    EXPECT_EQ(2048, ManagedInt("GetLastLength"));
    EXPECT_EQ(2, ManagedInt("GetLastChannels"));
    EXPECT_TRUE(ManagedBool("GetRanOffMain"));

    // A zeroing script added to the source is inserted at once; the listener's pass filter,
    // further down the chain, sees silence.
    Velta::GameObject* ears = MakeObject("Ears", "AudioListener");
    AddScript(*ears, "PassFilter");
    AddScript(*voice, "ZeroFilter");
    EXPECT_TRUE(All(MixOnWorker(1024), 0.0f));
    // One call from the first mix, then one each from the voice's and the listener's PassFilter: 1
    // + 2 = 3.
    EXPECT_EQ(3, ManagedInt("GetCalls"));
    EXPECT_EQ(0.0f, ManagedFloat("GetLastPeak"));
}

TEST_F(AudioScriptFilters, AThrowingScriptLogsOncePerBlockAndLeavesItsBlocksSilent)
{
    Velta::GameObject* voice = MakeObject("Voice", "AudioSource");
    AddScript(*voice, "ThrowFilter");
    PlayTone(*voice);
    // Three blocks of 1024 frames mean three callbacks and so three reports. The expectation must
    // be in place before the mix raises them.
    ExpectReport thrown("filter broke", 3);
    EXPECT_TRUE(All(MixOnWorker(3 * 1024), 0.0f));
}

TEST_F(AudioScriptFilters, DisablingBypassesTheUnitAtOnceAndEnablingResumes)
{
    Velta::GameObject* voice = MakeObject("Voice", "AudioSource");
    MonoBehaviour* half = AddScript(*voice, "HalfFilter");
    PlayTone(*voice);
    EXPECT_TRUE(All(MixOnWorker(256), 0.25f));
    half->SetEnabled(false);
    bool bypass = false;
    // The unit stays in existence while its behaviour is disabled; it is bypassed, not released.
    // No manager Update runs before the next mix, so the flag has to act by itself.
    ASSERT_NE(nullptr, half->GetAudioFilterDSP());
    static_cast<FMOD::DSP*>(half->GetAudioFilterDSP())->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    EXPECT_TRUE(All(MixOnWorker(256), 0.5f));
    half->SetEnabled(true);
    EXPECT_TRUE(All(MixOnWorker(256), 0.25f));
}

TEST_F(AudioScriptFilters, AListenersUnitsRunLastComponentFirstAndBypassEffectsSkipsASourcesOnes)
{
    Velta::GameObject* ears = MakeObject("Ears", "AudioListener");
    AddScript(*ears, "HalfFilter");
    AddScript(*ears, "AddQuarterFilter");
    Velta::GameObject* voice = MakeObject("Voice", "AudioSource");
    AddScript(*voice, "ZeroFilter");
    AudioSource* source = PlayTone(*voice);
    // The source's zeros, then the listener's add, then its half.
    EXPECT_TRUE(All(MixOnWorker(256), 0.125f));
    source->SetBypassEffects(true);
    // The source's ZeroFilter is skipped but the listener's units still run: (0.5 + 0.25) / 2 =
    // 0.375.
    EXPECT_TRUE(All(MixOnWorker(256), 0.375f));
}

TEST_F(AudioScriptFilters, AClipLessSourcePlaysItsFilterSinePlacedIn3D)
{
    Velta::GameObject* ears = MakeObject("Ears", "AudioListener");
    (void)ears;
    Velta::GameObject* synth = MakeObject("Synth", "AudioSource");
    MonoBehaviour* sine = AddScript(*synth, "SineFilter");
    AudioSource* source = synth->QueryComponent<AudioSource>();
    // Far to the right, inside the minimum distance: full level, all on the right.
    GetTransformOf(*synth)->SetPosition(Vector3f(0.5f, 0, 0));
    source->Play(0);
    ASSERT_NE(nullptr, source->GetMainChannel());
    AudioCustomFilter* filter = AudioCustomFilter::FromDSP(static_cast<FMOD::DSP*>(sine->GetAudioFilterDSP()));
    ASSERT_NE(nullptr, filter);
    EXPECT_EQ(source, filter->GetPlayingSource());
    m_Manager->Update();
    source->Update();
    // Position, velocity and pan level, but no spread.
    FMOD_VECTOR at{}, velocity{};
    // Both start at values other than the expected ones, so the checks below pass only if the kit
    // wrote them.
    float panLevel = 0.0f, spread = -1.0f;
    source->GetMainChannel()->get3DAttributes(&at, &velocity);
    source->GetMainChannel()->get3DPanLevel(&panLevel);
    source->GetMainChannel()->get3DSpread(&spread);
    EXPECT_EQ(0.5f, at.x);
    EXPECT_EQ(1.0f, panLevel);
    EXPECT_EQ(0.0f, spread);
    const std::vector<float> out = MixOnWorker(200);
    for (unsigned f = 0; f < 200; f++)
    {
        // A sine of amplitude 0.5 with a period of 100 frames: 0 at frame 0, 0.5 at frame 25, -0.5
        // at frame 75. The mix covers two periods and must begin at phase zero, so nothing may be
        // mixed before it.
        const float expected = (float)(0.5 * std::sin(f * 2.0 * M_PI / 100.0));
        ASSERT_NEAR(0.0f, out[f * 2], 1e-6f) << f;
        ASSERT_NEAR(expected, out[f * 2 + 1], 1e-5f) << f;
    }
    // Stopping forgets the playing source; destroying the behaviour stops a source that plays
    // its unit.
    source->Stop();
    EXPECT_EQ(nullptr, filter->GetPlayingSource());
    source->Play(0);
    ASSERT_NE(nullptr, source->GetMainChannel());
    // The filter pointer came from this behaviour's unit, so it is not used after this point. The
    // source survives and merely loses its channel.
    DestroyObjectImmediate(sine);
    EXPECT_EQ(nullptr, source->GetMainChannel());
}

TEST_F(AudioScriptFilters, ClosingAndReopeningTheSessionReleasesAndRecreatesEveryUnit)
{
    Velta::GameObject* voice = MakeObject("Voice", "AudioSource");
    MonoBehaviour* half = AddScript(*voice, "HalfFilter");
    MonoBehaviour* off = AddScript(*voice, "PassFilter");
    off->SetEnabled(false);
    PlayTone(*voice);
    void* before = half->GetAudioFilterDSP();
    ASSERT_NE(nullptr, before);
    m_Manager->ReloadFMOD();
    void* after = half->GetAudioFilterDSP();
    ASSERT_NE(nullptr, after);
    // Units belong to one FMOD system, so a pointer from GetAudioFilterDSP must be fetched again
    // after a reload.
    EXPECT_NE(before, after);
    // Starts as true so that the false must come from the new unit; the next check works the other
    // way round. Together they show that the enabled state of each behaviour carries over.
    bool bypass = true;
    static_cast<FMOD::DSP*>(after)->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    ASSERT_NE(nullptr, off->GetAudioFilterDSP());
    static_cast<FMOD::DSP*>(off->GetAudioFilterDSP())->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    // The old unit is gone for good.
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, static_cast<FMOD::DSP*>(before)->getBypass(&bypass));
    // Starts a fresh clip on the reopened system. With PassFilter disabled, HalfFilter alone
    // shapes the result: 0.5 / 2 = 0.25.
    PlayTone(*voice);
    EXPECT_TRUE(All(MixOnWorker(256), 0.25f));
}

TEST_F(AudioScriptFilters, ALongerBlockThanTheArrayReachesTheScriptInPiecesThatFit)
{
    AudioScriptBuffers* buffers = m_Manager->GetScriptBuffers();
    ASSERT_NE(nullptr, buffers);
    const uint32_t capacity = buffers->GetFilterCapacity();
    EXPECT_EQ(nullptr, buffers->GetFilterArray(capacity + 1));
    // The same array serves every request and its length is rewritten to fit: 6 here, then the
    // full capacity below. Whoever holds it sees the length change with the next request.
    MonoArray* array = buffers->GetFilterArray(6);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(6u, mono_array_length(array));
    EXPECT_EQ(array, buffers->GetFilterArray(capacity));
    EXPECT_EQ(capacity, mono_array_length(array));

    // A unit handed three times the array's frames by a group of its own.
    Velta::GameObject* voice = MakeObject("Voice", "AudioSource");
    MonoBehaviour* pass = AddScript(*voice, "PassFilter");
    pass->SetEnabled(true);
    FMOD::DSP* unit = static_cast<FMOD::DSP*>(pass->GetOrCreateAudioFilter());
    ASSERT_NE(nullptr, unit);
    // Capacity counts samples, not frames, so in stereo one piece holds capacity / 2 frames. If it
    // were 2048, this would be 3072 frames, or 6144 samples, in three pieces.
    const unsigned frames = capacity / 2 * 3;
    std::vector<float> in((size_t)frames * 2), out((size_t)frames * 2, 0.0f);
    // A ramp gives each sample its own value, so a piece that was dropped, repeated or put in the
    // wrong place would show in the comparison.
    for (size_t i = 0; i < in.size(); i++)
        in[i] = (float)i;
    FMOD_DSP_STATE state{unit, nullptr};
    std::thread mixer([&]() { AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), frames, 2, 2); });
    mixer.join();
    EXPECT_EQ(in, out);
    EXPECT_EQ(3, ManagedInt("GetCalls"));
    EXPECT_EQ((int)capacity, ManagedInt("GetLastLength"));
}

TEST_F(AudioScriptFilters, DestroyingFilterBehavioursWhileTheMixerRunsNeverReachesAFreedFilter)
{
    Velta::GameObject* voice = MakeObject("Voice", "AudioSource");
    PlayTone(*voice);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    // No step before the join may leave the test early: destroying a std::thread that is still
    // joinable ends the process. That is why the loop below has no ASSERT.
    std::thread mixer([&]() {
        std::vector<float> out(256 * 2);
        while (!stop.load())
        {
            m_Manager->GetFMODSystem()->mixToBuffer(out.data(), 256);
            blocks++;
        }
    });
    for (int i = 0; i < 20; i++)
    {
        MonoBehaviour* half = AddScript(*voice, "HalfFilter");
        const int seen = blocks.load();
        // The block under way when the count was read may have begun before the filter was added.
        // The second one to finish began afterwards, so it ran with the filter in place.
        while (blocks.load() < seen + 2)
            std::this_thread::yield();
        DestroyObjectImmediate(half);
    }
    stop = true;
    mixer.join();
    // The full 0.5 shows that none of the twenty halving units was left in the chain.
    EXPECT_TRUE(All(MixOnWorker(256), 0.5f));
}

TEST_F(AudioScriptFilters, AListenersScriptFilterGetsANewUnitAfterTheSessionIsReopened)
{
    Velta::GameObject* ears = MakeObject("Ears", "AudioListener");
    MonoBehaviour* half = AddScript(*ears, "HalfFilter");
    Velta::GameObject* voice = MakeObject("Voice", "AudioSource");
    PlayTone(*voice);
    EXPECT_TRUE(All(MixOnWorker(256), 0.25f));
    void* before = half->GetAudioFilterDSP();
    m_Manager->ReloadFMOD();
    // The listener stays as it was, yet its behaviour must hold a new unit, and the 0.25 below
    // shows that this unit is in the chain and not just created.
    EXPECT_NE(before, half->GetAudioFilterDSP());
    PlayTone(*voice);
    EXPECT_TRUE(All(MixOnWorker(256), 0.25f));
    // Destroyed after another close, its ended unit is forgotten without a report.
    m_Manager->ReloadFMOD();
    DestroyObjectImmediate(half);
}
