// What drawing code reads of the camera being rendered through the render
// manager's seam (grab passes use it).
#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{

TEST_F(CameraTest, TheCurrentCameraIsDescribedForDrawingCode)
{
    // Without a current camera the call returns false, and the info must not be read.
    manager->SetCurrentCamera(nullptr);
    CurrentCameraInfo info;
    EXPECT_FALSE(GetRenderManagerInterface().GetCurrentCamera(info));

    Camera* camera = MakeCamera("Main");
    camera->SetHDR(true);
    // The half-width viewport starts at 0.5 * 480 = 240, so a description that ignored the
    // viewport and gave the whole screen would fail.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    manager->SetCurrentCamera(camera);
    ASSERT_TRUE(GetRenderManagerInterface().GetCurrentCamera(info));
    EXPECT_TRUE(info.hdr);
    EXPECT_EQ(info.screenViewport, camera->GetScreenViewportRect());
    EXPECT_EQ(info.screenViewport, Rectf(240, 0, 240, 320));
    EXPECT_EQ(info.currentTargetRect, camera->GetCurrentTargetRect());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(info.projection[i], camera->GetProjectionMatrix()[i]) << i;
    // The render manager holds a plain pointer to the current camera, so it is cleared before the
    // test's camera goes away.
    manager->SetCurrentCamera(nullptr);
}

}   // namespace
