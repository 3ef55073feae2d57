// The shader keyword table and keyword sets.
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{

// Checks the global table that gives keywords their indices and the 64-bit set those indices
// address. The table is emptied around each test that uses it, and the first lookup then enters
// the built-ins at 0 to 18, so the first new name gets 19. Once 64 names are stored, each further
// name answers 64, which the set ignores.
class ShaderKeywordTable : public ::testing::Test
{
protected:
    void SetUp() override { CleanupShaderKeywords(); }
    void TearDown() override { CleanupShaderKeywords(); }
};

TEST_F(ShaderKeywordTable, TheFirstLookupRegistersTheBuiltinsWhateverItAsks)
{
    EXPECT_EQ(GetKeywordIndex("ENABLE_LOD_FADE"), 19);
    EXPECT_EQ(GetKeywordIndex("POINT"), 3);
    CleanupShaderKeywords();
    EXPECT_EQ(GetKeywordIndex("POINT"), 3);
    EXPECT_EQ(GetKeywordIndex("SPOT"), 0);
    EXPECT_EQ(GetKeywordIndex("HDR_LIGHT_PREPASS_ON"), 18);
    EXPECT_EQ(GetKeywordIndex("SHADOWS_NATIVE"), 11);
}

TEST_F(ShaderKeywordTable, KeywordsDifferByLetterCase)
{
    EXPECT_EQ(GetKeywordIndex("point"), 19);
    EXPECT_EQ(GetKeywordIndex("POINT"), 3);
}

TEST_F(ShaderKeywordTable, TheSixtyFourthNameIsTheLastStored)
{
    // Indices 19 to 62 are filled here, leaving 63 as the only free one.
    for (int i = 19; i < 63; ++i)
        EXPECT_EQ(GetKeywordIndex(("KW_" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(GetKeywordIndex("LAST"), 63);
    EXPECT_EQ(GetKeywordIndex("LAST"), 63);
    EXPECT_EQ(GetKeywordIndex("OVER"), 64);
    EXPECT_EQ(GetKeywordIndex("OVER"), 64);
    EXPECT_EQ(GetKeywordIndex("OTHER"), 64);

    ShaderKeywordSet set;
    set.Enable(GetKeywordIndex("OVER"));
    EXPECT_EQ(set.GetMask(), 0u);
}

TEST(ShaderKeywordSet, BitsFollowIndicesAndIgnoreThoseOutside)
{
    ShaderKeywordSet set;
    set.Enable(40);
    // Index 40 is bit 40 - 32 = 8 of the high word.
    EXPECT_EQ(set.GetHighWord(), 1u << 8);
    EXPECT_EQ(set.GetLowWord(), 0u);
    set.Enable(3);
    EXPECT_EQ(set.GetLowWord(), 1u << 3);
    // Shifting a 64-bit value by 64 or by a negative count is undefined, so such indices must be
    // dropped first.
    set.Enable(64);
    set.Enable(-1);
    set.Disable(64);
    set.Disable(-5);
    EXPECT_EQ(set.GetMask(), (uint64_t(1) << 40) | (uint64_t(1) << 3));
    EXPECT_TRUE(set.IsEnabled(40));
    EXPECT_FALSE(set.IsEnabled(64));
    set.Disable(40);
    EXPECT_EQ(set.GetHighWord(), 0u);
}

}   // namespace
