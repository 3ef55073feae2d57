// VeltaEngine.AudioSource seen from scripts: Managed/AudioSourceTests.cs. The output runs at
// 22050 Hz, so a delay given at 44100 Hz halves.
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Instance ids of the clips made by Tone. They are global because the internal calls are free
// functions with no fixture at hand; the fixture's TearDown destroys the clips and empties the
// list.
std::vector<int> g_Clips;

// static AudioClip AudioSourceNative.Tone(float seconds)
MonoObject* AudioSourceNative_Tone(float seconds)
{
    // The fraction of a frame is cut off. Half a second gives 22050 frames at the clip's own rate,
    // whatever the output runs at.
    const uint32_t frames = (uint32_t)(seconds * 44100.0f);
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
    // One second has 88200 bytes of samples, so 88236 is written here and 88200 in the data header
    // below. Both must match the samples that follow.
    u32(36 + frames * 2);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    u32(frames * 2);
    for (uint32_t f = 0; f < frames; f++)
        u16(16384);
    AudioClip* clip = static_cast<AudioClip*>(ProduceObject(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    g_Clips.push_back(clip->GetInstanceID());
    // The false makes the clip 2D, so its level does not depend on where a source or listener
    // stands.
    clip->SetAudioData(wav.data(), wav.size(), AudioClip::kDecompressOnLoad, false);
    clip->Reload();
    return ObjectToScriptingObject(clip);
}

// static int AudioSourceNative.FirstSoundAfterUpdate(int frames)
int AudioSourceNative_FirstSoundAfterUpdate(int frames)
{
    // Updates the manager, mixes the given frames and returns the first one whose left sample is
    // not zero, or -1 if all are silent. A delay of 4410 counted at 44100 Hz should come out as
    // frame 2205 here. Each call also moves playback on by the frames it mixed.
    GetAudioManager().Update();
    std::vector<float> out((size_t)frames * 2);
    GetAudioManager().GetFMODSystem()->mixToBuffer(out.data(), (unsigned)frames);
    for (int f = 0; f < frames; f++)
        if (out[(size_t)f * 2] != 0.0f)
            return f;
    return -1;
}

int AudioSourceNative_VelocityUpdateMode(MonoObject* source)
{
    // A wrapper without a native source gives -1 instead of raising, so a script can tell that
    // case from a real mode.
    AudioSource* s = ManagedReferenceTo<AudioSource>(source);
    return s == nullptr ? -1 : s->GetVelocityUpdateMode();
}
// static bool AudioSourceNative.IsFirstListener(AudioListener listener)
bool AudioSourceNative_IsFirstListener(MonoObject* listener)
{
    AudioListener* native = ScriptingArgument<AudioListener>(listener);
    // The null check matters: with no listener registered, a null argument would otherwise equal
    // the null first listener and give true.
    return native != nullptr && GetAudioManager().GetFirstListener() == native;
}

bool AudioSourceNative_Loops(MonoObject* source)
{
    AudioSource* s = ManagedReferenceTo<AudioSource>(source);
    // A missing source also reads as false, so false alone does not prove that the source exists.
    return s != nullptr && s->GetLoop();
}
bool AudioSourceNative_PlaysOnAwake(MonoObject* source)
{
    AudioSource* s = ManagedReferenceTo<AudioSource>(source);
    return s != nullptr && s->GetPlayOnAwake();
}

void RegisterAudioSourceNatives()
{
    // The names must match the managed extern declarations exactly, and the C++ signatures must
    // match them too: the cast to a plain pointer removes any check by the compiler.
    mono_add_internal_call("BindingTests.AudioSourceNative::Tone", reinterpret_cast<const void*>(&AudioSourceNative_Tone));
    mono_add_internal_call("BindingTests.AudioSourceNative::FirstSoundAfterUpdate",
                           reinterpret_cast<const void*>(&AudioSourceNative_FirstSoundAfterUpdate));
    mono_add_internal_call("BindingTests.AudioSourceNative::VelocityUpdateMode",
                           reinterpret_cast<const void*>(&AudioSourceNative_VelocityUpdateMode));
    mono_add_internal_call("BindingTests.AudioSourceNative::IsFirstListener",
                           reinterpret_cast<const void*>(&AudioSourceNative_IsFirstListener));
    mono_add_internal_call("BindingTests.AudioSourceNative::Loops", reinterpret_cast<const void*>(&AudioSourceNative_Loops));
    mono_add_internal_call("BindingTests.AudioSourceNative::PlaysOnAwake", reinterpret_cast<const void*>(&AudioSourceNative_PlaysOnAwake));
}
// Hands over the function during static initialisation, so no test has to register the natives
// itself.
BindingTestNatives g_AudioSourceNatives(&RegisterAudioSourceNatives);

// Puts a real AudioManager with a buffer output under the managed tests. Most of the checks live
// in the managed methods that the tests name; the fixture supplies the manager and clears away
// what the scripts left behind.
class AudioSourceBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        FMOD::KitSettings settings;
        settings.defaultOutput = FMOD_OUTPUTTYPE_BUFFER;
        // Differs from the clips' 44100 Hz on purpose of the delay test: at equal rates a missing
        // conversion would go unnoticed.
        settings.defaultSampleRate = 22050;
        FMOD::SetKitSettings(settings);
        m_Manager = static_cast<AudioManager*>(ProduceObject(AudioManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Manager);
        SetManagerInContext(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        ASSERT_NE(nullptr, m_Manager->GetFMODSystem());
    }
    void TearDown() override
    {
        // Managed code makes its objects without telling the fixture, so they are found through
        // their AudioSource. They go before the clips they may be playing, and the manager goes
        // last.
        std::vector<Object*> sources;
        Object::FindObjectsOfType(AudioSource::GetClassIDStatic(), &sources, false);
        for (Object* source : sources)
            if (Velta::GameObject* go = static_cast<AudioSource*>(source)->GetGameObjectPtr())
                DestroyObjectImmediate(go);
        for (int id : g_Clips)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroySingleObject(object);
        g_Clips.clear();
        SetManagerInContext(kAudioManagerSlot, nullptr);
        DestroySingleObject(m_Manager);
        FMOD::SetKitSettings(FMOD::KitSettings());
    }
    AudioManager* m_Manager = nullptr;
};

// The one source of the scene on a game object of that name, or null.
AudioSource* SourceOn(const char* name)
{
    // Sources without a game object are passed over, and the first match wins if several objects
    // share the name.
    std::vector<Object*> sources;
    Object::FindObjectsOfType(AudioSource::GetClassIDStatic(), &sources, false);
    for (Object* object : sources)
    {
        AudioSource* source = static_cast<AudioSource*>(object);
        if (source->GetGameObjectPtr() != nullptr && std::string(source->GetGameObject().GetName()) == name)
            return source;
    }
    return nullptr;
}
}

// The checks are in the managed method of the same name; a failure there fails the C++ test.
TEST_F(AudioSourceBindings, PropertiesReachTheSource) { EXPECT_MANAGED_PASS("AudioSourceTests", "PropertiesReachTheSource"); }
TEST_F(AudioSourceBindings, ListenersAreAddedAndFoundByType) { EXPECT_MANAGED_PASS("AudioSourceTests", "ListenersAreAddedAndFoundByType"); }
// The screen transitions silence a camera's listener through its enabled flag.
TEST_F(AudioSourceBindings, AListenersEnabledFlagTakesItOutOfTheAudioManagerAndBack)
{
    EXPECT_MANAGED_PASS("AudioSourceTests", "AListenersEnabledFlagTakesItOutOfTheAudioManagerAndBack");
}
TEST_F(AudioSourceBindings, PlayCountsTheDelayAt44100AndStopEndsIt)
{
    EXPECT_MANAGED_PASS("AudioSourceTests", "PlayCountsTheDelayAt44100AndStopEndsIt");
}
TEST_F(AudioSourceBindings, ADestroyedSourceRaisesExceptForAOneShotWithoutClip)
{
    EXPECT_MANAGED_PASS("AudioSourceTests", "ADestroyedSourceRaisesExceptForAOneShotWithoutClip");
}

TEST_F(AudioSourceBindings, PlayClipAtPointLeavesAnObjectThatGoesWhenTheClipEnds)
{
    TimeManager& time = GetTimeManager();
    // The game clock is moved by hand, so the test need not wait for the clip. The start time is
    // put back at the end, since the TimeManager is shared with other tests.
    const double start = time.GetCurTime();
    ASSERT_EQ("", RunManagedMethod("AudioSourceTests", "PlayClipAtPoint"));
    AudioSource* source = SourceOn("One shot audio");
    ASSERT_NE(nullptr, source);
    // The id is kept because the object is expected to be destroyed, after which the source
    // pointer must not be used.
    const int id = source->GetGameObject().GetInstanceID();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(0.5f, source->GetVolume());
    EXPECT_EQ(Vector3f(1, 2, 3), GetTransformOf(source->GetGameObject())->GetPosition());
    time.SetTime(start + 1.9);
    // Setting the clock destroys nothing by itself; the due call runs in this Update. The object
    // must outlast 1.9 seconds and be gone at 2.05.
    GetDelayedCallManager().Update(1);
    EXPECT_NE(nullptr, LookupObjectByInstanceID(id));
    time.SetTime(start + 2.05);
    GetDelayedCallManager().Update(1);
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(id));
    time.SetTime(start);
}

// ---- Filters of the game object: script filters stand in through the script services, each a
// kit unit that halves what passes through it.

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
FMOD_RESULT Halve(FMOD_DSP_STATE*, float* in, float* out, unsigned length, int, int outChannels)
{
    // The length counts frames, so it is multiplied by the channels to cover the interleaved
    // samples. The input channel count is ignored, which holds as long as input and output have
    // the same number.
    for (unsigned i = 0; i < length * (unsigned)outChannels; i++)
        out[i] = in[i] * 0.5f;
    return FMOD_OK;
}

// Replaces the real script services for as long as it lives: the constructor installs it and the
// destructor clears the slot. As a member of the fixture it is in place before SetUp and until
// after TearDown, so units destroyed there still come back to DestroyAudioFilter.
class FilterServices : public ScriptComponentServices
{
public:
    FilterServices() { SetScriptComponentServices(this); }
    ~FilterServices() override { SetScriptComponentServices(nullptr); }
    void* CreateAudioFilter(MonoBehaviour&) override
    {
        FMOD_DSP_DESCRIPTION description;
        description.read = &Halve;
        description.userdata = nullptr;
        FMOD::DSP* unit = nullptr;
        // Needs the manager's FMOD system, so filter scripts may be added only after SetUp has
        // run.
        GetAudioManager().GetFMODSystem()->createDSP(&description, &unit);
        units.push_back(unit);
        return unit;
    }
    void DestroyAudioFilter(void* unit) override { static_cast<FMOD::DSP*>(unit)->release(); }
    // Each unit in order of creation. Releasing one does not remove its entry, so a pointer from
    // here is good only while its behaviour lives.
    std::vector<FMOD::DSP*> units;
};

class AudioFilterUnits : public AudioSourceBindings
{
protected:
    // The object is not recorded. TearDown finds it through its AudioSource or AudioListener, so
    // it should carry one of the two.
    Velta::GameObject* MakeObject(const char* name, const char* component)
    {
        Velta::GameObject* go = CreateGameObject(name, "Transform", component, nullptr);
        return go;
    }
    void AddFilterScript(Velta::GameObject& go)
    {
        MonoScript* script = CreateMonoScriptForClass(FixtureClass("Effects"));
        m_Scripts.push_back(script->GetInstanceID());
        std::string error;
        EXPECT_NE(nullptr, AddComponent(go, MonoBehaviour::GetClassIDStatic(), script, &error)) << error;
    }
    // Calls the native directly and unwraps its result; the clip is in g_Clips, so the base
    // fixture frees it.
    AudioClip* Tone() { return ManagedReferenceTo<AudioClip>(AudioSourceNative_Tone(1.0f)); }
    // The tone is steady, so one left sample is enough to read the level. The Update comes first
    // so that pending changes reach the mixer before the 64 frames are mixed.
    float Level()
    {
        GetAudioManager().Update();
        std::vector<float> out(64 * 2);
        GetAudioManager().GetFMODSystem()->mixToBuffer(out.data(), 64);
        return out[0];
    }
    void TearDown() override
    {
        // Listeners' objects go before the base TearDown destroys the manager, so that their units
        // are released while the system exists. The scripts come last, when no behaviour refers to
        // them.
        std::vector<Object*> listeners;
        Object::FindObjectsOfType(AudioListener::GetClassIDStatic(), &listeners, false);
        for (Object* listener : listeners)
            if (Velta::GameObject* go = static_cast<AudioListener*>(listener)->GetGameObjectPtr())
                DestroyObjectImmediate(go);
        AudioSourceBindings::TearDown();
        for (int id : m_Scripts)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroySingleObject(object);
    }
    FilterServices services;
    std::vector<int> m_Scripts;
};
}

TEST_F(AudioFilterUnits, ASourcesFiltersWorkInItsWetGroupAndBypassSkipsThem)
{
    Velta::GameObject* go = MakeObject("Voice", "AudioSource");
    AudioSource* source = go->QueryComponent<AudioSource>();
    AddFilterScript(*go);
    source->SetClip(Tone());
    source->SetLoop(true);
    source->Play(0);
    EXPECT_EQ(0.25f, Level());
    source->SetBypassEffects(true);
    EXPECT_EQ(0.5f, Level());
    // Stopping takes the units out of the wet group.
    source->SetBypassEffects(false);
    source->Stop();
    source->Play(0);
    // Exactly one halving again. Units left in place by Stop and added a second time would show as
    // another level, such as 0.125.
    EXPECT_EQ(0.25f, Level());
}

TEST_F(AudioFilterUnits, AListenersFiltersJoinTheMasterGroupWhenAdded)
{
    Velta::GameObject* voice = MakeObject("Voice", "AudioSource");
    AudioSource* source = voice->QueryComponent<AudioSource>();
    source->SetClip(Tone());
    source->SetLoop(true);
    source->Play(0);
    EXPECT_EQ(0.5f, Level());
    Velta::GameObject* ears = MakeObject("Ears", "AudioListener");
    AddFilterScript(*ears);
    // Joining the manager inserts the units.
    AudioListener* listener = ears->QueryComponent<AudioListener>();
    listener->SetEnabled(false);
    listener->SetEnabled(true);
    EXPECT_EQ(0.25f, Level());
    // A component added later ("OnDidAddComponent") moves each unit out and in again: once.
    ASSERT_EQ(1u, services.units.size());
    // Taken out by hand, so that the level goes back to 0.5 and the later 0.25 can only come from
    // the unit being inserted again. The MeshFilter adds no sound processing of its own.
    services.units[0]->remove();
    EXPECT_EQ(0.5f, Level());
    std::string error;
    EXPECT_NE(nullptr, AddComponentByName(*ears, "MeshFilter", &error)) << error;
    EXPECT_EQ(0.25f, Level());
    DestroyObjectImmediate(ears);
}

TEST_F(AudioFilterUnits, WithoutAClipOnlyACustomFilterIsPlayed)
{
    Velta::GameObject* go = MakeObject("Voice", "AudioSource");
    AudioSource* source = go->QueryComponent<AudioSource>();
    // This gives the object a plain kit unit with no AudioCustomFilter behind it, which is not
    // enough for Play to start a channel without a clip.
    AddFilterScript(*go);
    {
        // The inner scope limits the expected report to the Play call. Its text includes the game
        // object's name, so it must match the one given above.
        ExpectReport refused("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (Voice).");
        source->Play(0);
    }
    EXPECT_EQ(nullptr, source->GetMainChannel());
}
