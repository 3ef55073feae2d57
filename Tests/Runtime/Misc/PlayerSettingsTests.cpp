// Player settings: stored fields, type tree, autorotation and consistency checks.
#include <gtest/gtest.h>
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Tests/Runtime/Misc/LoadingTestSupport.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// The default object's bytes, field by field.
const UInt8 kDefaultBytes[] = {
    0x00, 0x00, 0x00, 0x00,                         // AndroidProfiler, align
    0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // orientation 0, targetDevice 2
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // targetPlatform 1, targetResolution 0
    0x3c, 0x00, 0x00, 0x00,                         // accelerometerFrequency 60
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // companyName, productName
    0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, // 1024, 768
    0xc0, 0x03, 0x00, 0x00, 0x58, 0x02, 0x00, 0x00, // 960, 600
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // rendering path 1, colour space 0
    0x01, 0x00, 0x00, 0x00,                         // m_MTRendering, align
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, // activity indicators -1, -1
    0x01, 0x00, 0x00, 0x00,                         // displayResolutionDialog 1
    0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, // four autorotations, OS autorotation, 32-bit, 24-bit, align
    0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, // full screen .. player log, skin on GPU, avatar, kinect
    0x00, 0x00, 0x00, 0x00,                         // auto tracking, speech, align
    0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, // wiiHio2Usage -1, rect placement 0
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f, // background (1,1,1,1)
    0xe8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // period 1000, file name
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // rect
    0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, // aspect ratios, align
    0x00, 0x00, 0x00, 0x00,                         // debugUnloadMode 0
};

// Each test gets a freshly produced PlayerSettings object, so edits to its fields or a read from
// changed bytes cannot leak into the next test.
class PlayerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The object is produced from a class ID, so the engine classes have to be registered
        // first. The cast and the assertion after it make sure that 129 really gave a
        // PlayerSettings; when they fail, gtest skips the test body.
        EnsureEngineClasses();
        settings = ObjectCast<PlayerSettings>(ProduceObject(129, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, settings);
    }
    void TearDown() override
    {
        DestroyTestObject(settings);
        // The colour space test installs a services object that lives on its own stack. Without
        // this reset the global pointer would carry over into later tests.
        SetLoadingServicesInterface(nullptr);
    }
    PlayerSettings* settings = nullptr;
};
}

TEST_F(PlayerSettingsTest, DefaultsWriteTheFieldsInTheirOrder)
{
    // Comparing the whole byte vector, rather than single fields, also catches a changed field
    // order, a missing alignment gap or an extra field at the end.
    CacheByteArray bytes;
    WriteObjectToVector(*settings, &bytes);
    EXPECT_EQ(std::vector<UInt8>(kDefaultBytes, kDefaultBytes + sizeof(kDefaultBytes)), std::vector<UInt8>(bytes.begin(), bytes.end()));
}

TEST_F(PlayerSettingsTest, ReadsEveryFieldAndTheAspectRatiosInTheirSerializedOrder)
{
    // Starting from the default bytes and changing a few of them ties each field to its offset.
    // Offsets count from the start of the table: 4 bytes for the first row, then orientation at 4,
    // and the accelerometer at 20 after four 4-byte values. The four autorotation flags begin at
    // 72, and byte 81 is the second flag of the row that starts at 80. A field inserted earlier in
    // the layout moves all these numbers.
    std::vector<UInt8> data(kDefaultBytes, kDefaultBytes + sizeof(kDefaultBytes));
    data[4] = 3;                 // defaultScreenOrientation
    data[20] = 30;               // accelerometerFrequency
    data[72] = 0;                // allowedAutorotateToPortrait
    data[81] = 1;                // runInBackground
    // The tail is five ratio bytes, three bytes of padding and the 4-byte debugUnloadMode, 12 in
    // all. The table has 152 bytes, so the ratios start at 140: "4:3" is byte 140, "Others" is 144
    // and debugUnloadMode is 148.
    const size_t aspect = sizeof(kDefaultBytes) - 12;
    data[aspect + 0] = 0;        // "4:3"
    data[aspect + 4] = 0;        // "Others"
    data[sizeof(kDefaultBytes) - 4] = 2;
    CacheByteArray input(data.begin(), data.end());
    ReadObjectFromVector(settings, input);
    EXPECT_EQ(3, settings->defaultScreenOrientation);
    EXPECT_EQ(30, settings->accelerometerFrequency);
    EXPECT_FALSE(settings->allowedAutorotateToPortrait);
    // Neighbours that were left at 1 are checked too, so a read that is shifted by one byte fails
    // here.
    EXPECT_TRUE(settings->allowedAutorotateToPortraitUpsideDown);
    EXPECT_TRUE(settings->runInBackground);
    EXPECT_FALSE(settings->m_SupportedAspectRatios.m_4_3);
    EXPECT_FALSE(settings->m_SupportedAspectRatios.m_Others);
    EXPECT_TRUE(settings->m_SupportedAspectRatios.m_5_4);
    EXPECT_TRUE(settings->m_SupportedAspectRatios.m_16_9);
    EXPECT_EQ(2, settings->debugUnloadMode);
}

TEST_F(PlayerSettingsTest, TypeTreeNamesTheClassAndTheBlankFieldName)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, settings, (SInt32)sizeof(PlayerSettings));
    settings->VirtualTransferTypeTree(transfer);
    EXPECT_EQ("PlayerSettings", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    bool found = false;
    // The name contains blanks, so it cannot come from a C++ member name and has to be given to
    // the transfer explicitly.
    for (const TypeTree& child : tree.m_Children)
        found = found || child.m_Name == "Override IPod Music";
    EXPECT_TRUE(found);
}

TEST_F(PlayerSettingsTest, AutorotationIndexesOutsideZeroToThreeAreRefused)
{
    // Clearing just one flag shows which index reads it: 2 is landscape right, while 0 stays
    // allowed.
    settings->allowedAutorotateToLandscapeRight = false;
    EXPECT_TRUE(settings->GetAutorotationAllowed(0));
    EXPECT_FALSE(settings->GetAutorotationAllowed(2));
    // Both bad indexes, 4 just above the range and -1 below it, must report once each, hence the
    // count of 2. The two valid queries above come before the capture starts.
    ExpectReport outOfRange("orientation out of range", 2);
    ConsoleCapture console;
    EXPECT_FALSE(settings->GetAutorotationAllowed(4));
    EXPECT_FALSE(settings->GetAutorotationAllowed(-1));
    EXPECT_EQ(2, CountOccurrences(console.str(), "orientation out of range"));
}

TEST_F(PlayerSettingsTest, ConsistencyClampsAndTheColourSpaceNeedsLinearSupport)
{
    // One value lies above its range and one below: 5 comes down to 2, and -3 goes up to 0.
    settings->m_RenderingPath = 5;
    settings->m_ActiveColorSpace = -3;
    settings->CheckConsistency();
    EXPECT_EQ(2, settings->m_RenderingPath);
    EXPECT_EQ(0, settings->m_ActiveColorSpace);

    RecordingServices services;
    SetLoadingServicesInterface(&services);
    settings->m_ActiveColorSpace = 1;
    EXPECT_EQ(0, settings->EffectiveColorSpace());
    // The stored value is not set again before this second query. That it now gives 1 shows that
    // the earlier fallback to 0 left m_ActiveColorSpace untouched.
    services.linear = true;
    EXPECT_EQ(1, settings->EffectiveColorSpace());
}
