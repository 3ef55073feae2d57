// The property name table: registration order, letter case and built-in names.
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Shaders/FastPropertyName.h"

namespace
{

// Every case starts from an empty table, as a fresh process would.
class FastPropertyNameTable : public ::testing::Test
{
protected:
    // The table is global, so it is emptied on both sides: before, to make the expected numbers
    // exact, and after, to leave no names to other tests.
    void SetUp() override { CleanupFastPropertyNames(); }
    void TearDown() override { CleanupFastPropertyNames(); }
};

TEST_F(FastPropertyNameTable, RegisteredNamesCountFromZeroInOrderOfFirstUse)
{
    EXPECT_EQ(FastPropertyName("_MainTex").index, 0);
    EXPECT_EQ(FastPropertyName("_Color").index, 1);
    // Looking up a known name returns its old number and does not advance the counter.
    EXPECT_EQ(FastPropertyName("_MainTex").index, 0);
    EXPECT_STREQ(FastPropertyName("_Color").GetName(), "_Color");
}

TEST_F(FastPropertyNameTable, NamesDifferByLetterCase)
{
    FastPropertyName color("_Color");
    FastPropertyName lower("_color");
    EXPECT_NE(color.index, lower.index);
    EXPECT_STREQ(lower.GetName(), "_color");
}

TEST_F(FastPropertyNameTable, BuiltinNamesCarryTheirTableFlagAndNameBack)
{
    struct Case
    {
        const char* name;
        int32_t flag;
        int32_t number;
    };
    // The number is the name's position within its own built-in table, which is why several names
    // can share 0 and still differ by flag.
    const Case cases[] = {
        {"velta_LightColor0", kFastPropertyBuiltinVector, 0},       {"_WorldToCamera", kFastPropertyBuiltinMatrix, 0},
        {"_LightMatrix0", kFastPropertyBuiltinMatrix, 11},          {"white", kFastPropertyBuiltinTexEnv, 0},
        {"velta_RandomRotation16", kFastPropertyBuiltinTexEnv, 13},
    };
    for (const Case& c : cases)
    {
        FastPropertyName name(c.name);
        // An index packs the table flag into its high bits and the position into the low ones. The
        // matrix flag includes the sign bit, hence the negative index checked after the loop.
        EXPECT_EQ(name.index & kFastPropertyFlagMask, c.flag) << c.name;
        EXPECT_EQ(name.index & kFastPropertyIndexMask, c.number) << c.name;
        EXPECT_STREQ(name.GetName(), c.name);
    }
    EXPECT_TRUE(FastPropertyName("_WorldToCamera").index < 0);
    // Built-ins take no number from the counter.
    EXPECT_EQ(FastPropertyName("_First").index, 0);
}

// Despite its look it is in no built-in table and takes the first number from the counter.
TEST_F(FastPropertyNameTable, StateMatrixNamesAreOrdinaryNames) { EXPECT_EQ(FastPropertyName("glstate_matrix_mvp").index, 0); }

TEST_F(FastPropertyNameTable, UnknownIndicesAreNotInitialised)
{
    FastPropertyName name;
    // The name table is empty, so 0 and 7 are unknown too. Numbers 14 and 12 lie one past the
    // built-ins found above at 13 and 11.
    const int32_t indices[] = {-1,
                               0,
                               7,
                               (int32_t)(kFastPropertyBuiltinTexEnv | 14),
                               (int32_t)(kFastPropertyBuiltinMatrix | 12),
                               kFastPropertyBuiltinVector | 79,
                               (int32_t)(kFastPropertyBuiltinTexEnv | kFastPropertyIndexMask)};
    for (int32_t index : indices)
    {
        // Set directly, since constructing from a name would register it.
        name.index = index;
        EXPECT_STREQ(name.GetName(), "<noninit>") << std::hex << index;
    }
}

TEST_F(FastPropertyNameTable, CleanupStartsTheCountAgain)
{
    // Constructing the temporary is enough to register the name; _B takes number 1 here and 0
    // after the cleanup.
    FastPropertyName("_A");
    FastPropertyName("_B");
    CleanupFastPropertyNames();
    EXPECT_EQ(FastPropertyName("_B").index, 0);
    FastPropertyName stale;
    // This was the number of _B before the cleanup; it must now name nothing instead of reaching
    // old storage.
    stale.index = 1;
    EXPECT_STREQ(stale.GetName(), "<noninit>");
}

TEST_F(FastPropertyNameTable, SignedOrderPutsMatricesAndTexturesFirstAndVectorsLast)
{
    FastPropertyName plain("_MainTex");
    FastPropertyName texture("white");
    FastPropertyName matrix("_WorldToCamera");
    FastPropertyName vector("velta_LightColor0");
    // Indices compare as signed numbers. Matrix and texture flags make them negative, the plain
    // name is 0, and the vector flag leaves a large positive value.
    EXPECT_TRUE(matrix < texture);
    EXPECT_TRUE(texture < plain);
    EXPECT_TRUE(plain < vector);
}

}   // namespace
