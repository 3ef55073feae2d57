// VeltaEngine.Light and VeltaEngine.RenderSettings seen from scripts: the fixtures of
// Managed/LightTests.cs with render settings in the level.
#include <gtest/gtest.h>
#include "Runtime/Camera/RenderSettings.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Runs the managed light and render settings scripts with a fresh RenderSettings object in its
// manager slot, so no test sees values another one left. The object is made and put in place
// before each script and removed again afterwards.
class LightBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = static_cast<RenderSettings*>(ProduceObject(RenderSettings::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kRenderSettingsSlot, settings);
    }
    void TearDown() override
    {
        // The slot is emptied before the object is destroyed, so the context never holds a pointer
        // to a dead manager.
        SetManagerInContext(kRenderSettingsSlot, nullptr);
        DestroySingleObject(settings);
    }
    RenderSettings* settings = nullptr;
};
}   // namespace

TEST_F(LightBindings, LightSettersClampAndReadBack) { EXPECT_MANAGED_PASS("LightTests", "LightSettersClampAndReadBack"); }
TEST_F(LightBindings, FogSettingsReadBackUnclamped) { EXPECT_MANAGED_PASS("LightTests", "FogSettingsReadBackUnclamped"); }
TEST_F(LightBindings, SkyboxKeepsItsMaterial) { EXPECT_MANAGED_PASS("LightTests", "SkyboxKeepsItsMaterial"); }
