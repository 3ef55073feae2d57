/*
 * Checks the table that numbers tag texts from 0 in order of first use, ignoring case, and gives
 * back the first spelling. The table is global, so the fixture clears it before and after each
 * test.
 */
#include <gtest/gtest.h>

#include "External/tinctor/Library/ShaderTags.h"

namespace
{

class ShaderTagTable : public ::testing::Test
{
protected:
    void SetUp() override { ClearShaderTags(); }
    void TearDown() override { ClearShaderTags(); }
};

TEST_F(ShaderTagTable, TextsDifferingInCaseShareTheFirstSpelling)
{
    EXPECT_EQ(GetShaderTagID("Queue"), 0);
    EXPECT_EQ(GetShaderTagID("Transparent"), 1);
    EXPECT_EQ(GetShaderTagID("QUEUE"), 0);
    EXPECT_EQ(GetShaderTagID("queue"), 0);
    EXPECT_STREQ(GetShaderTagName(0), "Queue");
    EXPECT_STREQ(GetShaderTagName(1), "Transparent");
}

TEST_F(ShaderTagTable, UnknownIDsAndClearing)
{
    EXPECT_STREQ(GetShaderTagName(0), "<unknown tag>");
    GetShaderTagID("LightMode");
    EXPECT_STREQ(GetShaderTagName(1), "<unknown tag>");
    EXPECT_STREQ(GetShaderTagName(-1), "<unknown tag>");
    // Clearing restarts the numbering and forgets spellings, so LIGHTMODE is now kept in capitals.
    ClearShaderTags();
    EXPECT_EQ(GetShaderTagID("RenderType"), 0);
    EXPECT_EQ(GetShaderTagID("LIGHTMODE"), 1);
    EXPECT_STREQ(GetShaderTagName(1), "LIGHTMODE");
}

}   // namespace
