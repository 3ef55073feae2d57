// Control IDs from the GUI state's counter through ID lists.
#include <gtest/gtest.h>
#include "Runtime/GUI/GUIState.h"

namespace
{
TEST(IDListTest, HintsReuseTheirIDsInOrder)
{
    IDList list;
    // The counter is global and moves on with each new ID, so the expected IDs are relative to its
    // value here.
    int32_t first = GetGUIState().nextControlID;
    EXPECT_EQ(first, IDList::CalculateNextFromHintList(list, 7));
    ASSERT_EQ(1u, list.ids.size());
    EXPECT_EQ(1, list.idx);
    EXPECT_EQ(first + 1, GetGUIState().nextControlID);
    EXPECT_EQ(first + 1, IDList::CalculateNextFromHintList(list, 9));
    // The index is 2 by now, past the 7 stored in slot 0, so a repeated hint gets its own third
    // pair.
    EXPECT_EQ(first + 2, IDList::CalculateNextFromHintList(list, 7)) << "only pairs from the index on are searched";
    EXPECT_EQ(3, list.idx);

    // The next pass starts again at 0 and gets the same IDs back.
    list.idx = 0;
    // Asking in the same order, 7, 9, 7, matches slots 0, 1 and 2, so nothing is appended.
    EXPECT_EQ(first, IDList::CalculateNextFromHintList(list, 7));
    EXPECT_EQ(first + 1, IDList::CalculateNextFromHintList(list, 9));
    EXPECT_EQ(first + 2, IDList::CalculateNextFromHintList(list, 7));
    EXPECT_EQ(3u, list.ids.size());
}

TEST(IDListTest, ZeroIDIsReplacedByAFreshOne)
{
    IDList list;
    // The hint matches but its ID is 0, so the call appends a second pair for 4 and leaves this
    // one in place.
    list.ids.emplace_back(4, 0);
    int32_t next = GetGUIState().nextControlID;
    EXPECT_EQ(next, IDList::CalculateNextFromHintList(list, 4));
    ASSERT_EQ(2u, list.ids.size());
    EXPECT_EQ(std::make_pair(4, next), list.ids[1]);
    EXPECT_EQ(2, list.idx);
}

TEST(IDListTest, SkipToControlID)
{
    IDList list;
    list.ids = {{1, 10}, {2, 20}, {3, 30}, {4, 20}};
    list.idx = 1;
    // The index stops on the matching pair itself, while CalculateNextFromHintList leaves it one
    // past.
    IDList::SkipToControlID(list, 30);
    EXPECT_EQ(2, list.idx);
    // ID 20 is in slots 1 and 3; from index 2 only slot 3 is ahead.
    IDList::SkipToControlID(list, 20);
    EXPECT_EQ(3, list.idx) << "searches from the index on";
    IDList::SkipToControlID(list, 10);
    EXPECT_EQ(3, list.idx) << "an ID before the index or unknown keeps it";
    IDList::SkipToControlID(list, 99);
    EXPECT_EQ(3, list.idx);
}
}
