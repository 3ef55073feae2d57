// The scene poser inside the script runtime (Managed/SceneAttachmentTests.cs), on a level world
// with frames of 1/50 s: its awake pose and the start's copies of the chosen model and skin.
#include <gtest/gtest.h>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Game/GameState/LevelWorld.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
class SceneAttachmentTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_MANAGED_PASS("SceneAttachmentTests", "Clear");
        world.Frame();
    }
    LevelWorld world{0.02};
};
}   // namespace

TEST_F(SceneAttachmentTest, ThePoserPosesAtAwakeAndPutsTheChosenModelAndSkinUnderTheirParents)
{
    EXPECT_MANAGED_PASS("SceneAttachmentTests", "Begin");
    // The cross-fade's 0.2 s and a frame more.
    world.RunFor(0.22);
    EXPECT_MANAGED_PASS("SceneAttachmentTests", "CheckPosed");
    EXPECT_MANAGED_PASS("SceneAttachmentTests", "CheckSpawned");
}
