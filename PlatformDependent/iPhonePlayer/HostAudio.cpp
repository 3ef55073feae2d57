// The host's audio: choosing the kit output, capture to a file, and mixing per frame.
#include "PlatformDependent/iPhonePlayer/HostAudio.h"

#include <algorithm>
#include <memory>
#include <vector>
#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/AudioWavWriter.h"
#include "Kits/Host/HostKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const double kDisplayRefreshRate = 60.0;

struct HostAudioState
{
    bool rendering = false;
    bool captureFailed = false;
    bool started = false;
    double startTime = 0.0;       // host time the mixed sound starts from
    uint64_t framesMixed = 0;     // output frames mixed so far
    std::vector<float> block;
    std::unique_ptr<AudioWavWriter> capture; // open while sound is captured
};
HostAudioState g_HostAudio;

void OpenCapture(int rate, int channels)
{
    std::string folder = HostKit::CapturePath();
    if (folder.empty() || g_HostAudio.capture || g_HostAudio.captureFailed)
        return;
    if (folder.back() != '/')
        folder += '/';
    std::string error;
    g_HostAudio.capture = std::make_unique<AudioWavWriter>();
    if (!g_HostAudio.capture->Open(folder + "audio.wav", rate, channels, error))
    {
        g_HostAudio.capture.reset();
        g_HostAudio.captureFailed = true;
        ErrorString("Sound capture stopped: " + error);
    }
}
}

void HostAudioSelectOutput()
{
    g_HostAudio = HostAudioState();
    g_HostAudio.rendering = HostKit::Backend() != HostKit::BackendKind::kWindow;
    FMOD::KitSettings settings = FMOD::GetKitSettings();
    settings.defaultOutput = g_HostAudio.rendering ? FMOD_OUTPUTTYPE_BUFFER : FMOD_OUTPUTTYPE_AUTODETECT;
    FMOD::SetKitSettings(settings);
}

void HostAudioRenderFrame()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!g_HostAudio.rendering || manager == nullptr || manager->GetFMODSystem() == nullptr)
        return;
    FMOD::System* system = manager->GetFMODSystem();
    int rate = 0, channels = 0;
    if (system->getSoftwareFormat(&rate, nullptr, &channels, nullptr, nullptr, nullptr) != FMOD_OK || rate <= 0 || channels <= 0)
        return;
    // The host's clock (virtual in headless runs: one display-link interval per frame) says how
    // many whole frames are due; the remainder carries over to the next frame.
    const double now = HostKit::Now();
    if (!g_HostAudio.started)
    {
        g_HostAudio.started = true;
        g_HostAudio.startTime = now - static_cast<double>(std::max(1, HostKit::DisplayLinkFrameInterval())) / kDisplayRefreshRate;
    }
    const double elapsed = std::max(0.0, now - g_HostAudio.startTime);
    const uint64_t due = std::max(g_HostAudio.framesMixed, static_cast<uint64_t>(elapsed * rate + 0.5));
    const uint64_t frames = due - g_HostAudio.framesMixed;
    g_HostAudio.framesMixed = due;
    g_HostAudio.block.assign(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
    if (system->mixToBuffer(g_HostAudio.block.data(), static_cast<unsigned>(frames)) != FMOD_OK)
        return;
    OpenCapture(rate, channels);
    if (g_HostAudio.capture && !g_HostAudio.capture->Write(g_HostAudio.block.data(), frames))
    {
        g_HostAudio.captureFailed = true;
        g_HostAudio.capture.reset();
        ErrorString("Sound capture stopped: audio.wav cannot be written");
    }
}

void HostAudioShutdown()
{
    // Dropping the writer closes (and finishes) the file.
    g_HostAudio = HostAudioState();
}
