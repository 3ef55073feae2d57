// One run of the SDL2 output on SDL's disk driver: the device callback mixes, SDL writes what
// it got to a file, and the file holds the mixer's samples in order.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Kits/Audio/AudioKit.h"

TEST(AudioKitSDL, TheDiskDriverReceivesTheMixedSamples)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("velta-sdl-audio-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);

    FMOD::KitSettings settings;
    settings.defaultOutput = FMOD_OUTPUTTYPE_SDL2;
    FMOD::SetKitSettings(settings);
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_OK, FMOD::System_Create(&system));
    int drivers = 0;
    ASSERT_EQ(FMOD_OK, system->getNumDrivers(&drivers));
    ASSERT_EQ(FMOD_OK, system->setDSPBufferSize(512, 4));
    ASSERT_EQ(FMOD_OK, system->init(100, 0, nullptr));

    // A looping ramp of 64 distinct values on the left only.
    std::vector<float> ramp;
    for (int i = 0; i < 64; i++)
        ramp.push_back(static_cast<float>(i + 1) / 128.0f);
    FMOD_CREATESOUNDEXINFO info;
    info.length = static_cast<unsigned>(ramp.size() * sizeof(float));
    info.numchannels = 1;
    info.defaultfrequency = 44100;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(FMOD_OK, system->createSound(reinterpret_cast<const char*>(ramp.data()), FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_LOOP_NORMAL,
                                           &info, &sound));
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel));
    ASSERT_EQ(FMOD_OK, channel->setPan(-1.0f));
    ASSERT_EQ(FMOD_OK, channel->setPaused(false));
    // Wait for SDL to have written a few blocks (not a timing check: only a bound on the wait).
    for (int tries = 0; tries < 500; tries++)
    {
        std::error_code ignored;
        if (std::filesystem::file_size(file, ignored) >= 16 * 512 * 8)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(FMOD_OK, system->release());
    FMOD::SetKitSettings(FMOD::KitSettings());

    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float value;
    while (in.read(reinterpret_cast<char*>(&value), sizeof(value)))
        samples.push_back(value);
    std::filesystem::remove_all(folder);
    // Blocks mixed before the start are silent; from the first sound on the left channel plays
    // the ramp from its first value, again and again, and the right stays silent.
    size_t start = 0;
    while (start * 2 < samples.size() && samples[start * 2] == 0.0f)
        start++;
    ASSERT_GE(samples.size(), (start + 512u * 4u) * 2u);
    for (size_t frame = 0; frame < 512 * 4; frame++)
    {
        ASSERT_EQ(ramp[frame % ramp.size()], samples[(start + frame) * 2]) << frame;
        ASSERT_EQ(0.0f, samples[(start + frame) * 2 + 1]) << frame;
    }
}
