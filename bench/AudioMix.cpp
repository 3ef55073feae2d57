// The mixer with a scene on it: 32 looped 3D sources around a moving listener, logarithmic
// roll-off through the engine's callback, a one-shot every few blocks, mixed through the
// render-to-buffer output; against a plain loop that sums the same 32 decoded buffers into
// stereo with the same per-block gains. The counter "share_of_real_time" is the mixing time
// over the 10 s of 44100 Hz stereo mixed (below 1 keeps up with the output).
#include <benchmark/benchmark.h>
#include "BenchEngineMain.h"

#include <cmath>
#include <cstdint>
#include <vector>
#include "Kits/Audio/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Measures what the mixer costs over a plain summing loop. ToneSample feeds both sides: as 16-bit
// WAV data through ToneWav into the clips of Scene, and as float buffers in the baseline.
// SourcePosition and ListenerPosition give both the same distances in the same block. Scene sets
// up the buffer output, managers, listener and sources; BM_MixScene then moves the listener,
// updates the manager and mixes, block by block. SetShare turns the time of either into the shared
// counter.
const int kSources = 32;
const unsigned kRate = 44100;
const unsigned kBlock = 1024;
// The division rounds down to 430 blocks, which is 440320 frames or about 9.98 seconds.
const unsigned kBlocks = 10 * kRate / kBlock;   // 10 s
const unsigned kOneShotEvery = 8;

// Source i's tone: frame f of a sine at 220 + 20 i Hz, one second long.
float ToneSample(int source, unsigned frame) { return 0.25f * (float)std::sin(2.0 * M_PI * (220.0 + 20.0 * source) * frame / kRate); }

std::vector<uint8_t> ToneWav(int source, unsigned frames)
{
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
    // The RIFF size leaves out the 8 bytes up to its own end: 36 bytes of header follow, then the
    // samples. 44100 frames give 88236.
    u32(36 + frames * 2);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    u32(frames * 2);
    // The tone peaks at 0.25, about 8192 after scaling, so it fits 16 bits; the cast to unsigned
    // keeps the bits of negative samples.
    for (unsigned f = 0; f < frames; f++)
        u16((uint16_t)(int16_t)std::lround(ToneSample(source, f) * 32767.0f));
    return wav;
}

Vector3f SourcePosition(int i) { return Vector3f(4.0f * std::cos(0.2f * i), 0.0f, 2.0f + 0.5f * i); }
Vector3f ListenerPosition(unsigned block) { return Vector3f(0.0f, 0.0f, 0.01f * (float)block); }

struct Scene
{
    AudioManager* manager = nullptr;
    TimeManager* time = nullptr;
    std::vector<AudioClip*> clips;
    AudioClip* shot = nullptr;
    std::vector<AudioSource*> sources;
    Velta::GameObject* ears = nullptr;

    Scene()
    {
        FMOD::KitSettings settings;
        // Set before the audio manager is produced and woken; with this output the benchmark pulls
        // the sound itself through mixToBuffer.
        settings.defaultOutput = FMOD_OUTPUTTYPE_BUFFER;
        FMOD::SetKitSettings(settings);
        time = static_cast<TimeManager*>(ProduceObject(5, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kTimeManagerSlot, time);
        manager = static_cast<AudioManager*>(ProduceObject(11, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kAudioManagerSlot, manager);
        manager->AwakeAfterLoad(0);
        ears = CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
        for (int i = 0; i < kSources; i++)
        {
            // One second holds a whole number of cycles, 220 for source 0, so the loop has no jump
            // where it wraps.
            clips.push_back(MakeClip(ToneWav(i, kRate)));
            Velta::GameObject* go = CreateGameObject("Source", "Transform", nullptr);
            GetTransformOf(*go)->SetPosition(SourcePosition(i));
            AddComponentByName(*go, "AudioSource", nullptr);
            AudioSource* source = go->QueryComponent<AudioSource>();
            source->SetClip(clips.back());
            source->SetLoop(true);
            source->Play(0);
            sources.push_back(source);
        }
        shot = MakeClip(ToneWav(0, kRate / 10));
        manager->Update();
    }
    ~Scene()
    {
        // The sources go before the clips they play, and the managers leave their slots before
        // they are destroyed. The default settings are put back last.
        for (AudioSource* source : sources)
            DestroyObjectImmediate(source->GetGameObjectPtr());
        DestroyObjectImmediate(ears);
        for (AudioClip* clip : clips)
            DestroySingleObject(clip);
        DestroySingleObject(shot);
        SetManagerInContext(kAudioManagerSlot, nullptr);
        DestroySingleObject(manager);
        SetManagerInContext(kTimeManagerSlot, nullptr);
        DestroySingleObject(time);
        FMOD::SetKitSettings(FMOD::KitSettings());
    }
    AudioClip* MakeClip(const std::vector<uint8_t>& wav)
    {
        AudioClip* clip = static_cast<AudioClip*>(ProduceObject(83, 0, kMemBaseObject, kCreateObjectDefault));
        // Decoding at load keeps that work out of the timed mixing, as the baseline's buffers are
        // filled beforehand too.
        clip->SetAudioData(wav.data(), wav.size(), AudioClip::kDecompressOnLoad, true);
        clip->Reload();
        return clip;
    }
};

void SetShare(benchmark::State& state)
{
    // The rate is seconds of sound per second of work, and kInvert turns it over: 2 iterations in
    // 1 second give 20, shown as 0.05. Call this after the loop, when the iteration count is
    // final.
    state.counters["share_of_real_time"] =
        benchmark::Counter(10.0 * (double)state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MixScene(benchmark::State& state)
{
    Scene scene;
    std::vector<float> out(kBlock * 2);
    // Runs on across iterations, while the listener's path starts again at block 0 in each.
    double t = 1.0;
    for (auto _ : state)
    {
        for (unsigned b = 0; b < kBlocks; b++)
        {
            GetTransformOf(*scene.ears)->SetPosition(ListenerPosition(b));
            t += (double)kBlock / kRate;
            scene.time->SetTime(t);
            // Blocks 0, 8 and 16 use sources 0, 1 and 2; block 256 comes back to source 0.
            if (b % kOneShotEvery == 0)
                scene.sources[b / kOneShotEvery % kSources]->PlayOneShot(*scene.shot, 0.5f);
            // Comes after the move and the one-shot and before the mix, so that this block can
            // reflect both.
            scene.manager->Update();
            scene.manager->GetFMODSystem()->mixToBuffer(out.data(), kBlock);
        }
        benchmark::DoNotOptimize(out.data());
    }
    SetShare(state);
}

// Baseline: the 32 decoded buffers summed with each block's gain (minimum over distance, as the
// logarithmic roll-off with minimum 1 gives), the one-shots' buffer on top.
void BM_PlainSum(benchmark::State& state)
{
    std::vector<std::vector<float>> buffers(kSources, std::vector<float>(kRate));
    for (int i = 0; i < kSources; i++)
        for (unsigned f = 0; f < kRate; f++)
            buffers[(size_t)i][f] = ToneSample(i, f);
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        unsigned position = 0;
        for (unsigned b = 0; b < kBlocks; b++)
        {
            std::fill(out.begin(), out.end(), 0.0f);
            const Vector3f ears = ListenerPosition(b);
            for (int i = 0; i < kSources; i++)
            {
                const float distance = Magnitude(SourcePosition(i) - ears);
                // Distance 2 gives gain 0.5. Up to distance 1 the gain stays at 1, which also
                // avoids a division by zero.
                const float gain = distance <= 1.0f ? 1.0f : 1.0f / distance;
                const float* samples = buffers[(size_t)i].data();
                for (unsigned f = 0; f < kBlock; f++)
                {
                    // A block can run over the end of the one-second buffer: block 43 starts at
                    // 44032, so its frame 68 is sample 0 again.
                    const float v = samples[(position + f) % kRate] * gain;
                    out[f * 2] += v;
                    out[f * 2 + 1] += v;
                }
            }
            position = (position + kBlock) % kRate;
            benchmark::DoNotOptimize(out.data());
        }
    }
    SetShare(state);
}
}

BENCHMARK(BM_MixScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSum)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.AddRatio("BM_MixScene", "BM_PlainSum");
    return RunEngineBenchmarks(argc, argv, true, &reporter);
}
