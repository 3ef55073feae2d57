// The screen-rectangle helpers of the camera code.
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace
{
// The device part that decides the flip: drawing to the screen until a render texture is active.
struct ScreenOrTextureDevice : GfxDevice
{
    void Target(RenderTexture* texture) { SetActiveRenderTexture(texture); }
};
}

TEST_F(CameraTest, ScreenRectanglesFlipFromTheTopLeftToTheDevicesBottomLeftOnlyOnTheScreen)
{
    // The fixture's screen is 480 x 320.
    const struct
    {
        Rectf rect;
        Rectf flipped;
    } cases[] = {
        {Rectf(0, 0, 480, 320), Rectf(0, 0, 480, 320)},     // the whole screen
        {Rectf(10, 0, 100, 50), Rectf(10, 270, 100, 50)},   // at the top
        {Rectf(10, 270, 100, 50), Rectf(10, 0, 100, 50)},   // at the bottom
        {Rectf(0, 100, 480, 20.5f), Rectf(0, 199.5f, 480, 20.5f)},
        {Rectf(0, 300, 50, 50), Rectf(0, 0, 50, 20)},     // below the screen's edge: clipped at 0
        {Rectf(0, -30, 50, 50), Rectf(0, 300, 50, 50)},   // from above the top: it reaches past the top
    };
    ScreenOrTextureDevice device;
    for (const auto& c : cases)
        EXPECT_EQ(c.flipped, FlipScreenRectIfNeeded(device, c.rect))
            << c.rect.x << " " << c.rect.y << " " << c.rect.width << " " << c.rect.height;

    RenderTexture* texture = static_cast<RenderTexture*>(objects.Produce(RenderTexture::GetClassIDStatic()));
    device.Target(texture);
    for (const auto& c : cases)
        EXPECT_EQ(c.rect, FlipScreenRectIfNeeded(device, c.rect)) << "a render texture keeps its rectangle";
}
