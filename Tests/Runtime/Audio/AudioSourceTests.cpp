// Playback of audio sources measured through the real mixer: start samples counted exactly,
// levels of steady tones per block.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Tests/Runtime/Audio/AudioSourceTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
struct SeenReport
{
    std::string message;
    uint32_t mode;
    int32_t instanceID;
};
std::vector<SeenReport> g_Seen;
void SeeReport(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, uint32_t mode, int32_t instanceID)
{
    g_Seen.push_back(SeenReport{message, mode, instanceID});
}

class AudioSourceTest : public AudioSceneTest
{};

float Volume(FMOD::Channel* channel)
{
    float volume = -1.0f;
    channel->getVolume(&volume);
    return volume;
}
}

TEST_F(AudioSourceTest, ANewSourceHasTheDefaultsAndItsSettersLimitTheirValues)
{
    AudioSource* source = MakeSource();
    EXPECT_EQ(1.0f, source->GetVolume());
    EXPECT_EQ(1.0f, source->GetPitch());
    EXPECT_EQ(128, source->GetPriority());
    EXPECT_EQ(1.0f, source->GetDopplerLevel());
    EXPECT_EQ(1.0f, source->GetMinDistance());
    EXPECT_EQ(500.0f, source->GetMaxDistance());
    EXPECT_EQ(0.0f, source->GetPan2D());
    EXPECT_EQ(0, source->GetRolloffMode());
    EXPECT_TRUE(source->GetPlayOnAwake());
    EXPECT_FALSE(source->GetLoop());
    EXPECT_EQ(0, source->GetVelocityUpdateMode());
    ASSERT_EQ(1, source->GetPanLevelCurve().GetKeyCount());
    EXPECT_EQ(1.0f, source->GetPanLevelCurve().GetKey(0).value);
    ASSERT_EQ(1, source->GetSpreadCurve().GetKeyCount());
    EXPECT_EQ(0.0f, source->GetSpreadCurve().GetKey(0).value);

    struct Case
    {
        void (AudioSource::*set)(float);
        float (AudioSource::*get)() const;
        float in, stored;
    } cases[] = {
        {&AudioSource::SetVolume, &AudioSource::GetVolume, 1.5f, 1.0f},
        {&AudioSource::SetVolume, &AudioSource::GetVolume, -0.5f, 0.0f},
        {&AudioSource::SetPitch, &AudioSource::GetPitch, -1.0f, -1.0f},   // scripts may go backwards
        {&AudioSource::SetPitch, &AudioSource::GetPitch, 7.0f, 7.0f},
        {&AudioSource::SetDopplerLevel, &AudioSource::GetDopplerLevel, 9.0f, 5.0f},
        {&AudioSource::SetPan2D, &AudioSource::GetPan2D, -4.0f, -1.0f},
        {&AudioSource::SetMinDistance, &AudioSource::GetMinDistance, -2.0f, 0.0f},
        {&AudioSource::SetMinDistance, &AudioSource::GetMinDistance, 3.0f, 3.0f},
        {&AudioSource::SetMaxDistance, &AudioSource::GetMaxDistance, 2.0f, 3.0f},   // held at the minimum
        {&AudioSource::SetConeOutsideVolume, &AudioSource::GetConeOutsideVolume, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        (source->*c.set)(c.in);
        EXPECT_EQ(c.stored, (source->*c.get)()) << c.in;
    }
    source->SetPriority(300);
    EXPECT_EQ(255, source->GetPriority());
    source->SetPriority(-3);
    EXPECT_EQ(0, source->GetPriority());
    // A mode outside 0 to 2 is stored as given.
    source->SetVelocityUpdateMode(9);
    EXPECT_EQ(9, source->GetVelocityUpdateMode());
}

TEST_F(AudioSourceTest, TheConsistencyCheckBringsLoadedValuesIntoRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float volume, pitch, doppler, minDistance, maxDistance;
        int priority;
        float volumeOut, pitchOut, dopplerOut, minOut, maxOut;
        int priorityOut;
    } cases[] = {
        {2.0f, 5.0f, 7.0f, -1.0f, -5.0f, 999, 1.0f, 3.0f, 5.0f, 0.0f, 1e-6f, 255},
        {-1.0f, -9.0f, -1.0f, 4.0f, 4.0f, -8, 0.0f, -3.0f, 0.0f, 4.0f, 4.0f + 1e-6f, 0},
        {nan, nan, nan, nan, nan, 100, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f + 1e-6f, 100},
        {0.5f, 1.5f, 2.0f, 2.0f, 600.0f, 128, 0.5f, 1.5f, 2.0f, 2.0f, 600.0f, 128},
    };
    for (const Case& c : cases)
    {
        AudioSource* source = MakeSource();
        // Raw loaded values: written through the format, then checked.
        std::vector<UInt8> bytes = WriteObjectBytes(*source);
        auto put = [&](size_t at, const void* v) { memcpy(&bytes[at], v, 4); };
        put(24, &c.volume);
        put(28, &c.pitch);
        put(36, &c.priority);
        put(40, &c.doppler);
        put(44, &c.minDistance);
        put(48, &c.maxDistance);
        ReadObjectBytes(*source, bytes);
        source->CheckConsistency();
        EXPECT_EQ(c.volumeOut, source->GetVolume()) << c.volume;
        EXPECT_EQ(c.pitchOut, source->GetPitch()) << c.pitch;
        EXPECT_EQ(c.dopplerOut, source->GetDopplerLevel()) << c.doppler;
        EXPECT_EQ(c.priorityOut, source->GetPriority()) << c.priority;
        EXPECT_EQ(c.minOut, source->GetMinDistance()) << c.minDistance;
        EXPECT_EQ(c.maxOut, source->GetMaxDistance()) << c.maxDistance;
    }
    // Curves: an empty roll-off curve gets (0, 1) and (1, 0); single keys are held to [0, 1];
    // empty pan and spread curves get their single keys.
    AudioSource* source = MakeSource();
    source->CheckConsistency();
    AnimationCurve& rolloff = source->GetRolloffCurve();
    ASSERT_EQ(2, rolloff.GetKeyCount());
    EXPECT_EQ(0.0f, rolloff.GetKey(0).time);
    EXPECT_EQ(1.0f, rolloff.GetKey(0).value);
    EXPECT_EQ(1.0f, rolloff.GetKey(1).time);
    EXPECT_EQ(0.0f, rolloff.GetKey(1).value);
    EXPECT_EQ(0.0f, rolloff.GetKey(1).inSlope);
    const AnimationCurve::Keyframe high(0.3f, 4.0f), low(0.0f, -2.0f);
    rolloff.Assign(&high, &high + 1);
    source->GetPanLevelCurve().Assign(&low, &low + 1);
    source->GetSpreadCurve().RemoveKey(0, 1);
    source->CheckConsistency();
    EXPECT_EQ(1.0f, rolloff.GetKey(0).value);
    EXPECT_EQ(0.3f, rolloff.GetKey(0).time);
    EXPECT_EQ(0.0f, source->GetPanLevelCurve().GetKey(0).value);
    ASSERT_EQ(1, source->GetSpreadCurve().GetKeyCount());
    EXPECT_EQ(0.0f, source->GetSpreadCurve().GetKey(0).value);
    // Reset: defaults, curves emptied and then checked.
    source->SetVolume(0.2f);
    source->SetLoop(true);
    source->Reset();
    EXPECT_EQ(1.0f, source->GetVolume());
    EXPECT_FALSE(source->GetLoop());
    EXPECT_EQ(2, source->GetRolloffCurve().GetKeyCount());
    EXPECT_EQ(1.0f, source->GetPanLevelCurve().GetKey(0).value);
}

// Behaviour part, clip, play on awake (align), volume, pitch, loop, mute (align), priority,
// doppler, distances, pan, roll-off mode, bypass (align), then the three curves.
const char* const kDefaultSourceHex = "00 00 00 00 00 00 00 00 01 00 00 00"   // m_GameObject (none), m_Enabled, align
                                      "00 00 00 00 00 00 00 00"               // m_audioClip (none)
                                      "01 00 00 00"                           // m_PlayOnAwake, align
                                      "00 00 80 3F 00 00 80 3F"               // m_Volume 1, m_Pitch 1
                                      "00 00 00 00"                           // Loop, Mute, align
                                      "80 00 00 00 00 00 80 3F"               // Priority 128, DopplerLevel 1
                                      "00 00 80 3F 00 00 FA 43 00 00 00 00"   // MinDistance 1, MaxDistance 500, Pan2D 0
                                      "00 00 00 00 00 00 00 00"               // rolloffMode 0, BypassEffects, align
                                      "00 00 00 00 02 00 00 00 02 00 00 00"   // rolloffCustomCurve: no keys, clamp, clamp
                                      "01 00 00 00 00 00 00 00 00 00 80 3F 00 00 00 00 00 00 00 00 02 00 00 00 02 00 00 00"
                                      "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 02 00 00 00";

// The same with every field changed and the padding bytes set to EE.
const char* const kChangedSourceHex = "00 00 00 00 00 00 00 00 00 EE EE EE"
                                      "00 00 00 00 00 00 00 00"
                                      "00 EE EE EE"                           // play on awake off
                                      "00 00 00 3F 00 00 C0 BF"               // volume 0.5, pitch -1.5
                                      "01 01 EE EE"                           // loop, mute
                                      "07 00 00 00 00 00 00 40"               // priority 7, doppler 2
                                      "00 00 40 40 00 00 20 41 00 00 80 BE"   // min 3, max 10, pan -0.25
                                      "01 00 00 00 01 EE EE EE"               // linear, bypass
                                      "00 00 00 00 00 00 00 00 01 00 00 00"   // roll-off curve: no keys, ping-pong, repeat
                                      "01 00 00 00 00 00 00 00 00 00 00 3F 00 00 00 00 00 00 00 00 02 00 00 00 02 00 00 00"
                                      "01 00 00 00 00 00 00 00 00 00 80 3E 00 00 00 00 00 00 00 00 02 00 00 00 02 00 00 00";

TEST_F(AudioSourceTest, TheFormatIsReadAndWrittenFieldByFieldWithItsThreeAlignments)
{
    AudioSource* source = ObjectCast<AudioSource>(ProduceObject(82, 0, kMemBaseObject, kCreateObjectDefault));
    owned.push_back(source);
    EXPECT_EQ(Hex(kDefaultSourceHex), WriteObjectBytes(*source));

    const std::vector<UInt8> changed = Hex(kChangedSourceHex);
    EXPECT_EQ(changed.size(), ReadObjectBytes(*source, changed));
    EXPECT_FALSE(source->GetPlayOnAwake());
    EXPECT_EQ(0.5f, source->GetVolume());
    EXPECT_EQ(-1.5f, source->GetPitch());
    EXPECT_TRUE(source->GetLoop());
    EXPECT_TRUE(source->GetMute());
    EXPECT_EQ(7, source->GetPriority());
    EXPECT_EQ(2.0f, source->GetDopplerLevel());
    EXPECT_EQ(3.0f, source->GetMinDistance());
    EXPECT_EQ(10.0f, source->GetMaxDistance());
    EXPECT_EQ(-0.25f, source->GetPan2D());
    EXPECT_EQ(1, source->GetRolloffMode());
    EXPECT_TRUE(source->GetBypassEffects());
    EXPECT_EQ(0, source->GetRolloffCurve().GetKeyCount());
    EXPECT_EQ(1, source->GetRolloffCurve().GetPostInfinityInternal());
    EXPECT_EQ(0.5f, source->GetPanLevelCurve().GetKey(0).value);
    EXPECT_EQ(0.25f, source->GetSpreadCurve().GetKey(0).value);

    const TypeTree tree = ObjectTypeTree(*source);
    EXPECT_EQ("AudioSource", tree.m_Type);
    EXPECT_EQ(3, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    const std::vector<std::string> expected = {
        "m_GameObject",  "m_Enabled",          "m_audioClip",         "m_PlayOnAwake",    "m_Volume",    "m_Pitch", "Loop",
        "Mute",          "Priority",           "DopplerLevel",        "MinDistance",      "MaxDistance", "Pan2D",   "rolloffMode",
        "BypassEffects", "rolloffCustomCurve", "panLevelCustomCurve", "spreadCustomCurve"};
    EXPECT_EQ(expected, names);
}

TEST_F(AudioSourceTest, PlayStartsOnAnExactOutputSampleAndDelaysCountOutputSamples)
{
    AudioSource* left = MakeSource(Vector3f(0, 0, 0), "left");
    AudioSource* right = MakeSource(Vector3f(0, 0, 0), "right");
    left->SetClip(Tone(44100, false));
    right->SetClip(Tone(44100, false));
    left->SetPan2D(-1.0f);
    right->SetPan2D(1.0f);
    Render(1000);
    left->Play(0);
    right->Play(300);
    EXPECT_TRUE(left->IsPlaying());
    EXPECT_TRUE(right->IsPlaying());            // waiting for its start counts as playing
    EXPECT_EQ(-1, FirstSound(Render(64), 0));   // nothing starts before the manager's update
    manager->Update();
    const std::vector<float> out = Render(2000);
    EXPECT_EQ(0, FirstSound(out, 0));
    EXPECT_EQ(300, FirstSound(out, 1));
    EXPECT_EQ(0.5f, out[0]);
    EXPECT_EQ(0.5f, out[300 * 2 + 1]);
    EXPECT_EQ(0.0f, out[1]);
}

TEST_F(AudioSourceTest, AnUnloopedClipEndsPlayingAndOneShotsNeverCount)
{
    AudioSource* source = MakeSource();
    source->SetClip(Tone(500, false));
    source->Play(0);
    manager->Update();
    EXPECT_TRUE(source->IsPlaying());
    const std::vector<float> out = Render(1024);
    EXPECT_EQ(0.5f, out[499 * 2]);
    EXPECT_EQ(0.0f, out[500 * 2]);
    EXPECT_FALSE(source->IsPlaying());
    // A looped clip goes on; a one-shot on a stopped source plays but does not count.
    source->SetLoop(true);
    source->Play(0);
    manager->Update();
    Render(2000);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    source->PlayOneShot(*Tone(44100, false), 1.0f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(0.5f, Render(16)[0]);
    // Stop stops the one-shots too.
    source->Stop();
    EXPECT_TRUE(source->GetOneShots().empty());
    EXPECT_EQ(-1, FirstSound(Render(256), 0));
}

TEST_F(AudioSourceTest, PlayResumesAPausedSourceInPlaceAndRestartsAPlayingOne)
{
    AudioSource* source = MakeSource();
    source->SetClip(Ramp(20000, false));
    source->Play(0);
    manager->Update();
    source->PlayOneShot(*Tone(44100, false), 0.0f);
    Render(500);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(-1, FirstSound(Render(100), 0));
    source->Play(0);
    EXPECT_EQ(1u, source->GetOneShots().size());   // resuming keeps the one-shots
    std::vector<float> out = Render(4);
    EXPECT_EQ(500.0f / 32768.0f, out[0]);
    EXPECT_TRUE(source->IsPlaying());
    // Playing again while it plays restarts from the start sample and stops the one-shots.
    source->Play(0);
    EXPECT_TRUE(source->GetOneShots().empty());
    manager->Update();
    out = Render(4);
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(1.0f / 32768.0f, out[2]);
}

TEST_F(AudioSourceTest, OneShotsPlayAtTheSourceVolumeTimesTheirScale)
{
    AudioSource* source = MakeSource();
    source->PlayOneShot(*Tone(44100, false), 1.0f);
    source->PlayOneShot(*Tone(44100, false), 0.2f);
    source->SetVolume(0.5f);
    ASSERT_EQ(2u, source->GetOneShots().size());
    EXPECT_EQ(0.5f, Volume(source->GetOneShots()[0]->channel));
    EXPECT_FLOAT_EQ(0.1f, Volume(source->GetOneShots()[1]->channel));
    const std::vector<float> out = Render(1024);
    EXPECT_FLOAT_EQ(0.5f * 0.5f + 0.5f * 0.1f, out[0]);
    EXPECT_FLOAT_EQ(0.5f * 0.5f + 0.5f * 0.1f, out[1023 * 2 + 1]);
    // Each one-shot channel names its record (bit 0 set); the record leads to the source.
    EXPECT_EQ(source, AudioSource::FromChannel(source->GetOneShots()[1]->channel));
    void* data = nullptr;
    source->GetOneShots()[1]->channel->getUserData(&data);
    EXPECT_EQ(1u, reinterpret_cast<uintptr_t>(data) & 1u);
}

TEST_F(AudioSourceTest, PlayingADisabledSourceWarnsWithTheSourceAndPlaysAnyway)
{
    AudioSource* source = MakeSource();
    source->SetClip(Tone(44100, false));
    source->SetEnabled(false);
    g_Seen.clear();
    SetLogReportRewriteHook(&SeeReport);
    {
        ExpectReport expected("Can not play a disabled audio source");
        source->Play(0);
    }
    SetLogReportRewriteHook(nullptr);
    ASSERT_EQ(1u, g_Seen.size());
    EXPECT_EQ(0x200u, g_Seen[0].mode);
    EXPECT_EQ(source->GetInstanceID(), g_Seen[0].instanceID);
    manager->Update();
    EXPECT_EQ(0.5f, Render(4)[0]);
    // Without clip and without filters nothing happens and nothing is said.
    AudioSource* silent = MakeSource(Vector3f(0, 0, 0), "silent");
    silent->Play(0);
    EXPECT_EQ(nullptr, silent->GetMainChannel());
}

TEST_F(AudioSourceTest, TheSameClipKeepsPlayingAnotherStopsAndEnablingPlaysOnAwakeOnce)
{
    AudioSource* source = MakeSource();
    AudioClip* clip = Tone(44100, false);
    source->SetClip(clip);
    source->Play(0);
    manager->Update();
    source->SetClip(clip);
    EXPECT_TRUE(source->IsPlaying());
    source->SetClip(Tone(44100, false));
    EXPECT_FALSE(source->IsPlaying());
    // Enabling a play-on-awake source starts it; enabling it again while it plays does not
    // restart it.
    source->SetEnabled(false);
    source->SetEnabled(true);
    EXPECT_TRUE(source->IsPlaying());
    manager->Update();
    Render(700);
    FMOD::Channel* channel = source->GetMainChannel();
    source->SetEnabled(true);
    EXPECT_EQ(channel, source->GetMainChannel());
    // Disabling stops it.
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(manager->GetPlayingSources().empty());
}

TEST_F(AudioSourceTest, AnEndedMainChannelIsForgottenAndPitchScalesTheClipRate)
{
    AudioSource* source = MakeSource();
    source->SetClip(Tone(400, false, 22050));
    source->SetVelocityUpdateMode(AudioSource::kVelocityDynamic);
    source->SetPitch(2.0f);
    source->Play(0);
    manager->Update();
    float frequency = 0.0f;
    source->GetMainChannel()->getFrequency(&frequency);
    EXPECT_EQ(44100.0f, frequency);
    // 400 frames at 22050 Hz and pitch 2 last 400 output frames.
    const std::vector<float> out = Render(512);
    EXPECT_EQ(0.5f, out[399 * 2]);
    EXPECT_EQ(0.0f, out[400 * 2]);
    source->SetPitch(-1.0f);   // stored as given
    EXPECT_EQ(-1.0f, source->GetPitch());
    manager->Update();
    EXPECT_EQ(nullptr, source->GetMainChannel());
}

// A source destroyed while the mixer thread mixes it leaves no channel that names it.
TEST_F(AudioSourceTest, DestroyingSourcesWhileTheMixerRunsLeavesNoChannelNamingThem)
{
    MakeListener();
    AudioClip* clip = Tone(44100, true);
    std::atomic<bool> stop{false};
    std::thread mixer([&]() {
        std::vector<float> out(256 * 2);
        while (!stop)
            manager->GetFMODSystem()->mixToBuffer(out.data(), 256);
    });
    std::vector<FMOD::Channel*> channels;
    for (int i = 0; i < 40; i++)
    {
        AudioSource* source = MakeSource(Vector3f(0, 0, 2.0f + i), "mixed");
        source->SetClip(clip);
        source->SetLoop(true);
        source->SetRolloffMode(i % 3);
        source->Play(0);
        source->PlayOneShot(*clip, 0.5f);
        // The one-shot's record is taken before the update: the mixer thread may finish the
        // one-shot meanwhile, and the update frees ended one-shots.
        ASSERT_EQ(1u, source->GetOneShots().size());
        channels.push_back(source->GetOneShots()[0]->channel);
        manager->Update();
        channels.push_back(source->GetMainChannel());
        if (i % 2 == 0)
            DestroyObjectImmediate(&source->GetGameObject());
        else
            DestroyObjectImmediate(source);
    }
    stop = true;
    mixer.join();
    for (FMOD::Channel* channel : channels)
    {
        bool playing = true;
        EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, channel->isPlaying(&playing));
    }
}

// With a velocity update mode outside 0 to 2 the 3D updates stop, but ended one-shots are
// still freed.
TEST_F(AudioSourceTest, EndedOneShotsAreFreedWhateverTheVelocityUpdateMode)
{
    AudioSource* source = MakeSource();
    source->SetVelocityUpdateMode(7);
    AudioClip* clip = Tone(64, false);
    for (int i = 0; i < 200; i++)
    {
        source->PlayOneShot(*clip, 1.0f);
        Render(128);
        manager->Update();
        ASSERT_LE(source->GetOneShots().size(), 1u);
    }
    EXPECT_TRUE(source->GetOneShots().empty());
}

// The groups: dry and wet siblings under the master group; channels go to the wet group unless
// effects are bypassed. Deactivation for a level load keeps them; other deactivation, and
// closing the sound system, release them; re-opening creates them again.
TEST_F(AudioSourceTest, GroupsFollowBypassDeactivationAndTheSoundSystemsLife)
{
    AudioSource* source = MakeSource();
    ASSERT_NE(nullptr, source->GetDryGroup());
    ASSERT_NE(nullptr, source->GetWetGroup());
    FMOD::ChannelGroup* parent = nullptr;
    source->GetWetGroup()->getParentGroup(&parent);
    EXPECT_EQ(manager->GetMasterGroup(), parent);
    source->SetClip(Tone(44100, false));
    source->Play(0);
    FMOD::ChannelGroup* group = nullptr;
    source->GetMainChannel()->getChannelGroup(&group);
    EXPECT_EQ(source->GetWetGroup(), group);
    source->SetBypassEffects(true);
    source->GetMainChannel()->getChannelGroup(&group);
    EXPECT_EQ(source->GetDryGroup(), group);

    source->Deactivate(kDeprecatedDeactivateToggleForLevelLoad);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NE(nullptr, source->GetWetGroup());

    manager->CloseFMOD();
    EXPECT_EQ(nullptr, source->GetMainChannel());
    EXPECT_EQ(nullptr, source->GetWetGroup());
    manager->ReloadFMOD();
    EXPECT_NE(nullptr, source->GetWetGroup());
    source->SetClip(Tone(44100, false));   // closing released the old clip's sound
    source->Play(0);
    manager->Update();
    EXPECT_EQ(0.5f, Render(4)[0]);

    source->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(nullptr, source->GetDryGroup());
    EXPECT_EQ(nullptr, source->GetWetGroup());
}

// A one-shot started while the main channel waits for its scheduled start leaves the source
// scheduled, so the main channel still starts on its sample.
TEST_F(AudioSourceTest, AOneShotBeforeTheScheduledStartKeepsTheStart)
{
    AudioSource* source = MakeSource();
    source->SetClip(Tone(44100, false));
    source->Play(300);
    source->PlayOneShot(*Tone(44100, false), 0.0f);
    EXPECT_EQ(1u, manager->GetScheduledSources().Size());
    manager->Update();
    EXPECT_EQ(300, FirstSound(Render(1000), 0));
}
