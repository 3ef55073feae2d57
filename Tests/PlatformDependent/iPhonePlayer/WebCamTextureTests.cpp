// Camera capture into a texture against the capture simulator: presets, device names and
// selection, and frames that reach the texture only through the per-frame upload. Most tests
// deliver frames by hand; one lets the camera run at its rate while the main thread uploads.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <memory>
#include <vector>

#include "Kits/Services/CaptureKit.h"
#include "PlatformDependent/iPhonePlayer/WebCamTexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/FakeGLES.h"

namespace
{
// With manualFrames set, frames come only from DeliverFrames, which lets a test look at the buffer
// between two of them.
CaptureKit::Configuration Cameras(std::initializer_list<CaptureKit::DeviceDescription> devices)
{
    CaptureKit::Configuration configuration;
    configuration.devices = devices;
    configuration.manualFrames = true;
    return configuration;
}

// The BGRA test pattern as a 32-bit pixel.
uint32_t PatternPixel(int x, int y, int frame)
{
    // The low byte is x, then y, then the frame number, with the top byte full: x 5, y 7 in frame
    // 2 gives 0xFF020705. Each part keeps only 8 bits, so x 639 appears as 127. Frames count from
    // 1.
    return 0xFF000000u | (uint32_t)(frame & 0xFF) << 16 | (uint32_t)(y & 0xFF) << 8 | (uint32_t)(x & 0xFF);
}

// Joins the texture under test to a capture simulator on one side and a recording GL on the other.
// Tests follow a frame from DeliverFrames into the image buffer, and from there through
// BaseVideoTexture::UpdateAll to an upload call.
class WebCams : public ::testing::Test
{
protected:
    // Declared before the device, so it is built first and destroyed last.
    FakeGLES gl;
    std::unique_ptr<GfxDeviceGLES> device;
    // The textures that TearDown destroys. A test that destroys one itself has to take it out of
    // this list.
    std::vector<WebCamTexture*> textures;

    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        device = std::make_unique<GfxDeviceGLES>();
        SetGfxDevice(device.get());
        CaptureKit::Configure(Cameras({{"Back Camera", false}, {"Front Camera", true}}));
    }
    void TearDown() override
    {
        // The textures go while the device is still installed. Once they are gone no session may
        // be left, so destroying a texture has to close its capture too.
        for (WebCamTexture* texture : textures)
            DestroySingleObject(texture);
        EXPECT_EQ(CaptureKit::NewestSession(), nullptr);
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsCaps();
        CaptureKit::Configure(CaptureKit::Configuration());
    }
    // An empty name selects the first camera, and a width of 0 makes no demand on the size. The
    // fixture keeps the texture and destroys it.
    WebCamTexture* Make(int requestedWidth = 0, const std::string& name = std::string())
    {
        textures.push_back(WebCamTexture::Produce(kMemTexture));
        textures.back()->SetRequestedWidth(requestedWidth);
        textures.back()->SetDevice(name);
        return textures.back();
    }
    // Rows are as long as the buffer, which is one pixel wider than the video. With 192-pixel
    // video, x 5, y 7 lies at 7 * 193 + 5 = 1356.
    uint32_t Pixel(WebCamTexture* texture, int x, int y)
    {
        return texture->GetImageBuffer()[(size_t)y * texture->GetImageBufferWidth() + x];
    }
    // Counts the uploads since the fixture was built, so tests compare running totals.
    size_t Uploads() { return gl.Named("glTexSubImage2D").size(); }
};

TEST_F(WebCams, ThePresetNearestTheRequestedWidthIsChosen)
{
    struct Case
    {
        int width;
        std::vector<std::string> usable;
        const char* preset;
    };
    const std::vector<std::string> all = {CaptureKit::kPresetLow, CaptureKit::kPresetMedium, CaptureKit::kPreset640x480,
                                          CaptureKit::kPreset1280x720};
    // 960 lies 320 from both 640 and 1280, and the smaller one wins; 1100 is 180 from 1280 and 460
    // from 640. Where only Low and 1280x720 are usable, 600 is nearer to Low, whose frames are 192
    // wide, than to 1280.
    const Case cases[] = {
        {0, all, CaptureKit::kPresetLow},
        {600, all, CaptureKit::kPreset640x480},
        {960, all, CaptureKit::kPreset640x480},
        {1100, all, CaptureKit::kPreset1280x720},
        {0, {CaptureKit::kPresetMedium, CaptureKit::kPreset1280x720}, CaptureKit::kPresetMedium},
        {600, {CaptureKit::kPresetLow, CaptureKit::kPreset1280x720}, CaptureKit::kPresetLow},
        // None usable: the session keeps its own.
        {600, {}, CaptureKit::kPresetHigh},
    };
    for (const Case& c : cases)
    {
        CaptureKit::Configuration configuration = Cameras({{"Back Camera", false}});
        configuration.usablePresets.assign(c.usable.begin(), c.usable.end());
        // The simulator has to be configured before Play, which opens the session and chooses its
        // preset.
        CaptureKit::Configure(configuration);
        WebCamTexture* texture = Make(c.width);
        texture->Play();
        ASSERT_NE(CaptureKit::NewestSession(), nullptr);
        EXPECT_EQ(CaptureKit::NewestSession()->SessionPreset(), c.preset) << c.width;
        // Stop closes the session, so NewestSession in the next round belongs to the next texture.
        texture->Stop();
    }
}

TEST_F(WebCams, EqualDeviceNamesAreMadeUniqueAndFrontCamerasFlagged)
{
    CaptureKit::Configure(Cameras({{"Camera", false}, {"Camera", true}, {"Camera", false}, {"Camera 1", false}}));
    // The list starts with three entries that have to be replaced: four must come back, not seven.
    std::vector<CameraDeviceEntry> devices(3);
    EnumerateCameraDevices(devices);
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].name, "Camera");
    EXPECT_EQ(devices[1].name, "Camera 1");
    // The third "Camera" would become "Camera 1", which is taken, and gets a further 2 on top of
    // the changed name. The fourth device, really called "Camera 1", clashes once and gets a 1.
    EXPECT_EQ(devices[2].name, "Camera 1 2");
    EXPECT_EQ(devices[3].name, "Camera 1 1");
    EXPECT_EQ(devices[0].flags, 0);
    EXPECT_EQ(devices[1].flags, kCameraDeviceFrontFacing);

    EXPECT_EQ(FindCameraDeviceIndex(""), 0);
    EXPECT_EQ(FindCameraDeviceIndex("Camera 1 2"), 2);
    {
        // Names are compared with their case, so "camera" does not find "Camera".
        ExpectReport expected("Cannot find webcam device camera.");
        EXPECT_EQ(FindCameraDeviceIndex("camera"), -1);
    }
    CaptureKit::Configure(Cameras({}));
    {
        ExpectReport expected(
            "No available webcams are found. Either there is no webcam connected, or they are all in use by other applications.");
        // The empty name stands for the first camera; without any camera it fails with a message
        // of its own.
        EXPECT_EQ(FindCameraDeviceIndex(""), -1);
    }
    CaptureKit::Configuration none = Cameras({{"Camera", false}});
    none.hasCaptureDeviceClass = false;
    CaptureKit::Configure(none);
    {
        ExpectReport expected("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        // devices still holds the four entries from above, so finding it empty shows that the list
        // is cleared on failure too.
        EnumerateCameraDevices(devices);
        EXPECT_TRUE(devices.empty());
    }
}

TEST_F(WebCams, APlayThatFindsNoDeviceKeepsTheTextureSmallButPlaying)
{
    WebCamTexture* texture = Make(0, "Side Camera");
    {
        ExpectReport expected("Cannot find webcam device Side Camera.");
        texture->Play();
    }
    // Play marks the texture as playing even though no session was opened, so the per-frame update
    // below has to cope with a playing texture that has no capture.
    EXPECT_TRUE(texture->IsPlaying());
    EXPECT_FALSE(texture->IsCaptureInitialized());
    EXPECT_EQ(CaptureKit::NewestSession(), nullptr);
    BaseVideoTexture::UpdateAll();
    // The texture keeps its 16 by 16 placeholder size, and no image buffer is made.
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDataHeight(), 16);
    EXPECT_EQ(texture->GetImageBuffer(), nullptr);
    texture->Stop();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_EQ(texture->GetClassID(), 158);
    EXPECT_EQ(texture->GetBufferTextureFormat(), kTexFormatBGRA32);
}

TEST_F(WebCams, FramesReachTheTextureOnlyThroughTheUpload)
{
    WebCamTexture* texture = Make(0, "Front Camera");
    texture->Play();
    CaptureKit::CaptureSession* session = CaptureKit::NewestSession();
    ASSERT_NE(session, nullptr);
    // "Front Camera" is the second device in the fixture's list, hence index 1.
    EXPECT_EQ(session->InputDevice(), 1);
    EXPECT_EQ(session->Output().queueName, "cameraQueue");
    EXPECT_EQ(session->Output().pixelFormat, CaptureKit::kPixelFormat32BGRA);
    EXPECT_TRUE(session->Output().alwaysDiscardsLateFrames);
    EXPECT_TRUE(session->IsRunning());

    // No frame yet: the update does nothing.
    BaseVideoTexture::UpdateAll();
    EXPECT_EQ(texture->GetImageBuffer(), nullptr);
    // The first frame only tells the size; the update sets up the buffer and uploads it blank.
    ASSERT_TRUE(session->DeliverFrames(1));
    EXPECT_EQ(texture->GetImageBuffer(), nullptr);
    BaseVideoTexture::UpdateAll();
    ASSERT_NE(texture->GetImageBuffer(), nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 192);
    EXPECT_EQ(texture->GetDataHeight(), 144);
    // The buffer has one spare column, 192 + 1 = 193, while the GL texture is padded to the next
    // power of two, 256.
    EXPECT_EQ(texture->GetImageBufferWidth(), 193);
    EXPECT_EQ(texture->GetPaddedWidth(), 256);
    // The blank value is 255, with an empty top byte. Every pattern pixel has a full top byte, so
    // the two cannot be confused.
    EXPECT_EQ(Pixel(texture, 5, 7), 255u);
    EXPECT_EQ(Uploads(), 1u);

    // The next frame is copied into the buffer row by row, and uploaded at the next update only.
    ASSERT_TRUE(session->DeliverFrames(1));
    // The frame number is 2 because the first frame gave only its size. The pixel is in the buffer
    // already, while the upload count has not moved.
    EXPECT_EQ(Pixel(texture, 5, 7), PatternPixel(5, 7, 2));
    // The last pixel of the last row comes out right only if each row is placed at the buffer's
    // own width.
    EXPECT_EQ(Pixel(texture, 191, 143), PatternPixel(191, 143, 2));
    EXPECT_EQ(Uploads(), 1u);
    BaseVideoTexture::UpdateAll();
    EXPECT_EQ(Uploads(), 2u);
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    // The upload padded the spare column from the last video column.
    EXPECT_EQ(Pixel(texture, 192, 10), PatternPixel(191, 10, 2));
    // Nothing new, nothing uploaded.
    BaseVideoTexture::UpdateAll();
    EXPECT_EQ(Uploads(), 2u);
    EXPECT_FALSE(texture->DidUpdateThisFrame());

    // Paused: the session stops; the frame stays.
    texture->Pause();
    EXPECT_FALSE(session->IsRunning());
    EXPECT_FALSE(session->DeliverFrames(1));
    EXPECT_EQ(Pixel(texture, 5, 7), PatternPixel(5, 7, 2));
    // Play after Pause starts the same session again, which is why the old pointer can still be
    // asked.
    texture->Play();
    EXPECT_TRUE(session->IsRunning());

    // Stop, unlike Pause, gives up the session and the buffer; session must not be used after this
    // line.
    texture->Stop();
    EXPECT_EQ(CaptureKit::NewestSession(), nullptr);
    EXPECT_EQ(texture->GetImageBuffer(), nullptr);
    EXPECT_FALSE(texture->IsCaptureInitialized());
}

TEST_F(WebCams, AFrameLargerThanTheBufferIsNotCopiedAndTheNextUpdateFollowsItsSize)
{
    WebCamTexture* texture = Make(0);
    texture->Play();
    ASSERT_TRUE(CaptureKit::NewestSession()->DeliverFrames(1));
    BaseVideoTexture::UpdateAll();
    // The second frame is the first one whose pixels are copied, so the buffer now holds a known
    // picture.
    ASSERT_TRUE(CaptureKit::NewestSession()->DeliverFrames(1));
    const uint32_t kept = Pixel(texture, 100, 100);
    EXPECT_EQ(kept, PatternPixel(100, 100, 2));

    // The camera switches to a larger size while its frames keep coming.
    texture->Pause();
    CaptureKit::Configuration larger = Cameras({{"Back Camera", false}});
    larger.frameWidthOverride = 640;
    larger.frameHeightOverride = 480;
    CaptureKit::Configure(larger);
    texture->Play();
    ASSERT_TRUE(CaptureKit::NewestSession()->DeliverFrames(1));
    // The buffer was made for 192 by 144, and copying 640 by 480 into it would run past its end.
    // The frame leaves only its size behind, for the next update to act on.
    EXPECT_EQ(Pixel(texture, 100, 100), kept);
    EXPECT_EQ(texture->GetDataWidth(), 192);
    BaseVideoTexture::UpdateAll();
    EXPECT_EQ(texture->GetDataWidth(), 640);
    EXPECT_EQ(texture->GetImageBufferWidth(), 641);
    ASSERT_TRUE(CaptureKit::NewestSession()->DeliverFrames(1));
    // The session counts on across the pause: two small frames, then the large one that was not
    // copied, so this is frame 4.
    EXPECT_EQ(Pixel(texture, 639, 479), PatternPixel(639, 479, 4));
}

TEST_F(WebCams, ARunningCameraAndTheUploadsShareTheBuffer)
{
    CaptureKit::Configuration running = Cameras({{"Back Camera", false}});
    // Frames now arrive by themselves while this thread uploads, so copying and uploading really
    // compete for the buffer.
    running.manualFrames = false;
    CaptureKit::Configure(running);
    WebCamTexture* texture = Make(640);
    texture->SetRequestedFPS(240.5f);
    texture->Play();
    CaptureKit::CaptureSession* session = CaptureKit::NewestSession();
    ASSERT_NE(session, nullptr);
    // A rate of 240.5 gives a shortest frame time of 1/240: only the whole number is used.
    EXPECT_DOUBLE_EQ(session->Output().minFrameDuration, 1.0 / 240);
    // Two frames are needed, one for the size and one to copy.
    ASSERT_TRUE(session->WaitForFrames(2, 10.0));
    // Updates without a pause until 20 more frames have come in, so that copies and uploads get
    // many chances to overlap.
    for (uint64_t seen = session->FramesDelivered(); session->FramesDelivered() < seen + 20;)
        BaseVideoTexture::UpdateAll();
    EXPECT_EQ(texture->GetDataWidth(), 640);
    // Destroyed while the camera runs: the queue is stopped before the buffer goes.
    DestroySingleObject(texture);
    // The only texture in the list is already destroyed, and TearDown must not destroy it again.
    textures.clear();

    // No frame rate asked for: the device's own.
    WebCamTexture* unpaced = Make(0);
    unpaced->Play();
    EXPECT_EQ(CaptureKit::NewestSession()->Output().minFrameDuration, 0.0);
    // This texture is not stopped here, so TearDown destroys it with its camera running.
    ASSERT_TRUE(CaptureKit::NewestSession()->WaitForFrames(2, 10.0));
}
}   // namespace
