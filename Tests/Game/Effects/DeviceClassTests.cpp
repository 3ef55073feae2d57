// The device classes, screen-aspect codes, per-class presentation and class-chosen spawning inside
// the test's script runtime (Managed/DeviceClassTests.cs), on screen sizes set here.
#include <gtest/gtest.h>

#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"
#include "Tests/TestSupport/ScriptFrameClock.h"

namespace
{
// Each test runs methods of one C# fixture against a native screen manager that is set up before
// it and cleaned up after it, and the scripts set the screen size through a native call. Most
// tests are a single managed method. Those about start-up split in two, with a begin step, one
// frame of the script clock and then the checks.
const double kFrame = 1.0 / 60.0;
const char* const kFixture = "DeviceClassTests";

// static void DeviceNative.SetScreen(int width, int height)
void DeviceNative_SetScreen(int32_t width, int32_t height) { GetScreenManager().SetScreenSize(width, height); }

// static string DeviceNative.TextOf(TextMesh): the text the mesh was given
MonoString* DeviceNative_TextOf(MonoObject* meshObject)
{
    // A null mesh gives an empty string, so a script cannot tell it from a mesh without text.
    TextMesh* mesh = ScriptingArgument<TextMesh>(meshObject);
    return mono_string_new(mono_domain_get(), mesh != nullptr ? mesh->GetText().c_str() : "");
}

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.DeviceNative::SetScreen", reinterpret_cast<const void*>(&DeviceNative_SetScreen));
    mono_add_internal_call("BindingTests.DeviceNative::TextOf", reinterpret_cast<const void*>(&DeviceNative_TextOf));
}
BindingTestNatives g_Natives(&RegisterNatives);

class DeviceClasses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestScriptManager();
        // Comes before Clear and the test body, since the native SetScreen goes straight to this
        // manager.
        InitScreenManager();
        ASSERT_EQ("", RunManagedMethod(kFixture, "Clear"));
    }
    void TearDown() override
    {
        // Scripts are cleared while the screen manager still exists, the reverse of the order in
        // SetUp.
        EXPECT_EQ("", RunManagedMethod(kFixture, "Clear"));
        CleanupScreenManager();
    }
    // A failed step is reported under its method's name and does not stop the test, so later steps
    // still run.
    void Run(const char* method) { EXPECT_EQ("", RunManagedMethod(kFixture, method)) << method; }
    ScriptFrameClock clock;
};
}   // namespace

TEST_F(DeviceClasses, WidthsGiveTheirClassesOnThisPlayersPlatform) { Run("DeviceClassesByScreenWidth"); }

TEST_F(DeviceClasses, TheClassIsComputedOnceAndARotationChangesNothing) { Run("TheClassIsComputedOnce"); }

TEST_F(DeviceClasses, OnlyClassesFiveToEightAreOtherPlatformClasses) { Run("OtherPlatformClassesAreFiveToEight"); }

TEST_F(DeviceClasses, AspectCodesComeFromExactSizesRatiosAndTheNearestReference) { Run("AspectCodes"); }

TEST_F(DeviceClasses, AtStartTheFirstClassRecordsApplyAndTheFontMaterialWins)
{
    Run("ElementBegin");
    // The begin step only prepares the objects. This frame of a sixtieth of a second lets their
    // start code run before the check.
    clock.Frame(kFrame);
    Run("ElementClassOneCheck");
}

TEST_F(DeviceClasses, AspectRecordsApplyOnlyToOtherPlatformClasses) { Run("AspectRecordsOnlyForOtherPlatforms"); }

TEST_F(DeviceClasses, ADisallowedClassRemovesTheObjectWithNoOverrideApplied)
{
    Run("DisallowedBegin");
    clock.Frame(kFrame);
    Run("DisallowedAfterStartCheck");
    Run("DisallowedAppliesNothing");
}

TEST_F(DeviceClasses, UnsetListsAndMissingComponentsApplyNothing) { Run("UnsetListsAndMissingComponentsApplyNothing"); }

TEST_F(DeviceClasses, TheSmallScreenPrefabSpawnsOnClassOneAndTheDefaultOtherwise) { Run("SpawnByClass"); }
