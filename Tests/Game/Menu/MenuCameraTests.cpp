// The camera the menu keeps across loads, inside the test's script runtime
// (Managed/MenuCameraTests.cs): every visit of the menu brings a copy of it with the scene, and
// only the first visit's copy may stay, or each level played and left keeps one more camera.
#include <gtest/gtest.h>
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

TEST(MenuCamera, ALaterVisitsCopyGoesAndTheFirstVisitsCameraStays)
{
    TestScriptManager();
    for (bool keptActive : {false, true})
    {
        SCOPED_TRACE(keptActive ? "the kept camera on" : "the kept camera off");
        ScriptFrameClock clock;
        void* arguments[] = {&keptActive};
        EXPECT_EQ("", RunManagedMethod("MenuCameraTests", "VisitTwice", arguments));
        clock.Frame(1.0 / 30.0);
        EXPECT_EQ("", RunManagedMethod("MenuCameraTests", "CheckOneCamera"));
        EXPECT_EQ("", RunManagedMethod("MenuCameraTests", "Clear"));
        clock.Frame(1.0 / 30.0);
    }
}

// The menu's background bands (Managed/MenuBackdropTests.cs): each row's colour is the one the
// textured picture leaves on the 16-bit screen, so that the bands draw the same pixels.
TEST(MenuBackdrop, EachRowTakesTheColourThePictureLeavesOnTheScreen)
{
    TestScriptManager();
    EXPECT_EQ("", RunManagedMethod("MenuBackdropTests", "RowsTakeTheScreensColour"));
}

// The few smooth quads the bands are drawn with give every row of the screen that colour
// or one within 8 of it.
TEST(MenuBackdrop, QuadsGiveEveryRowTheScreensColour)
{
    TestScriptManager();
    EXPECT_EQ("", RunManagedMethod("MenuBackdropTests", "QuadsGiveEveryRowItsColour"));
}
