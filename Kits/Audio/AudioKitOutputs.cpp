// The kit's outputs. SDL2 audio: the device callback's thread is the mixer thread, the output
// devices are the drivers and device added or removed events (seen through an event watch,
// whoever pumps the events) mark a device-list change that System::update reports. No sound: a
// thread of the kit mixes blocks at the output's pace into nothing, so the clock moves and
// channels end as they would. Render-to-buffer: nothing runs; the caller mixes.
#include <SDL.h>
#include <atomic>
#include <chrono>
#include <pthread.h>
#include "Kits/Audio/AudioKitLocal.h"

namespace FMOD
{
namespace Kit
{
namespace
{
class BufferOutput : public Output
{
public:
    // The count and the speaker mode are asked of the settings on each call and nothing is cached
    // here; the index is ignored, so all drivers look alike.
    int DriverCount() override { return GetKitSettings().bufferDriverCount; }
    std::string DriverName(int) override { return "Buffer"; }
    FMOD_SPEAKERMODE DriverSpeakerMode(int) override { return GetKitSettings().bufferDriverSpeakerMode; }
    FMOD_RESULT Start(SystemRec&) override { return FMOD_OK; }
    void Stop() override {}
};

class NoSoundOutput : public Output
{
public:
    int DriverCount() override { return 1; }
    std::string DriverName(int) override { return "No sound"; }
    FMOD_SPEAKERMODE DriverSpeakerMode(int) override { return FMOD_SPEAKERMODE_STEREO; }
    FMOD_RESULT Start(SystemRec& system) override
    {
        // Cleared before the thread exists, otherwise a Start after an earlier Stop would launch a
        // loop that ends at once.
        m_Stop = false;
        // The thread captures the handle by value rather than a reference to the record, and looks
        // it up again on each pass.
        const uintptr_t handle = system.handle;
        // One block's length in microseconds, rounded down: 1024 frames at 48000 Hz give 21333.
        // The 64-bit cast comes first because the product outgrows 32 bits from 4295 frames on.
        // The sample rate must not be zero.
        const auto block = std::chrono::microseconds(static_cast<int64_t>(system.bufferLength) * 1000000 / system.sampleRate);
        m_Thread = std::thread([this, handle, block]() {
            pthread_setname_np(pthread_self(), "FMOD nosound");
            auto next = std::chrono::steady_clock::now();
            while (!m_Stop.load())
            {
                // The deadline advances from the previous deadline, not from the current time, so
                // time spent mixing or waiting for the lock does not add up; after a late pass the
                // sleeps return at once until the loop has caught up.
                next += block;
                std::this_thread::sleep_until(next);
                Guard guard(KitLock());
                SystemRec* s = As<SystemRec>(reinterpret_cast<void*>(handle), kKindSystem);
                // A handle that no longer resolves, or a system not yet initialized, skips the
                // block but keeps the pace; only m_Stop ends the loop.
                if (s == nullptr || !s->initialized)
                    continue;
                s->Mix(nullptr, s->bufferLength);
            }
        });
        return FMOD_OK;
    }
    // Waits for the pass in progress, so it can take about a block. That pass takes the kit lock,
    // so a caller holding the lock here would wait forever. Without a running thread it does
    // nothing.
    void Stop() override
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
    }

private:
    // Must be joined through Stop before another Start or destruction, since std::thread
    // terminates the process when a joinable thread is overwritten or destroyed.
    std::thread m_Thread;
    std::atomic<bool> m_Stop{ false };
};

class SDLOutput : public Output
{
public:
    ~SDLOutput() override
    {
        // SDL keeps the raw pointer given to the watch, so it has to be withdrawn before the
        // object goes.
        if (m_Watching)
            SDL_DelEventWatch(&SDLOutput::Watch, this);
    }
    int DriverCount() override
    {
        if (!EnsureAudio())
            return 0;
        // SDL answers -1 when it cannot list the devices explicitly, which becomes an empty list.
        return std::max(0, SDL_GetNumAudioDevices(0));
    }
    std::string DriverName(int index) override
    {
        const char* name = EnsureAudio() ? SDL_GetAudioDeviceName(index, 0) : nullptr;
        return name != nullptr ? name : "";
    }
    FMOD_SPEAKERMODE DriverSpeakerMode(int index) override
    {
        SDL_AudioSpec spec;
        if (!EnsureAudio() || SDL_GetAudioDeviceSpec(index, 0, &spec) != 0)
            return FMOD_SPEAKERMODE_STEREO;
        switch (spec.channels)
        {
            case 1: return FMOD_SPEAKERMODE_MONO;
            case 4: return FMOD_SPEAKERMODE_QUAD;
            case 6: return FMOD_SPEAKERMODE_5POINT1;
            case 8: return FMOD_SPEAKERMODE_7POINT1;
            // Stereo also covers counts without a case of their own, such as 2 or 3.
            default: return FMOD_SPEAKERMODE_STEREO;
        }
    }
    FMOD_RESULT Start(SystemRec& system) override
    {
        if (!EnsureAudio())
            return FMOD_ERR_OUTPUT_INIT;
        SDL_AudioSpec want{};
        want.freq = system.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(system.OutputChannels());
        // The field has 16 bits, so the clamp comes before the cast: 65536 would otherwise turn
        // into 0. Fill works from the byte count it receives, so a shorter device block still
        // mixes correctly.
        want.samples = static_cast<Uint16>(std::min(system.bufferLength, 8192u));
        want.callback = &SDLOutput::Fill;
        // Set before the device opens, because Fill reads it on the device's thread.
        m_Handle = system.handle;
        want.userdata = this;
        const int count = SDL_GetNumAudioDevices(0);
        // A driver index outside the current list leaves the name null, which makes SDL open the
        // default device.
        const char* name = system.driver >= 0 && system.driver < count ? SDL_GetAudioDeviceName(system.driver, 0) : nullptr;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to the device, the mixer stays in its own format.
        m_Device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (m_Device == 0)
            return FMOD_ERR_OUTPUT_INIT;
        // SDL opens devices paused; Fill is called for sound only from here on.
        SDL_PauseAudioDevice(m_Device, 0);
        return FMOD_OK;
    }
    void Stop() override
    {
        if (m_Device != 0)
            SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }
    // Reads and clears in one step, so an event arriving meanwhile is kept for the next call;
    // several events before a call merge into one report.
    bool TakeDeviceListChange() override { return m_DeviceListChanged.exchange(false); }

private:
    // Brings up SDL audio on first need, so even a driver query can start it. The watch is
    // registered once, however often this runs.
    bool EnsureAudio()
    {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (!m_Watching)
        {
            SDL_AddEventWatch(&SDLOutput::Watch, this);
            m_Watching = true;
        }
        return true;
    }
    // Can run on whichever thread posts the event, so it only sets an atomic flag and takes no
    // lock. Capture devices are ignored.
    static int Watch(void* self, SDL_Event* event)
    {
        if ((event->type == SDL_AUDIODEVICEADDED || event->type == SDL_AUDIODEVICEREMOVED) && event->adevice.iscapture == 0)
            static_cast<SDLOutput*>(self)->m_DeviceListChanged = true;
        return 0;
    }
    static void Fill(void* self, Uint8* stream, int bytes)
    {
        SDLOutput& output = *static_cast<SDLOutput*>(self);
        Guard guard(KitLock());
        SystemRec* s = As<SystemRec>(reinterpret_cast<void*>(output.m_Handle), kKindSystem);
        if (s == nullptr || !s->initialized)
        {
            // Zero bytes are silence in float format; the buffer must be filled even when there is
            // nothing to mix.
            SDL_memset(stream, 0, static_cast<size_t>(bytes));
            return;
        }
        // Bytes to frames: 8192 bytes in stereo are 8192 / (4 * 2) = 1024. This relies on
        // OutputChannels still matching the count the device was opened with.
        const unsigned frames = static_cast<unsigned>(bytes) / (sizeof(float) * static_cast<unsigned>(s->OutputChannels()));
        s->Mix(reinterpret_cast<float*>(stream), frames);
    }

    // Zero means no open device, which lets Stop be called repeatedly or after a failed Start.
    SDL_AudioDeviceID m_Device = 0;
    uintptr_t m_Handle = 0;
    bool m_Watching = false;
    std::atomic<bool> m_DeviceListChanged{ false };
};
} // namespace

std::unique_ptr<Output> MakeNoSoundOutput() { return std::make_unique<NoSoundOutput>(); }
std::unique_ptr<Output> MakeBufferOutput() { return std::make_unique<BufferOutput>(); }
std::unique_ptr<Output> MakeSDLOutput() { return std::make_unique<SDLOutput>(); }
} // namespace Kit
} // namespace FMOD
