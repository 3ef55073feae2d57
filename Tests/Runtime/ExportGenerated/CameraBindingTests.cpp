// VeltaEngine.Camera seen from scripts: the fixtures of Managed/CameraTests.cs on a 480x320
// window.
#include <gtest/gtest.h>
#include "Runtime/Camera/RenderManager.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Runs camera checks written in C# against a render window of fixed size. SetUp sets the rectangle
// to 480x320 at the origin before each test, because pixel rectangles and screen conversions
// depend on it, so a test need not rely on what an earlier one left. The bodies only name a
// managed class and method; the expected values live on the managed side.
class CameraBindings : public ::testing::Test
{
protected:
    void SetUp() override { SetRenderManagerWindowRect(0, 0, 480, 320); }
};
}

TEST_F(CameraBindings, TheLayerDistancesNeedExactly32FloatsCheckedBeforeTheCamera)
{
    EXPECT_MANAGED_PASS("CameraTests", "TheLayerDistancesNeedExactly32FloatsCheckedBeforeTheCamera");
}
TEST_F(CameraBindings, SettingsReadBackAndTheSecondNameIsTheSameProperty)
{
    EXPECT_MANAGED_PASS("CameraTests", "SettingsReadBackAndTheSecondNameIsTheSameProperty");
}
TEST_F(CameraBindings, PixelRectanglesAndConversions) { EXPECT_MANAGED_PASS("CameraTests", "PixelRectanglesAndConversions"); }
TEST_F(CameraBindings, MainIsTheTaggedCameraAndNoneIsCurrentOutsideRendering)
{
    EXPECT_MANAGED_PASS("CameraTests", "MainIsTheTaggedCameraAndNoneIsCurrentOutsideRendering");
}
TEST_F(CameraBindings, RenderWithoutADeviceLeavesNoCurrentCamera)
{
    EXPECT_MANAGED_PASS("CameraTests", "RenderWithoutADeviceLeavesNoCurrentCamera");
}
