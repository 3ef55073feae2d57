// The mixer through the render-to-buffer output: exact samples for tones at the output rate,
// exact start frames, handle checks, channel stealing, group trees and DSP chains, 3D.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/AudioWavWriter.h"
#include "Tests/Kits/Host/HostTestSupport.h"

namespace
{
// Matches the rate the mixer runs at in these tests, so a sound made with it advances one source
// sample per output frame and can be compared for equality instead of within a tolerance.
const int kRate = 44100;

// Gives each test its own system on the render-to-buffer output. Time passes when the test calls
// Render, so a test can set up several channels and know on which frame each one is heard.
class AudioKitTest : public ::testing::Test
{
protected:
    // The kit settings come before System_Create and the block size before init. A failed ASSERT
    // here makes gtest skip the test body but still run TearDown, which is why the pointer starts
    // as null.
    void SetUp() override
    {
        FMOD::KitSettings settings;
        settings.defaultOutput = FMOD_OUTPUTTYPE_BUFFER;
        FMOD::SetKitSettings(settings);
        ASSERT_EQ(FMOD_OK, FMOD::System_Create(&system));
        ASSERT_EQ(FMOD_OK, system->setDSPBufferSize(256, 4));
        ASSERT_EQ(FMOD_OK, system->init(channels, 0, nullptr));
    }
    void TearDown() override
    {
        // A test that releases the system itself sets the pointer to null, and this check then
        // keeps TearDown from releasing it twice.
        if (system != nullptr)
        {
            // EXPECT rather than ASSERT: after a failed release the settings below must still be
            // put back, or the next test would start with the buffer output chosen.
            EXPECT_EQ(FMOD_OK, system->release());
        }
        FMOD::SetKitSettings(FMOD::KitSettings());
    }
    // A mono float sound of the given samples.
    FMOD::Sound* MakeSound(const std::vector<float>& samples, FMOD_MODE extra = 0)
    {
        // The data is raw and has no header, so the length, channel count, rate and format all
        // have to be given here. The length is in bytes: 300 samples make 1200.
        FMOD_CREATESOUNDEXINFO info;
        info.length = static_cast<unsigned>(samples.size() * sizeof(float));
        info.numchannels = 1;
        info.defaultfrequency = kRate;
        info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        FMOD::Sound* sound = nullptr;
        // EXPECT is used because ASSERT needs a function that returns void. Some callers pass a
        // temporary vector, as in MakeSound(Ramp(4)), so the tests rely on the sound not needing
        // the caller's memory after this call.
        EXPECT_EQ(FMOD_OK, system->createSound(reinterpret_cast<const char*>(samples.data()),
                                               FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_LOOP_OFF | extra, &info, &sound));
        return sound;
    }
    // Dividing by 1024 keeps each value exact in a float, so tests can compare with ==. Starting
    // at 1/1024 rather than 0 lets the first sample be told from silence.
    static std::vector<float> Ramp(int n)
    {
        std::vector<float> samples;
        for (int i = 0; i < n; i++)
            samples.push_back(static_cast<float>(i + 1) / 1024.0f);
        return samples;
    }
    // Interleaved stereo frames.
    std::vector<float> Render(unsigned frames)
    {
        // The fill value is one that no test expects, so a frame the mixer failed to write shows
        // up as -99 instead of passing for silence.
        std::vector<float> out(frames * 2, -99.0f);
        EXPECT_EQ(FMOD_OK, system->mixToBuffer(out.data(), frames));
        return out;
    }
    uint64_t Clock()
    {
        unsigned hi = 0, lo = 0;
        EXPECT_EQ(FMOD_OK, system->getDSPClock(&hi, &lo));
        // The clock is a 64-bit frame count handed out in two halves. The high half is widened
        // before the shift, since shifting a 32-bit value by 32 is undefined; hi 1 and lo 5 give
        // 4294967301.
        return (static_cast<uint64_t>(hi) << 32) | lo;
    }

    // SetUp reads this before the test body runs, so changing it inside a test has no effect on
    // the system already made. The stealing test re-creates the system for that reason.
    int channels = 100;
    FMOD::System* system = nullptr;
};
}

TEST(AudioKitResults, EveryCodeHasATextAndCodesAbove95AreUnknown)
{
    // Checks that none of the 96 codes falls through to the fallback text, which the two codes
    // just outside the range, 96 and -1, must return.
    for (int code = 0; code <= 95; code++)
    {
        EXPECT_NE(nullptr, FMOD_ErrorString(code));
        EXPECT_STRNE("Unknown error.", FMOD_ErrorString(code)) << code;
    }
    EXPECT_STREQ("Unknown error.", FMOD_ErrorString(96));
    EXPECT_STREQ("Unknown error.", FMOD_ErrorString(-1));
    EXPECT_STREQ("An invalid object handle was used.", FMOD_ErrorString(FMOD_ERR_INVALID_HANDLE));
    // Pins the numbers behind a few names, so that renumbering the results fails here even though
    // code using the names would still compile.
    EXPECT_EQ(20, FMOD_ERR_FILE_COULDNOTSEEK);
    EXPECT_EQ(22, FMOD_ERR_FILE_EOF);
    EXPECT_EQ(25, FMOD_ERR_FORMAT);
    EXPECT_EQ(37, FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(54, FMOD_ERR_NOTREADY);
}

TEST_F(AudioKitTest, ToneAtTheOutputRatePlaysItsSamplesExactlyOnBothSides)
{
    const std::vector<float> samples = Ramp(300);
    FMOD::Sound* sound = MakeSound(samples);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
    // 400 frames cross the block edge at 256, and the sound ends 44 frames into the second block.
    // This covers both the join between blocks and the silence after an end in the middle of one.
    const std::vector<float> out = Render(400);
    for (int i = 0; i < 300; i++)
    {
        ASSERT_EQ(samples[i], out[i * 2]) << i;
        ASSERT_EQ(samples[i], out[i * 2 + 1]) << i;
    }
    for (int i = 300; i < 400; i++)
        ASSERT_EQ(0.0f, out[i * 2]) << i;
    // The clock counts the frames asked for and is not rounded up to whole blocks, which would
    // give 512.
    EXPECT_EQ(400u, Clock());
    // The sound ended: its handle is dead.
    bool playing = true;
    // The call reports the dead handle and still writes false to its output. Loops that poll
    // isPlaying without looking at the result depend on that.
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, channel->isPlaying(&playing));
    EXPECT_FALSE(playing);
}

TEST_F(AudioKitTest, DelayedStartsBeginOnTheExactClockFrame)
{
    Render(1000); // the clock is not at 0
    const std::vector<float> samples = Ramp(64);
    FMOD::Sound* sound = MakeSound(samples);
    FMOD::Channel* a = nullptr;
    FMOD::Channel* b = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, true, &a));
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, true, &b));
    // The clock stands at 1000 here, so the first start is at 1300, which is frame 300 of the next
    // render. The second channel follows at 2300, frame 1300 of the same render.
    const uint64_t start = Clock() + 300; // inside the second block of 256
    ASSERT_EQ(FMOD_OK, a->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned>(start >> 32), static_cast<unsigned>(start)));
    ASSERT_EQ(FMOD_OK, a->setPan(-1.0f));
    // The high half can be a plain 0 because 2300 fits in the low 32 bits. The call above shows
    // the general split.
    ASSERT_EQ(FMOD_OK, b->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, static_cast<unsigned>(start + 1000)));
    // Panning the two channels to opposite sides lets one render check both start frames, and also
    // shows that neither leaks into the other side.
    ASSERT_EQ(FMOD_OK, b->setPan(1.0f));
    ASSERT_EQ(FMOD_OK, a->setPaused(false));
    ASSERT_EQ(FMOD_OK, b->setPaused(false));
    const std::vector<float> out = Render(1500);
    for (int i = 0; i < 1500; i++)
    {
        const float left = i >= 300 && i < 364 ? samples[i - 300] : 0.0f;
        const float right = i >= 1300 && i < 1364 ? samples[i - 1300] : 0.0f;
        ASSERT_EQ(left, out[i * 2]) << i;
        ASSERT_EQ(right, out[i * 2 + 1]) << i;
    }
}

TEST_F(AudioKitTest, FrequencyVolumeLoopAndBackwards)
{
    const std::vector<float> samples = Ramp(8);
    // The expected numbers are indexes into the samples, with -1 for silence. At twice the rate
    // the position moves by 2, giving 0, 2, 4, 6 and then the end. Backwards from 3 it reaches 0
    // and then either wraps to 7 when looping or stops.
    struct Case { float frequency; float volume; bool loop; std::vector<int> expected; } cases[] = {
        { 2.0f * kRate, 1.0f, false, { 0, 2, 4, 6, -1, -1 } },
        { static_cast<float>(kRate), 0.5f, true, { 0, 1, 2, 3, 4, 5, 6, 7, 0, 1 } },
        { -static_cast<float>(kRate), 1.0f, true, { 3, 2, 1, 0, 7, 6 } },
        { -static_cast<float>(kRate), 1.0f, false, { 3, 2, 1, 0, -1 } },
    };
    for (const Case& c : cases)
    {
        FMOD::Sound* sound = MakeSound(samples, c.loop ? FMOD_LOOP_NORMAL : 0);
        // MakeSound includes FMOD_LOOP_OFF in its flags, so in the looping cases the sound was
        // created with both loop flags. This call settles which one applies before the channel
        // starts.
        ASSERT_EQ(FMOD_OK, sound->setMode(c.loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF));
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel));
        ASSERT_EQ(FMOD_OK, channel->setFrequency(c.frequency));
        ASSERT_EQ(FMOD_OK, channel->setVolume(c.volume));
        if (c.frequency < 0)
        {
            // A backward sound left at position 0 would have almost nothing before it. Starting at
            // sample 3 gives four samples to check before the end or the wrap.
            ASSERT_EQ(FMOD_OK, channel->setPosition(3, FMOD_TIMEUNIT_PCM));
        }
        ASSERT_EQ(FMOD_OK, channel->setPaused(false));
        const std::vector<float> out = Render(static_cast<unsigned>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); i++)
        {
            const float want = c.expected[i] < 0 ? 0.0f : samples[static_cast<size_t>(c.expected[i])] * c.volume;
            EXPECT_EQ(want, out[i * 2]) << "frequency " << c.frequency << " frame " << i;
        }
        // The looping channels are still playing here, while the others have ended and their
        // handles are already dead, so the result is not checked.
        channel->stop();
        ASSERT_EQ(FMOD_OK, sound->release());
    }
}

TEST_F(AudioKitTest, EndedAndStolenHandlesNeverReachNewerChannels)
{
    FMOD::Sound* sound = MakeSound(Ramp(4));
    FMOD::Channel* first = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, false, &first));
    Render(16);
    FMOD::Channel* second = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, false, &second));
    // The first sound ended during the 16 frames rendered above. The new handle must differ from
    // the old one, or a caller still holding the old pointer would change the volume of a sound it
    // never started.
    EXPECT_NE(first, second);
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, first->setVolume(0.5f));
    EXPECT_EQ(FMOD_OK, second->setVolume(0.5f));
    EXPECT_EQ(FMOD_OK, second->stop());
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, second->stop());
}

TEST_F(AudioKitTest, NullReleasedAndClosedHandlesAnswerInvalidHandle)
{
    FMOD::Sound* sound = MakeSound(Ramp(4));
    FMOD::ChannelGroup* master = nullptr;
    ASSERT_EQ(FMOD_OK, system->getMasterChannelGroup(&master));
    // Values the kit never gave out (a null handle is answered the same way).
    FMOD::System* none = reinterpret_cast<FMOD::System*>(uintptr_t(0x7ff0));
    FMOD::Channel* noChannel = reinterpret_cast<FMOD::Channel*>(uintptr_t(0x7ff0));
    int drivers = 0;
    // The pointer does not refer to a real object, so this expects the kit to look the handle's
    // value up and not read memory through it.
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, none->getNumDrivers(&drivers));
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, noChannel->setPaused(false));
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, reinterpret_cast<FMOD::DSP*>(master)->setBypass(true)); // wrong kind
    ASSERT_EQ(FMOD_OK, sound->release());
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, sound->release());
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, system->playSound(FMOD_CHANNEL_FREE, sound, false, nullptr));
    // Closing ends the objects made by the system but not the system's own handle. Afterwards the
    // master group answers as an invalid handle and the system as uninitialized; only release
    // makes the system's handle invalid too.
    ASSERT_EQ(FMOD_OK, system->close());
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, master->setVolume(1.0f));
    EXPECT_EQ(FMOD_ERR_UNINITIALIZED, system->getMasterChannelGroup(&master));
    ASSERT_EQ(FMOD_OK, system->release());
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, system->update());
    // Stops TearDown from releasing the system again, which would answer with an error and fail
    // the test.
    system = nullptr;
}

TEST_F(AudioKitTest, ChannelsAreStolenFromTheLeastImportant)
{
    // Re-made with two virtual channels.
    ASSERT_EQ(FMOD_OK, system->release());
    ASSERT_EQ(FMOD_OK, FMOD::System_Create(&system));
    ASSERT_EQ(FMOD_OK, system->init(2, 0, nullptr));
    FMOD::Sound* sound = MakeSound(Ramp(64));
    FMOD::Channel* a = nullptr;
    FMOD::Channel* b = nullptr;
    FMOD::Channel* c = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, true, &a));
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, true, &b));
    ASSERT_EQ(FMOD_OK, a->setPriority(10));
    ASSERT_EQ(FMOD_OK, b->setPriority(200));
    // Both channels are taken, although paused. A higher number means less important, so b at 200
    // gives way to the new sound while a at 10 survives.
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, true, &c));
    EXPECT_EQ(FMOD_OK, a->setPaused(false));
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, b->setPaused(false));
    EXPECT_EQ(FMOD_OK, c->setPriority(0));
    // Both remaining channels matter more than a sound of priority 128.
    FMOD::Channel* d = nullptr;
    EXPECT_EQ(FMOD_ERR_CHANNEL_ALLOC, system->playSound(FMOD_CHANNEL_FREE, sound, true, &d));
    // A refused play must leave the output null, so the caller cannot go on with a channel that
    // was never started.
    EXPECT_EQ(nullptr, d);
}

namespace
{
FMOD_RESULT AddOne(FMOD_DSP_STATE*, float* in, float* out, unsigned length, int, int outchannels)
{
    // The length is in frames, so the interleaved values number length times channels: 8 stereo
    // frames make 16.
    for (unsigned i = 0; i < length * static_cast<unsigned>(outchannels); i++)
        out[i] = in[i] + 1.0f;
    return FMOD_OK;
}
FMOD_RESULT Double(FMOD_DSP_STATE*, float* in, float* out, unsigned length, int, int outchannels)
{
    for (unsigned i = 0; i < length * static_cast<unsigned>(outchannels); i++)
        out[i] = in[i] * 2.0f;
    return FMOD_OK;
}
}

TEST_F(AudioKitTest, GroupsFoldIntoTheMasterThroughTheirChainsHeadFirst)
{
    FMOD::ChannelGroup* master = nullptr;
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(FMOD_OK, system->getMasterChannelGroup(&master));
    ASSERT_EQ(FMOD_OK, system->createChannelGroup(nullptr, &group));
    FMOD::ChannelGroup* parent = nullptr;
    ASSERT_EQ(FMOD_OK, group->getParentGroup(&parent));
    EXPECT_EQ(master, parent);
    // The group's volume applies after its chain. For the first sample the result is (2/1024 + 1)
    // * 0.5; applied before the chain it would scale the input alone and leave the added 1 whole.
    ASSERT_EQ(FMOD_OK, group->setVolume(0.5f));
    FMOD_DSP_DESCRIPTION addOne, doubler;
    addOne.read = AddOne;
    doubler.read = Double;
    FMOD::DSP* first = nullptr;
    FMOD::DSP* second = nullptr;
    ASSERT_EQ(FMOD_OK, system->createDSP(&addOne, &first));
    ASSERT_EQ(FMOD_OK, system->createDSP(&doubler, &second));
    // Added last, the doubler runs first: (x * 2 + 1) * 0.5.
    ASSERT_EQ(FMOD_OK, group->addDSP(first));
    ASSERT_EQ(FMOD_OK, group->addDSP(second));
    const std::vector<float> samples = Ramp(8);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, MakeSound(samples), true, &channel));
    ASSERT_EQ(FMOD_OK, channel->setChannelGroup(group));
    ASSERT_EQ(FMOD_OK, channel->setPaused(false));
    std::vector<float> out = Render(8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ((samples[i] * 2.0f + 1.0f) * 0.5f, out[i * 2]) << i;
    ASSERT_EQ(FMOD_OK, second->setBypass(true));
    ASSERT_EQ(FMOD_OK, master->setVolume(0.25f));
    // The 8 samples have been played, so the chain now gets silence and still runs. With the
    // doubler bypassed, 0 + 1 is scaled by the group's 0.5 and then by the master's 0.25, giving
    // 0.125.
    out = Render(1);
    EXPECT_EQ(1.0f * 0.5f * 0.25f, out[0]);
    // Once this unit is out of the chain, nothing adds to the silence, so the output falls back to
    // 0. The bypassed doubler is still in place.
    ASSERT_EQ(FMOD_OK, first->remove());
    out = Render(1);
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, group->getParentGroup(nullptr));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, group->addGroup(master)); // no cycles
}

namespace
{
struct RolloffSeen { float distance = -1.0f; FMOD::Channel* channel = nullptr; };
// The rolloff callback gets no user pointer, so what it saw is left in a global for the test to
// read after rendering.
RolloffSeen g_Rolloff;
float HalfRolloff(FMOD::Channel* channel, float distance)
{
    g_Rolloff.distance = distance;
    g_Rolloff.channel = channel;
    return 0.5f;
}
}

TEST_F(AudioKitTest, ThreeDChannelsTakeTheirGainFromTheRolloffAndPanFromListenerZero)
{
    ASSERT_EQ(FMOD_OK, system->set3DRolloffCallback(HalfRolloff));
    // The listener sits at the origin facing +z with +y up, which puts +x on its right. The source
    // placed at x = 4 should therefore be heard on the right side only.
    const FMOD_VECTOR origin{ 0, 0, 0 }, forward{ 0, 0, 1 }, up{ 0, 1, 0 };
    ASSERT_EQ(FMOD_OK, system->set3DListenerAttributes(0, &origin, &origin, &forward, &up));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, system->set3DListenerAttributes(1, &origin, &origin, &forward, &up));
    const std::vector<float> samples(16, 0.5f);
    FMOD::Sound* sound = MakeSound(samples, FMOD_3D | FMOD_3D_CUSTOMROLLOFF);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel));
    const FMOD_VECTOR right{ 4, 0, 0 };
    ASSERT_EQ(FMOD_OK, channel->set3DAttributes(&right, &origin));
    ASSERT_EQ(FMOD_OK, channel->setPaused(false));
    std::vector<float> out = Render(4);
    // The callback must receive the plain distance, 4, and the same handle that playSound
    // returned. Its constant answer of 0.5 times the sample value 0.5 gives the 0.25 expected on
    // the right.
    EXPECT_EQ(4.0f, g_Rolloff.distance);
    EXPECT_EQ(channel, g_Rolloff.channel);
    EXPECT_EQ(0.0f, out[0]);          // fully right
    EXPECT_EQ(0.25f, out[1]);
    // Pan level 0: a 2D mix again.
    ASSERT_EQ(FMOD_OK, channel->set3DPanLevel(0.0f));
    // At pan level 0 both the direction and the rolloff gain drop out: each side gets the sample's
    // own 0.5, not 0.25.
    out = Render(1);
    EXPECT_EQ(0.5f, out[0]);
    EXPECT_EQ(0.5f, out[1]);
    // 2D sounds refuse 3D attributes.
    FMOD::Channel* flat = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, MakeSound(samples), true, &flat));
    EXPECT_EQ(FMOD_ERR_NEEDS3D, flat->set3DAttributes(&right, &origin));
}

TEST_F(AudioKitTest, DopplerRaisesThePitchOfAnApproachingSource)
{
    std::vector<float> samples;
    for (int i = 0; i < 64; i++)
        samples.push_back(static_cast<float>(i));
    FMOD::Sound* sound = MakeSound(samples, FMOD_3D);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel));
    // 340 units/s toward the listener halves the wave: twice the pitch.
    const FMOD_VECTOR pos{ 0, 0, 0.5f }, vel{ 0, 0, -170.0f };
    ASSERT_EQ(FMOD_OK, channel->set3DAttributes(&pos, &vel));
    ASSERT_EQ(FMOD_OK, channel->setPaused(false));
    // With sound travelling at 340 units/s, a source closing in at 170 is raised by 340 / (340 -
    // 170) = 2, so output frames 0, 1 and 2 read source samples 0, 2 and 4. The source is straight
    // ahead, so checking the left side is enough.
    const std::vector<float> out = Render(4);
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(2.0f, out[2]);
    EXPECT_EQ(4.0f, out[4]);
}

TEST_F(AudioKitTest, SampleSoundsCheckTheirSizesAndRanges)
{
    FMOD_CREATESOUNDEXINFO info;
    info.numchannels = 1;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    // 8 bytes of 16-bit mono are 4 samples. The lock calls below count in bytes, while getLength
    // is asked for samples.
    info.length = 8;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, system->createSound("missing.ogg", FMOD_DEFAULT, &info, &sound));
    info.numchannels = 9;
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, system->createSound(nullptr, FMOD_OPENUSER, &info, &sound));
    info.numchannels = 1;
    info.length = 0x7fffffff;
    EXPECT_EQ(FMOD_ERR_MEMORY, system->createSound(nullptr, FMOD_OPENUSER, &info, &sound));
    info.length = 8;
    ASSERT_EQ(FMOD_OK, system->createSound(nullptr, FMOD_OPENUSER, &info, &sound));
    unsigned length = 0;
    EXPECT_EQ(FMOD_OK, sound->getLength(&length, FMOD_TIMEUNIT_PCM));
    EXPECT_EQ(4u, length);
    void* p1 = nullptr;
    unsigned l1 = 0;
    // Without a second pointer the range must fit: 4 + 5 ends at byte 9 of 8. The next call fails
    // because its offset is already past the end.
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, sound->lock(4, 5, &p1, nullptr, &l1, nullptr));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, sound->lock(9, 1, &p1, nullptr, &l1, nullptr));
    // With a second pointer, a range past the end wraps to the start (never past the data).
    void* p2 = nullptr;
    unsigned l2 = 0;
    // From offset 6, 2 bytes remain before the end. The other 18 would wrap to the start, but are
    // cut to the sound's 8 bytes, so the second pointer is the start of the data, 6 bytes before
    // the first.
    ASSERT_EQ(FMOD_OK, sound->lock(6, 20, &p1, &p2, &l1, &l2));
    EXPECT_EQ(2u, l1);
    EXPECT_EQ(8u, l2);
    EXPECT_EQ(static_cast<uint8_t*>(p1) - 6, static_cast<uint8_t*>(p2));
    ASSERT_EQ(FMOD_OK, sound->unlock(p1, p2, l1, l2));
    ASSERT_EQ(FMOD_OK, sound->lock(2, 6, &p1, nullptr, &l1, nullptr));
    // A lock is refused while another is held. The same variables are passed in, and the write
    // below still uses p1, so this also relies on a refused lock leaving them as they were.
    EXPECT_EQ(FMOD_ERR_ALREADYLOCKED, sound->lock(0, 2, &p1, nullptr, &l1, nullptr));
    const int16_t half = 16384;
    // The lock began at byte 2, so this writes sample 1. 16384 / 32768 is 0.5, heard in frame 1,
    // while sample 0 was never written and must play as silence.
    memcpy(p1, &half, 2);
    ASSERT_EQ(FMOD_OK, sound->unlock(p1, nullptr, l1, 0));
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
    const std::vector<float> out = Render(2);
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(0.5f, out[2]);
}

namespace
{
// The counter is atomic because the kit's stream thread can advance it inside the callback while
// the test polls it.
struct StreamSource { std::atomic<int> next{ 0 }; };
FMOD_RESULT CountingRead(FMOD::Sound* sound, void* data, unsigned bytes)
{
    void* user = nullptr;
    sound->getUserData(&user);
    StreamSource* source = static_cast<StreamSource*>(user);
    float* out = static_cast<float*>(data);
    // The request is in bytes, so 1024 bytes take 256 numbers. Counting on across calls means a
    // block that is skipped, repeated or out of order shows as a wrong value at an exact frame.
    for (unsigned i = 0; i < bytes / sizeof(float); i++)
        out[i] = static_cast<float>(source->next++);
    return FMOD_OK;
}

// A mono float stream of frames samples counting up from 0, playing.
class AudioKitStreamTest : public AudioKitTest
{
protected:
    // An ASSERT failing in here leaves this function but not the test that called it, so callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void PlayCountingStream(StreamSource& source, int frames)
    {
        FMOD_CREATESOUNDEXINFO info;
        info.numchannels = 1;
        info.defaultfrequency = kRate;
        info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        info.length = (unsigned)frames * sizeof(float);
        info.pcmreadcallback = CountingRead;
        info.userdata = &source;
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(FMOD_OK, system->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM, &info, &sound));
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
    }
};
}

TEST_F(AudioKitStreamTest, StreamsAreFilledByTheStreamThreadAndPlayInOrder)
{
    StreamSource source;
    ASSERT_NO_FATAL_FAILURE(PlayCountingStream(source, 4000));
    // The stream thread runs on its own: render only once it has delivered (no mixing
    // before, so the channel stays at frame 0).
    for (int tries = 0; tries < 2000 && source.next < 256; tries++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(source.next, 256);
    const std::vector<float> out = Render(200);
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(static_cast<float>(i), out[i * 2]) << i;
}

// Render-to-buffer tops the streams up itself before each block: a stream mixed at once after it
// starts, over more frames than its ring holds, plays every sample in order, whatever the stream
// thread did meanwhile (so headless runs sound the same every time).
TEST_F(AudioKitStreamTest, RenderingToABufferNeverWaitsForTheStreamThread)
{
    StreamSource source;
    ASSERT_NO_FATAL_FAILURE(PlayCountingStream(source, 8000));
    // 5000 frames are nearly twenty blocks of 256 in one call, with no pause in which another
    // thread could be counted on to refill the stream. The stream is 8000 frames long, so its end
    // is not reached.
    const std::vector<float> out = Render(5000);
    for (int i = 0; i < 5000; i++)
        ASSERT_EQ(static_cast<float>(i), out[i * 2]) << i;
}

// The captured sound's file: the header written by hand (RIFF, a 16-byte float format chunk, the
// frame count, the library's zero padding where a peak chunk with the time of writing would be,
// the data), then the samples; nothing in it depends on when it was written.
TEST(AudioWavWriter, WritesFloatFramesUnderAFixedHeader)
{
    HostTest::TempFolder folder;
    const std::string path = folder.path + "/sound.wav";
    {
        // The inner block destroys the writer before the file is read back, so whatever it
        // finishes on destruction is included in the comparison.
        AudioWavWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(path, 44100, 2, error)) << error;
        const float frames[] = {0.5f, -0.5f, 1.0f, 0.0f};
        // The count is in frames, not values: two stereo frames are the four floats above, or 16
        // bytes of sample data.
        ASSERT_TRUE(writer.Write(frames, 2));
    }
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 96, 0, 0, 0, 'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 16, 0, 0, 0, 3, 0, 2, 0, 0x44, 0xac, 0, 0, 0x20, 0x62, 0x05, 0, 8, 0, 32, 0,
        'f', 'a', 'c', 't', 4, 0, 0, 0, 2, 0, 0, 0,
        'P', 'A', 'D', ' ', 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        'd', 'a', 't', 'a', 16, 0, 0, 0,
        0, 0, 0, 0x3f, 0, 0, 0, 0xbf, 0, 0, 0x80, 0x3f, 0, 0, 0, 0,
    };
    EXPECT_EQ(expected, HostTest::ReadFile(path));
}

TEST(AudioKitNoSound, TheClockAdvancesAndChannelsEndWithNothingHeard)
{
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_OK, FMOD::System_Create(&system));
    ASSERT_EQ(FMOD_OK, system->setOutput(FMOD_OUTPUTTYPE_NOSOUND));
    // The sound is 4 frames long and so ends within the first block of 64. That is also why the
    // clock must have reached at least 64 once the channel is gone.
    ASSERT_EQ(FMOD_OK, system->setDSPBufferSize(64, 4));
    ASSERT_EQ(FMOD_OK, system->init(100, 0, nullptr));
    std::vector<float> samples(4, 1.0f);
    FMOD_CREATESOUNDEXINFO info;
    info.length = static_cast<unsigned>(samples.size() * sizeof(float));
    info.numchannels = 1;
    info.defaultfrequency = 44100;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(FMOD_OK, system->createSound(reinterpret_cast<const char*>(samples.data()), FMOD_OPENMEMORY | FMOD_OPENRAW, &info, &sound));
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
    // Only a bound on the wait: the kit's own thread mixes at the output's pace.
    bool playing = true;
    // The loop ends because isPlaying writes false when the handle has died; its result code is
    // ignored. If the channel never ends, the test gives up after 2000 tries and fails below.
    for (int tries = 0; tries < 2000 && playing; tries++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        channel->isPlaying(&playing);
    }
    EXPECT_FALSE(playing);
    unsigned hi = 0, lo = 0;
    ASSERT_EQ(FMOD_OK, system->getDSPClock(&hi, &lo));
    EXPECT_GE(lo, 64u);
    float out[2];
    // Here the kit's own thread drives the mixing, so a caller may not pull frames as well.
    EXPECT_EQ(FMOD_ERR_UNSUPPORTED, system->mixToBuffer(out, 1));
    EXPECT_EQ(FMOD_OK, system->release());
}

namespace
{
struct SlowReader
{
    // The callback sets these from the kit's thread and the test reads them from its own. Between
    // the two writes the callback is known to be in flight.
    std::atomic<bool> entered{ false }, left{ false };
};
SlowReader g_SlowReader;

// Stays in the callback for a while, asking the kit for its user data as engine readers do.
FMOD_RESULT SlowRead(FMOD::Sound* sound, void* data, unsigned bytes)
{
    void* user = nullptr;
    sound->getUserData(&user);
    g_SlowReader.entered = true;
    // Keeps the callback open long enough for the test to notice that it was entered and call
    // release while it is still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    memset(data, 0, bytes);
    g_SlowReader.left = true;
    return FMOD_OK;
}
}

TEST_F(AudioKitTest, ReleasingAStreamWaitsForItsReadCallbackInFlight)
{
    FMOD_CREATESOUNDEXINFO info;
    info.numchannels = 1;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    info.length = 4000 * sizeof(float);
    info.pcmreadcallback = SlowRead;
    info.userdata = &g_SlowReader;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(FMOD_OK, system->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM, &info, &sound));
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel));
    for (int tries = 0; tries < 2000 && !g_SlowReader.entered; tries++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(g_SlowReader.entered);
    ASSERT_EQ(FMOD_OK, sound->release());
    // Release was called during the callback's sleep. Had it returned without waiting, this flag
    // would still be false and the callback would be writing for a sound that is gone.
    EXPECT_TRUE(g_SlowReader.left);
    bool playing = true;
    // Releasing the sound also ends the channel that was playing it.
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, channel->isPlaying(&playing));
}

// ---- Effect units: the SFX reverb, units played as channels, unwritten blocks ----------------

namespace
{
// Ignores its input, so it works as a source when played as a channel.
FMOD_RESULT WriteOnes(FMOD_DSP_STATE*, float*, float* out, unsigned length, int, int outChannels)
{
    for (unsigned i = 0; i < length * static_cast<unsigned>(outChannels); i++)
        out[i] = 1.0f;
    return FMOD_OK;
}
FMOD_RESULT WriteNothing(FMOD_DSP_STATE*, float*, float*, unsigned, int, int) { return FMOD_OK; }
}

TEST_F(AudioKitTest, TheSfxReverbPassesItsDryPartAndPlacesAReflectionOnItsExactDelay)
{
    FMOD::DSP* reverb = nullptr;
    ASSERT_EQ(FMOD_OK, system->createDSPByType(FMOD_DSP_TYPE_SFXREVERB, &reverb));
    // Both start at a value that differs from the defaults expected below, so a call that wrote
    // nothing would be caught.
    float dry = 1.0f, room = 1.0f;
    reverb->getParameter(0, &dry);
    reverb->getParameter(1, &room);
    EXPECT_EQ(0.0f, dry);
    EXPECT_EQ(-10000.0f, room);
    FMOD::ChannelGroup* master = nullptr;
    ASSERT_EQ(FMOD_OK, system->getMasterChannelGroup(&master));
    ASSERT_EQ(FMOD_OK, master->addDSP(reverb));
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, MakeSound(Ramp(300)), false, &channel));
    // With its default levels the unit must be transparent: the ramp comes out unchanged, with no
    // added delay and nothing of the reverb mixed in.
    std::vector<float> out = Render(300);
    for (unsigned f = 0; f < 300; f++)
    {
        ASSERT_EQ(static_cast<float>(f + 1) / 1024.0f, out[f * 2]) << f;
        ASSERT_EQ(out[f * 2], out[f * 2 + 1]) << f;
    }

    // Only the reflection, at full level, a quarter second late (11025 frames).
    const float settings[14] = { -10000, 0, 0, 1.0f, 0.5f, 0, 0.25f, -10000, 0.0f, 100, 100, 5000, 0, 250 };
    for (int i = 0; i < 14; i++)
        ASSERT_EQ(FMOD_OK, reverb->setParameter(i, settings[i]));
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, MakeSound({ 1.0f }), false, &channel));
    // The impulse just played has its own reflection after 11025 frames. Rendering 20000 gets it
    // out of the way, so the next render holds the echo of one impulse only.
    Render(20000); // drains what the first sound left in the lines
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, MakeSound({ 1.0f }), false, &channel));
    out = Render(11100);
    // 0.25 s at 44100 frames per second is frame 11025. The 0 expected at frame 0 shows that the
    // direct sound is muted as well.
    for (unsigned f = 0; f < 11100; f++)
        ASSERT_EQ(f == 11025 ? 1.0f : 0.0f, out[f * 2]) << f;

    // The late tail of a fresh unit: silent before its delay, sounding after, dying away.
    ASSERT_EQ(FMOD_OK, reverb->release());
    ASSERT_EQ(FMOD_OK, system->createDSPByType(FMOD_DSP_TYPE_SFXREVERB, &reverb));
    ASSERT_EQ(FMOD_OK, master->addDSP(reverb));
    // Compared with the settings above, the 0 and -10000 at indexes 5 and 7 change places: the
    // reflection is now muted and the tail is at full level. The 0.01 s delay at index 8 makes 441
    // frames.
    const float tail[14] = { -10000, 0, 0, 0.5f, 1.0f, -10000, 0.0f, 0, 0.01f, 100, 100, 5000, 0, 250 };
    for (int i = 0; i < 14; i++)
        ASSERT_EQ(FMOD_OK, reverb->setParameter(i, tail[i]));
    ASSERT_EQ(FMOD_OK, system->playSound(FMOD_CHANNEL_FREE, MakeSound({ 1.0f }), false, &channel));
    out = Render(44100);
    // The largest absolute value on the left side, from the first frame up to but not including
    // the last.
    auto peak = [&](unsigned from, unsigned to) {
        float p = 0;
        for (unsigned f = from; f < to; f++)
            p = std::max(p, std::fabs(out[f * 2]));
        return p;
    };
    EXPECT_EQ(0.0f, peak(0, 441));
    EXPECT_GT(peak(441, 4410), 0.01f);
    // The tail is compared with its own early peak, so the test fixes how fast it fades and not
    // its exact samples: in the second half second it must be under a hundredth of that peak.
    EXPECT_LT(peak(22050, 44100), peak(441, 4410) * 0.01f);
}

TEST_F(AudioKitTest, AUnitPlayedAsAChannelIsPlacedIn3DAndAnUnwrittenBlockIsSilence)
{
    FMOD_DSP_DESCRIPTION description;
    description.read = &WriteOnes;
    FMOD::DSP* source = nullptr;
    ASSERT_EQ(FMOD_OK, system->createDSP(&description, &source));
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(FMOD_OK, system->playDSP(FMOD_CHANNEL_FREE, source, true, &channel));
    // A channel playing a unit has no sound to take its mode from, so it is switched to 3D here
    // before it gets a position.
    ASSERT_EQ(FMOD_OK, channel->setMode(FMOD_3D));
    const FMOD_VECTOR right{ 0.5f, 0, 0 }, still{ 0, 0, 0 };
    ASSERT_EQ(FMOD_OK, channel->set3DAttributes(&right, &still));
    ASSERT_EQ(FMOD_OK, channel->setPaused(false));
    std::vector<float> out = Render(4);
    EXPECT_EQ(0.0f, out[0]);
    // Half a unit away the source still plays at full gain, so the position changes the side it is
    // heard on and not the level.
    EXPECT_EQ(1.0f, out[1]);
    ASSERT_EQ(FMOD_OK, channel->set3DPanLevel(0.0f));
    out = Render(1);
    EXPECT_EQ(1.0f, out[0]);
    EXPECT_EQ(1.0f, out[1]);

    // A unit in a chain that writes nothing leaves silence, whatever came in.
    description.read = &WriteNothing;
    FMOD::DSP* quiet = nullptr;
    ASSERT_EQ(FMOD_OK, system->createDSP(&description, &quiet));
    FMOD::ChannelGroup* master = nullptr;
    ASSERT_EQ(FMOD_OK, system->getMasterChannelGroup(&master));
    // The source channel is still playing ones into the master, so passing the input through, or
    // leaving old data in the output block, would be heard as something other than 0.
    ASSERT_EQ(FMOD_OK, master->addDSP(quiet));
    out = Render(4);
    for (float v : out)
        EXPECT_EQ(0.0f, v);
}
