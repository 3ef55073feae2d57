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
