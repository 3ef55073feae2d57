// VeltaEngine.Texture and Texture2D seen from scripts: the fixtures of Managed/TextureTests.cs,
// and the pixels only the engine side can see.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// Runs managed texture fixtures and checks on the native side what they leave behind: the reports
// logged for refused sizes and formats, and the raw bytes of a mip level. Tests that need native
// data first run the managed method, then turn its last result into a native pointer.
TEST(TextureBindings, CreationGivesTheSizeAndTexelSize) { EXPECT_MANAGED_PASS("TextureTests", "CreationGivesTheSizeAndTexelSize"); }
TEST(TextureBindings, ImpossibleSizesRaise)
{
    // The text matches part of the message and has to keep the engine's spelling "widht".
    ExpectReport expected0("Texture has out of range widht");
    ExpectReport expected1("TextureFormat is invalid!");
    ScriptingReportCapture capture;
    EXPECT_MANAGED_PASS("TextureTests", "ImpossibleSizesRaise");
    // Guards the indexing below, which also fixes the order: the size report comes before the
    // format report.
    ASSERT_EQ(capture.reports.size(), 2u);
    EXPECT_EQ(capture.reports[0].message, "Texture has out of range widht / height");
    EXPECT_EQ(capture.reports[1].message, "TextureFormat is invalid!");
}
TEST(TextureBindings, TheSizeCannotBeSet) { EXPECT_MANAGED_PASS("TextureTests", "TheSizeCannotBeSet"); }
TEST(TextureBindings, PixelCallsOnAnUnreadableTextureRaise) { EXPECT_MANAGED_PASS("TextureTests", "PixelCallsOnAnUnreadableTextureRaise"); }

TEST(TextureBindings, SetPixelsOfALevelWritesThatLevelOnly)
{
    ASSERT_EQ("", RunManagedMethod("TextureTests", "WriteLevelThree"));
    Texture2D* texture = ManagedReferenceTo<Texture2D>(LastManagedResult());
    ASSERT_NE(texture, nullptr);
    // The offset and the byte values below hold only for four bytes a texel. Levels 0 to 2 have 64
    // + 16 + 4 = 84 texels, so level 3 starts at byte 336.
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
    // Level 3 of 16 x 4 is 2 x 1.
    const uint8_t* level3 = texture->GetRawImageData() + CalculateMipLevelsSize(16, 4, kTexFormatRGBA32, 3);
    // Two texels of four bytes: opaque red, then opaque blue.
    EXPECT_EQ(std::vector<uint8_t>(level3, level3 + 8), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    const uint8_t* level0 = texture->GetRawImageData();
    // The first texel of level 0 is still opaque green, so the write to level 3 did not spill into
    // it.
    EXPECT_EQ(std::vector<uint8_t>(level0, level0 + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    DestroySingleObject(texture);
}
