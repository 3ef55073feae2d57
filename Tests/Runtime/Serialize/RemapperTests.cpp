// The instance-ID remapper: IDs both ways and the window arithmetic.
#include <gtest/gtest.h>
#include <climits>
#include "Runtime/Serialize/Remapper.h"
#include "Tests/Runtime/Serialize/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

// Checks how locations, pairs of file index and local ID, turn into instance IDs and back. IDs are
// even and are handed out upwards from the highest one so far, either one by one through the maps
// or as a window that reserves a whole range for one file. Inside a window the ID is computed as
// the window start plus twice the local ID, so no map entry is needed. Removing an ID or clearing
// the window never lowers the highest ID, so later IDs stay above it.
TEST(Remapper, HandsOutEvenIDsAndKeepsBothDirections)
{
    Remapper remapper;
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(0, 5)), 2);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(1, 5)), 4);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(0, 5)), 2);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(-1, 5)), 0);
    EXPECT_EQ(remapper.GetMappedCount(), 2u);
    ObjectLocation location;
    ASSERT_TRUE(remapper.InstanceIDToLocation(4, location));
    EXPECT_EQ(location, ObjectLocation(1, 5));
    EXPECT_FALSE(remapper.InstanceIDToLocation(6, location));
    EXPECT_EQ(location, ObjectLocation(-1, 0));
    remapper.Remove(4);
    remapper.Remove(100);
    EXPECT_FALSE(remapper.IsMapped(4));
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(1, 5)), 6);

    Remapper raised;
    raised.RaiseFloor();
    EXPECT_EQ(raised.GetOrCreateInstanceID(ObjectLocation(0, 1)), 10002);
}

TEST(Remapper, WindowArithmetic)
{
    Remapper remapper;
    remapper.RaiseFloor();
    // Twenty IDs in steps of 2 above the floor of 10000 bring the highest ID to 10040.
    for (int i = 0; i < 20; i++)
        remapper.GetOrCreateInstanceID(ObjectLocation(0, i + 100));
    ASSERT_EQ(remapper.GetHighestID(), 10040);
    const SInt32 before = remapper.GetOrCreateInstanceID(ObjectLocation(3, 1));   // 10042, from the maps
    ASSERT_EQ(before, 10042);
    // The highest ID is 10042, so the window starts at 10044 and ends at 10044 + 2 * 7 = 10058.
    ASSERT_TRUE(remapper.SetWindow(3, 7));
    EXPECT_EQ(remapper.GetWindowStart(), 10044);
    EXPECT_EQ(remapper.GetWindowEnd(), 10058);
    EXPECT_EQ(remapper.GetHighestID(), 10058);
    // The window wins over the map entry the file had before; that entry keeps its own ID.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(3, 1)), 10046);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(3, 7)), 10058);
    ObjectLocation location;
    ASSERT_TRUE(remapper.InstanceIDToLocation(10042, location));
    EXPECT_EQ(location, ObjectLocation(3, 1));
    ASSERT_TRUE(remapper.InstanceIDToLocation(10052, location));
    // Computed backwards: (10052 - 10044) / 2 = 4.
    EXPECT_EQ(location, ObjectLocation(3, 4));
    // A window ID has no map entry to erase, so removing it changes nothing.
    remapper.Remove(10052);
    EXPECT_TRUE(remapper.IsMapped(10052));
    // A local ID beyond the window goes to the maps, above the window.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(3, 8)), 10060);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(4, 1)), 10062);
    remapper.ClearWindow();
    EXPECT_FALSE(remapper.IsMapped(10046));
    // The cleared range is not used again: the next ID follows 10062.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(5, 1)), 10064);
}

TEST(Remapper, TheExampleWindow)
{
    // highestID 10040, largest local ID 7: window 10042..10056, local 1 -> 10044, 7 -> 10056.
    Remapper remapper;
    remapper.RaiseFloor();
    // Local ID 0 gets an ID like the others here, which is why the highest ID is 10040 when the
    // window is set.
    for (int i = 0; i < 20; i++)
        remapper.GetOrCreateInstanceID(ObjectLocation(0, i));
    ASSERT_TRUE(remapper.SetWindow(1, 7));
    EXPECT_EQ(remapper.GetWindowStart(), 10042);
    EXPECT_EQ(remapper.GetHighestID(), 10056);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(1, 1)), 10044);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(1, 7)), 10056);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(2, 1)), 10058);
}

TEST(Remapper, WindowsThatWouldOverflowAreRefused)
{
    Remapper remapper;
    ExpectReport refused("The local IDs of the file are too large for the instance IDs left: the window is refused.", 1);
    ExpectReport noneLeft("No instance IDs are left for objects of serialized files.", 1);
    ConsoleCapture console;
    // From a highest ID of 0 the window would start at 2 and end at 2 + 2 * 1073741823 =
    // 2147483648, one more than a signed 32-bit integer holds. The refusal must leave the remapper
    // as it was, without a window.
    EXPECT_FALSE(remapper.SetWindow(1, INT_MAX / 2));
    EXPECT_EQ(remapper.GetWindowFile(), -1);
    EXPECT_EQ(remapper.GetHighestID(), 0);
    // One local ID less ends the window at 2147483646, the largest even ID. The next location then
    // finds no ID left and gets 0, the null ID.
    EXPECT_TRUE(remapper.SetWindow(1, INT_MAX / 2 - 1));
    EXPECT_EQ(remapper.GetHighestID(), INT_MAX - 1);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(ObjectLocation(2, 1)), 0);
    EXPECT_EQ(console.Count("refused"), 1);
}
