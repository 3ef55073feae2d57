// Built-in filters, the reverb filter's settings and format, and reverb zones, over the real
// kit with the render-to-buffer output.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Tests/Runtime/Audio/AudioSourceTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

// The engine's start-up leaves these classes out of the registry. This program enters them
// before anything builds the class tables (derivation, messages, component rules), so that their
// behaviour can be tested.
void RegisterClass_AudioFilter();
void RegisterClass_AudioReverbFilter();
void RegisterClass_AudioReverbZone();

namespace
{
// The comma expression runs the three registrations in the order written while the program's
// globals are initialised, then yields true. SetUp reads the flag before it looks for the class.
const bool g_FilterClassesEntered = (RegisterClass_AudioFilter(), RegisterClass_AudioReverbFilter(), RegisterClass_AudioReverbZone(), true);

// 76 bytes: twelve of header, fifteen little-endian floats and the preset. 00 00 20 41 is
// 0x41200000, which is 10. The bytes are those of a filter that has not been through
// CheckConsistency, which would bring the roll-off of 10 down to 0.
const char* const kDefaultReverbHex = "00 00 00 00 00 00 00 00 01 00 00 00"  // m_GameObject (none), m_Enabled, align
                                      "00 00 00 00 00 00 00 00 00 00 00 00"  // m_DryLevel 0, m_Room 0, m_RoomHF 0
                                      "00 00 20 41 00 00 80 3F 00 00 00 3F"  // m_RoomRolloff 10, m_DecayTime 1, m_DecayHFRatio 0.5
                                      "00 40 1C C6 00 00 00 00 0A D7 23 3D"  // m_ReflectionsLevel -10000, m_ReverbLevel 0, m_ReverbDelay 0.04
                                      "00 00 C8 42 00 00 C8 42 00 40 9C 45"  // m_Diffusion 100, m_Density 100, m_HFReference 5000
                                      "00 00 00 00 00 00 7A 43"              // m_RoomLF 0, m_LFReference 250
                                      "00 00 00 00 1B 00 00 00";             // m_ReflectionsDelay 0, m_ReverbPreset 27

// Same layout, with a different number in each float. Only the decay time of 0 and the HF
// reference of 30000 lie outside their ranges, so the other values show that the check leaves good
// settings alone.
const char* const kLoadedReverbHex = "00 00 00 00 00 00 00 00 01 00 00 00"
                                     "00 00 C8 C2 00 00 48 C3 00 00 96 C3"   // dry -100, room -200, room HF -300
                                     "00 00 A0 C0 00 00 00 00 00 00 C0 3F"   // roll-off -5, decay 0, decay HF 1.5
                                     "00 00 C8 C3 00 00 FA 43 CD CC 4C 3D"   // reflections -400, reverb 500, reverb delay 0.05
                                     "00 00 48 42 00 00 C8 41 00 60 EA 46"   // diffusion 50, density 25, HF reference 30000
                                     "00 00 16 C4 00 00 C8 43"               // room LF -600, LF reference 400
                                     "00 00 80 3E 1B 00 00 00";              // reflections delay 0.25, preset 27

// Offers two kinds of filter: NewReverb makes a lone object, enough for the format and range
// tests, while AddReverb puts one on a game object, where it gets a kit unit that the tests can
// question.
class AudioFilterTest : public AudioSceneTest
{
protected:
    void SetUp() override
    {
        AudioSceneTest::SetUp();
        // Stops the test here if class 164 is not in the registry; otherwise each test would go on
        // to use a filter that could not be produced.
        ASSERT_TRUE(g_FilterClassesEntered && FindClassRecord(164) != nullptr);
    }
    AudioReverbFilter* NewReverb()
    {
        AudioReverbFilter* filter = ObjectCast<AudioReverbFilter>(ProduceObject(164, 0, kMemBaseObject, kCreateObjectDefault));
        // No game object holds this filter, so it goes on the fixture's list. A filter from
        // AddReverb belongs to its game object and is not listed.
        owned.push_back(filter);
        return filter;
    }
    AudioReverbFilter* AddReverb(Velta::GameObject& go)
    {
        std::string error;
        Velta::Component* added = AddComponentByName(go, "AudioReverbFilter", &error);
        // A failed expectation does not end the test, so the caller can still receive null here;
        // the error text then says why the component was not added.
        EXPECT_NE(nullptr, added) << error;
        return static_cast<AudioReverbFilter*>(added);
    }
    static std::vector<float> Parameters(FMOD::DSP* unit)
    {
        // NaN equals nothing, itself included, so a parameter the unit did not fill in makes the
        // comparison of the whole vector fail.
        std::vector<float> values(14, std::numeric_limits<float>::quiet_NaN());
        for (int i = 0; i < 14; i++)
            EXPECT_EQ(FMOD_OK, unit->getParameter(i, &values[i]));
        return values;
    }
    // Gives each setting a value of its own, so that two settings sent in each other's place are
    // noticed. The preset is not touched; a test that needs a certain one sets it itself.
    static void SetAll(AudioReverbFilter& f)
    {
        f.m_DryLevel = -1; f.m_Room = -2; f.m_RoomHF = -3; f.m_RoomRolloff = -4; f.m_DecayTime = 5; f.m_DecayHFRatio = 0.6f;
        f.m_ReflectionsLevel = -7; f.m_ReflectionsDelay = 0.08f; f.m_ReverbLevel = -9; f.m_ReverbDelay = 0.01f;
        f.m_Diffusion = 11; f.m_Density = 12; f.m_HFReference = 1300; f.m_RoomLF = -14; f.m_LFReference = 150;
    }
};
}

TEST_F(AudioFilterTest, TheReverbFormatPutsTheReflectionsDelayFifteenthAndTheCheckLimitsLoadedValues)
{
    AudioReverbFilter* filter = NewReverb();
    EXPECT_EQ(Hex(kDefaultReverbHex), WriteObjectBytes(*filter));

    const std::vector<UInt8> loaded = Hex(kLoadedReverbHex);
    // The return value is the number of bytes consumed; equality with the input size shows that
    // nothing was left over or read past the end.
    EXPECT_EQ(loaded.size(), ReadObjectBytes(*filter, loaded));
    // Reading alone does not limit the values here, so the check is called by hand before the
    // fields are compared.
    filter->CheckConsistency();
    EXPECT_EQ(-100.0f, filter->m_DryLevel);
    EXPECT_EQ(-200.0f, filter->m_Room);
    EXPECT_EQ(-300.0f, filter->m_RoomHF);
    EXPECT_EQ(-5.0f, filter->m_RoomRolloff);
    // Loaded as 0 and raised to the lowest decay time the check accepts.
    EXPECT_EQ(0.1f, filter->m_DecayTime);
    EXPECT_EQ(1.5f, filter->m_DecayHFRatio);
    EXPECT_EQ(-400.0f, filter->m_ReflectionsLevel);
    EXPECT_EQ(500.0f, filter->m_ReverbLevel);
    EXPECT_EQ(0.05f, filter->m_ReverbDelay);
    EXPECT_EQ(50.0f, filter->m_Diffusion);
    EXPECT_EQ(25.0f, filter->m_Density);
    // Loaded as 30000 and lowered to the upper limit.
    EXPECT_EQ(20000.0f, filter->m_HFReference);
    EXPECT_EQ(-600.0f, filter->m_RoomLF);
    EXPECT_EQ(400.0f, filter->m_LFReference);
    EXPECT_EQ(0.25f, filter->m_ReflectionsDelay);
    EXPECT_EQ(27, filter->m_ReverbPreset);

    const TypeTree tree = ObjectTypeTree(*filter);
    EXPECT_EQ("AudioReverbFilter", tree.m_Type);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // The order is the order of the bytes. The delay of the reflections stands after
    // m_LFReference, not beside m_ReflectionsLevel, and moving it would make stored data load into
    // the wrong fields. The padding after m_Enabled has no entry.
    const std::vector<std::string> expected = {"m_GameObject", "m_Enabled", "m_DryLevel", "m_Room", "m_RoomHF", "m_RoomRolloff",
                                               "m_DecayTime", "m_DecayHFRatio", "m_ReflectionsLevel", "m_ReverbLevel", "m_ReverbDelay",
                                               "m_Diffusion", "m_Density", "m_HFReference", "m_RoomLF", "m_LFReference",
                                               "m_ReflectionsDelay", "m_ReverbPreset"};
    EXPECT_EQ(expected, names);
}

TEST_F(AudioFilterTest, TheConsistencyCheckClampsEveryFieldToItsRange)
{
    // The pointer to member lets one loop set and read whichever field the row names.
    struct Case { float AudioReverbFilter::*field; float in, out; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Most rows step over one limit and expect that limit back. m_ReflectionsDelay keeps its 9, as
    // it is not limited at that value. A NaN becomes the field's default, 1 for the decay time and
    // 5000 for the HF reference, as in kDefaultReverbHex.
    const Case cases[] = {
        {&AudioReverbFilter::m_DryLevel, 5, 0},          {&AudioReverbFilter::m_Room, -20000, -10000},
        {&AudioReverbFilter::m_RoomHF, 1, 0},            {&AudioReverbFilter::m_RoomRolloff, 10, 0},
        {&AudioReverbFilter::m_DecayTime, 30, 20},       {&AudioReverbFilter::m_DecayHFRatio, 0, 0.1f},
        {&AudioReverbFilter::m_DecayHFRatio, 3, 2},      {&AudioReverbFilter::m_ReflectionsLevel, 2000, 1000},
        {&AudioReverbFilter::m_ReverbLevel, 3000, 2000}, {&AudioReverbFilter::m_ReverbDelay, 0.5f, 0.1f},
        {&AudioReverbFilter::m_Diffusion, -1, 0},        {&AudioReverbFilter::m_Density, 101, 100},
        {&AudioReverbFilter::m_HFReference, 10, 20},     {&AudioReverbFilter::m_RoomLF, 7, 0},
        {&AudioReverbFilter::m_LFReference, 20000, 10000}, {&AudioReverbFilter::m_ReflectionsDelay, 9, 9},
        {&AudioReverbFilter::m_DecayTime, nan, 1.0f},    {&AudioReverbFilter::m_HFReference, nan, 5000},
    };
    for (const Case& c : cases)
    {
        // A new filter for each row keeps a value clamped in one row out of the next.
        AudioReverbFilter* filter = NewReverb();
        filter->*c.field = c.in;
        filter->CheckConsistency();
        EXPECT_EQ(c.out, filter->*c.field) << c.in;
    }
}

TEST_F(AudioFilterTest, UpdateSendsFourteenSettingsAndAPresetOverwritesTwelve)
{
    AudioReverbFilter* filter = AddReverb(MakeSource()->GetGameObject());
    ASSERT_NE(nullptr, filter->GetDSP());
    SetAll(*filter);
    filter->Update();
    // The unit's order differs from the stored one: the reflections delay, 0.08, directly follows
    // the reflections level, -7. The roll-off of -4 is missing between -3 and 5, because it is not
    // sent at all.
    EXPECT_EQ((std::vector<float>{-1, -2, -3, 5, 0.6f, -7, 0.08f, -9, 0.01f, 11, 12, 1300, -14, 150}), Parameters(filter->GetDSP()));

    // Row 2 (preset 2): the rolloff, dry level and reflections delay stay the user's.
    filter->m_ReverbPreset = 2;
    filter->Update();
    // Only -1 and 0.08 are still the values from SetAll; the other twelve come from the preset's
    // row.
    EXPECT_EQ((std::vector<float>{-1, -1000, -6000, 0.17f, 0.1f, -1204, 0.08f, 207, 0.002f, 100, 100, 5000, 0, 250}),
              Parameters(filter->GetDSP()));
    EXPECT_EQ(-4.0f, filter->m_RoomRolloff);

    // No row before the table: a negative preset keeps the user's values, like 27.
    SetAll(*filter);
    // 27 is also the preset a new filter starts with, so by default its own fields count. 40
    // stands for a number past the end of the table.
    for (int preset : {-1, -27, 27, 40})
    {
        filter->m_ReverbPreset = preset;
        filter->Update();
        EXPECT_EQ(-2.0f, filter->m_Room) << preset;
        EXPECT_EQ(5.0f, filter->m_DecayTime) << preset;
    }
}

TEST_F(AudioFilterTest, AFiltersUnitStartsBypassedWhileDisabledAndFollowsItsEnabling)
{
    AudioSource* source = MakeSource();
    Velta::GameObject& go = source->GetGameObject();
    AudioReverbFilter* filter = AddReverb(go);
    FMOD::DSP* unit = filter->GetDSP();
    ASSERT_NE(nullptr, unit);
    // Each reading below expects the opposite of what the variable already holds, so a getBypass
    // that left it unchanged could not pass.
    bool bypass = true;
    unit->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    filter->SetEnabled(false);
    unit->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    filter->SetEnabled(true);
    unit->getBypass(&bypass);
    EXPECT_FALSE(bypass);

    // A disabled filter whose unit a source makes starts bypassed.
    AudioSource* second = MakeSource(Vector3f(0, 0, 0), "other");
    AudioReverbFilter* off = AddReverb(second->GetGameObject());
    off->SetEnabled(false);
    // Adding the filter has already made a unit. Releasing it while the filter is off means that
    // the unit found after Play was made for a disabled filter, and did not merely follow
    // SetEnabled.
    off->ReleaseDSP();
    second->SetClip(Tone(4410, false));
    second->Play(0);
    ASSERT_NE(nullptr, off->GetDSP());
    off->GetDSP()->getBypass(&bypass);
    EXPECT_TRUE(bypass);
}

TEST_F(AudioFilterTest, AReverbWithoutWetLevelsPassesTheSourceAndALoudOneLeavesATail)
{
    AudioSource* source = MakeSource();
    AudioReverbFilter* filter = AddReverb(source->GetGameObject());
    // -10000 is the bottom of the range CheckConsistency allows for m_Room. With both wet levels
    // there, only the dry signal should be left. Update has to follow, since it is what sends the
    // fields to the unit.
    filter->m_Room = -10000;
    filter->m_ReverbLevel = -10000;
    filter->Update();
    source->SetClip(Tone(441, false));
    source->Play(0);
    // Play leaves the start to the manager's next Update, so this must run before anything is
    // rendered.
    manager->Update();
    std::vector<float> out = Render(441);
    for (size_t i = 0; i < out.size(); i++)
        ASSERT_EQ(0.5f, out[i]) << i;

    // Room and reverb at full level: after the tone ends the room still sounds.
    filter->m_Room = 0;
    filter->m_ReverbLevel = 0;
    // Without a delay the reverb starts early enough to be heard in the short stretch rendered
    // below.
    filter->m_ReverbDelay = 0;
    filter->Update();
    source->Play(0);
    manager->Update();
    // These 441 frames hold the tone itself and are thrown away. What sounds in the next 2048 can
    // only come from the reverb.
    Render(441);
    out = Render(2048);
    float tail = 0;
    for (float v : out)
        tail = std::max(tail, std::fabs(v));
    EXPECT_GT(tail, 0.01f);
}

TEST_F(AudioFilterTest, ClosingTheSoundSystemReleasesFilterUnitsAndZoneReverbs)
{
    AudioListener* listener = MakeListener();
    AudioReverbFilter* heard = AddReverb(listener->GetGameObject());
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), "voice");
    AudioReverbFilter* wet = AddReverb(source->GetGameObject());
    // The old pointers are kept on purpose: after the reload the kit answers them with
    // FMOD_ERR_INVALID_HANDLE, which is how the test sees that the units were released.
    FMOD::DSP* before = wet->GetDSP();
    ASSERT_NE(nullptr, before);
    FMOD::DSP* heardBefore = heard->GetDSP();
    ASSERT_NE(nullptr, heardBefore);
    AudioReverbZone* zone = ObjectCast<AudioReverbZone>(ProduceObject(167, 0, kMemBaseObject, kCreateObjectDefault));
    owned.push_back(zone);
    zone->InitReverb();
    ASSERT_NE(nullptr, zone->GetReverbObject());
    // Closes the sound system and starts it again, so units and reverbs made before this line are
    // gone and must be made anew by whoever needs them.
    manager->ReloadFMOD();
    bool bypass;
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, heardBefore->getBypass(&bypass));
    // The listener puts its filters into the new master group at once, with new units.
    ASSERT_NE(nullptr, heard->GetDSP());
    EXPECT_EQ(FMOD_OK, heard->GetDSP()->getBypass(&bypass));
    // Nothing adds zones to the manager's list, so a zone's reverb stays released.
    EXPECT_EQ(nullptr, zone->GetReverbObject());
    // The source's own filter gets a new unit when the source collects its filters again.
    source->SetClip(Tone(441, false));
    source->Play(0);
    ASSERT_NE(nullptr, wet->GetDSP());
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, before->getBypass(&bypass));
}

TEST_F(AudioFilterTest, AZonesPropertiesAreAPresetRowOrPresetZeroWithItsOwnThirteenValues)
{
    AudioReverbZone* zone = ObjectCast<AudioReverbZone>(ProduceObject(167, 0, kMemBaseObject, kCreateObjectDefault));
    owned.push_back(zone);
    zone->m_Room = -1; zone->m_RoomHF = -2; zone->m_RoomLF = -3; zone->m_DecayTime = 4; zone->m_DecayHFRatio = 0.5f;
    zone->m_Reflections = -6; zone->m_ReflectionsDelay = 0.07f; zone->m_Reverb = -8; zone->m_ReverbDelay = 0.09f;
    zone->m_HFReference = 1000; zone->m_LFReference = 110; zone->m_Diffusion = 12; zone->m_Density = 13;

    // Row 18 carries Environment 17, so the preset number is not the environment number. A preset
    // inside the table returns its row bit for bit and ignores the zone's fields set above.
    const FMOD_REVERB_PROPERTIES row = zone->GetReverbProperties(18);
    EXPECT_EQ(0, memcmp(&row, &kReverbPresets[18], sizeof(row)));
    EXPECT_EQ(17, row.Environment);
    EXPECT_EQ(0.27f, row.EnvDiffusion);
    EXPECT_EQ(-2500, row.RoomHF);
    EXPECT_EQ(0.3f, row.ReflectionsDelay);
    EXPECT_EQ(0x1fu, row.Flags);

    // Past the table, 27 and below zero all lead to the zone's own values.
    for (int preset : {30, 27, -1})
    {
        const FMOD_REVERB_PROPERTIES own = zone->GetReverbProperties(preset);
        // Preset 0's instance, environment, environment diffusion, decay LF ratio, modulation
        // and flags; the zone's own values in the other thirteen members.
        const uint32_t words[20] = {0, 0xFFFFFFFFu, 0x3F800000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFDu, 0x40800000u, 0x3F000000u,
                                    0x3F800000u, 0xFFFFFFFAu, 0, 0xFFFFFFF8u, 0, 0x3E800000u, 0, 0x447A0000u, 0x42DC0000u,
                                    0x41400000u, 0x41500000u, 0x33Fu};
        // Integers and floats are compared as raw 32-bit words: 0xFFFFFFFE is the m_RoomHF of -2,
        // and 0x40800000 is the m_DecayTime of 4.
        uint32_t seen[20];
        memcpy(seen, &own, sizeof(seen));
        for (int i = 0; i < 20; i++)
        {
            // Members 10 and 12 are the two delays. Their places in the table hold only 0, and
            // they are compared as floats after the loop.
            if (i == 10 || i == 12)
                continue;
            EXPECT_EQ(words[i], seen[i]) << preset << " member " << i;
        }
        EXPECT_EQ(0.07f, own.ReflectionsDelay);
        EXPECT_EQ(0.09f, own.ReverbDelay);
    }

    // The kit's reverb gets the position, distances and properties.
    Velta::GameObject* go = MakeObject("hall", Vector3f(1, 2, 3));
    AudioReverbZone* placed = ObjectCast<AudioReverbZone>(ProduceObject(167, 0, kMemBaseObject, kCreateObjectDefault));
    // The game object supplies the position and now holds the zone, which is why this one is not
    // put on the owned list.
    go->AddComponentInternal(placed);
    placed->m_MinDistance = 2;
    placed->m_MaxDistance = 20;
    placed->m_ReverbPreset = 5;
    // Called last, because the position, distances and preset must already be in place when the
    // kit's reverb is made.
    placed->InitReverb();
    ASSERT_NE(nullptr, placed->GetReverbObject());
    FMOD_VECTOR at{};
    float low = 0, high = 0;
    bool active = false;
    FMOD_REVERB_PROPERTIES given{};
    placed->GetReverbObject()->get3DAttributes(&at, &low, &high);
    placed->GetReverbObject()->getProperties(&given);
    placed->GetReverbObject()->getActive(&active);
    EXPECT_EQ(1.0f, at.x);
    EXPECT_EQ(2.0f, at.y);
    EXPECT_EQ(3.0f, at.z);
    EXPECT_EQ(2.0f, low);
    EXPECT_EQ(20.0f, high);
    EXPECT_TRUE(active);
    EXPECT_EQ(0, memcmp(&given, &kReverbPresets[5], sizeof(given)));
}
