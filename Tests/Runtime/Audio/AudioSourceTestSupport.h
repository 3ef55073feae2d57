/*
 * Builds small audio scenes whose output can be checked sample by sample. The fixture sets up the
 * kit, a time manager and an audio manager for each test, and its helpers then add sources,
 * listeners and clips made from generated WAV bytes. A test starts playback, lets the manager
 * update so that scheduled starts take effect, and renders frames to inspect. Teardown relies on
 * the two lists that the helpers fill, so objects made another way must be added to them or
 * destroyed by the test.
 */
#pragma once
// Scenes of listeners and sources over the real kit with the render-to-buffer output (stereo,
// 44100 Hz unless a test asks otherwise). Clips are WAV bytes written in the test.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/HexBytes.h"

inline void EnsureAudioSceneEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    EnsureEngineCoreInitialized();
    CallPostInitializeClassFunctions();
    Velta::GameObject::InitializeMessageHandlers();
}

// A mono 16-bit WAV at rate Hz whose frame f holds sample(f).
template<class Sample> std::vector<UInt8> MonoWav(unsigned frames, int rate, Sample sample)
{
    const uint32_t dataBytes = frames * 2;
    std::vector<UInt8> bytes;
    // Writes the lowest byte first, as WAV requires: 44100 (0xAC44) becomes 44 AC 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            bytes.push_back((UInt8)(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back((UInt8)v);
        bytes.push_back((UInt8)(v >> 8));
    };
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. With 500 frames the field holds 1036 and the vector ends at
    // 1044 bytes.
    u32(36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32((uint32_t)rate);
    u32((uint32_t)rate * 2);
    u16(2);
    u16(16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (unsigned f = 0; f < frames; f++)
        u16((uint16_t)sample(f));
    return bytes;
}

class AudioSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureAudioSceneEngineInitialized();
        FMOD::KitSettings settings;
        settings.defaultOutput = FMOD_OUTPUTTYPE_BUFFER;
        // Read only here, so a fixture that wants another rate must change outputRate before this
        // SetUp runs.
        settings.defaultSampleRate = outputRate;
        FMOD::SetKitSettings(settings);
        time = ObjectCast<TimeManager>(ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kTimeManagerSlot, time);
        manager = ObjectCast<AudioManager>(ProduceObject(11, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, manager);
        SetManagerInContext(kAudioManagerSlot, manager);
        manager->AwakeAfterLoad(0);
        ASSERT_NE(nullptr, manager->GetFMODSystem());
    }
    void TearDown() override
    {
        // Ids are kept instead of pointers because a test may destroy an object itself; its lookup
        // then gives null and it is skipped. Scene objects go before the clips they play, and both
        // go while the manager is still registered.
        for (int32_t id : gameObjects)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroyObjectImmediate(object);
        for (Object* object : owned)
            DestroySingleObject(object);
        SetManagerInContext(kAudioManagerSlot, nullptr);
        DestroySingleObject(manager);
        SetManagerInContext(kTimeManagerSlot, nullptr);
        DestroySingleObject(time);
        // The settings outlast the fixture, so defaults are put back for whatever runs next.
        FMOD::SetKitSettings(FMOD::KitSettings());
    }

    Velta::GameObject* MakeObject(const char* name, const Vector3f& position, const char* component = nullptr)
    {
        // Placed before the component joins, so its first position is this one.
        Velta::GameObject* go = CreateGameObject(name, "Transform", nullptr);
        gameObjects.push_back(go->GetInstanceID());
        GetTransformOf(*go)->SetPosition(position);
        if (component != nullptr)
        {
            EXPECT_NE(nullptr, AddComponentByName(*go, component, nullptr));
        }
        return go;
    }
    AudioSource* MakeSource(const Vector3f& position = Vector3f(0, 0, 0), const char* name = "source")
    {
        return MakeObject(name, position, "AudioSource")->QueryComponent<AudioSource>();
    }
    AudioListener* MakeListener(const Vector3f& position = Vector3f(0, 0, 0), const char* name = "listener")
    {
        return MakeObject(name, position, "AudioListener")->QueryComponent<AudioListener>();
    }
    AudioClip* Clip(const std::vector<UInt8>& wav, bool threeD)
    {
        AudioClip* clip = ObjectCast<AudioClip>(ProduceObject(83, 0, kMemBaseObject, kCreateObjectDefault));
        // Listed before loading, so a clip that fails to load is still destroyed. Tests must not
        // destroy it themselves, as the list holds a plain pointer.
        owned.push_back(clip);
        clip->SetAudioData(wav.data(), wav.size(), AudioClip::kDecompressOnLoad, threeD);
        EXPECT_TRUE(clip->Reload());
        return clip;
    }
    // A steady tone of 0.5 (16384 in 16 bits).
    AudioClip* Tone(unsigned frames, bool threeD, int rate = 44100)
    {
        return Clip(MonoWav(frames, rate, [](unsigned) { return 16384; }), threeD);
    }
    // Frame f holds f / 32768.
    AudioClip* Ramp(unsigned frames, bool threeD)
    {
        // Frame 0 is silent, so FirstSound reports 1 for a ramp started at once. Past 32767 the
        // 16-bit cast turns values negative.
        return Clip(MonoWav(frames, 44100, [](unsigned f) { return (int)f; }), threeD);
    }
    std::vector<float> Render(unsigned frames)
    {
        // Left and right alternate: frame 300 is at 600 and 601. Successive calls continue the
        // same output.
        std::vector<float> out(frames * 2, 0.0f);
        EXPECT_EQ(FMOD_OK, manager->GetFMODSystem()->mixToBuffer(out.data(), frames));
        return out;
    }
    // The first frame whose channel (0 left, 1 right) is not silent, or -1.
    static long FirstSound(const std::vector<float>& out, int channel)
    {
        for (size_t f = 0; f * 2 < out.size(); f++)
            if (out[f * 2 + (size_t)channel] != 0.0f)
                return (long)f;
        return -1;
    }
    // Takes the time itself, not an increment.
    void Step(double t) { time->SetTime(t); }

    int outputRate = 44100;
    TimeManager* time = nullptr;
    AudioManager* manager = nullptr;
    std::vector<int32_t> gameObjects;
    std::vector<Object*> owned;
};
