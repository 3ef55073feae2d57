// GUID text and creation.
#include <gtest/gtest.h>
#include <set>
#include "Runtime/Utilities/GUID.h"

// Each byte gives its low digit first: 0x12 becomes "21" and 0xA5 becomes "5a". The words are
// filled low byte first, so 12 34 56 78 reads as 0x78563412.
TEST(GUID, TextRunsFromTheLowNibbleOfEachByte)
{
    const uint8_t bytes[16] = { 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x02, 0x03, 0x04, 0xFF, 0x00, 0x10, 0xA5 };
    VeltaGUID guid = GUIDFromBytes(bytes);
    EXPECT_EQ(0x78563412u, guid.data[0]);
    EXPECT_EQ("21436587a9cbed0f10203040ff00015a", GUIDToString(guid));
    EXPECT_EQ("00000000000000000000000000000000", GUIDToString(VeltaGUID()));
}

TEST(GUID, CreatedGUIDsDiffer)
{
    std::set<std::string> texts;
    for (int i = 0; i < 64; ++i)
    {
        std::string text = GUIDToString(CreateGUID());
        EXPECT_EQ(32u, text.size());
        EXPECT_EQ(std::string::npos, text.find_first_not_of("0123456789abcdef"));
        texts.insert(text);
    }
    // The set drops repeats, so 64 entries mean that no two texts were equal.
    EXPECT_EQ(64u, texts.size());
}
