// Video textures: frames padded into the spare row and column, pausing, extraction and resizing.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <memory>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/FakeGLES.h"

namespace
{
// A video source that writes one frame per update: pixel (x, y) of the video
// area is frame * 0x10000 + y * 0x100 + x, as a capture thread would.
class TestVideoTexture : public BaseVideoTexture
{
public:
    TestVideoTexture(MemoryLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    // Builds the texture with placement new in 16-byte aligned memory from the labelled allocator,
    // then gives it an instance ID by hand. The caller owns the result, and the fixture ends it
    // with DestroySingleObject rather than delete.
    static TestVideoTexture* Create(int width, int height)
    {
        void* memory = AllocateWithLabel(sizeof(TestVideoTexture), 16, kMemTexture, 0, __FILE__, __LINE__);
        TestVideoTexture* texture = new (memory) TestVideoTexture(kMemTexture, kCreateObjectDefault);
        Object::AssignNewInstanceID(texture);
        texture->width = width;
        texture->height = height;
        return texture;
    }
    void Update() override
    {
        // The buffer is made on the first update, so a texture that was only created has none yet.
        if (GetImageBuffer() == nullptr)
            InitVideoMemory(width, height);
        ++frames;
        {
            // The inner scope releases the lock before UploadFrame is called, so it covers just
            // the pixel writes.
            Mutex::AutoLock lock(GetBufferMutex());
            // The loops stay inside the video area; filling the spare column and row is left to
            // UploadFrame.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    Pixel(x, y) = (uint32_t)(frames * 0x10000 + y * 0x100 + x);
        }
        UploadFrame();
    }
    // Rows are as long as the buffer, not the video. At 640 by 480 the buffer is 641 wide, so
    // pixel (0, 1) is element 641.
    uint32_t& Pixel(int x, int y) { return GetImageBuffer()[(size_t)y * GetImageBufferWidth() + x]; }
    // The counter is raised before drawing, so the first frame carries the number 1.
    int width = 0, height = 0, frames = 0;
};

// Holds the recording GL, a device over it and the textures a test makes. Tests drive the videos
// through the static calls of BaseVideoTexture or directly, then read the buffer and the recorded
// GL calls.
class VideoTextures : public ::testing::Test
{
protected:
    FakeGLES gl;
    std::unique_ptr<GfxDeviceGLES> device;
    std::vector<TestVideoTexture*> textures;

    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        ResetGraphicsCaps();
        // The capabilities are reset first and then given a size limit, before the device and any
        // texture exist.
        GetGraphicsCaps().maxTextureSize = 4096;
        device = std::make_unique<GfxDeviceGLES>();
        SetGfxDevice(device.get());
    }
    void TearDown() override
    {
        // The textures go first, while the device they were made on is still the current one.
        for (TestVideoTexture* texture : textures)
            DestroySingleObject(texture);
        // The global device pointer is cleared before the device dies, so it never points at a
        // destroyed object.
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsCaps();
    }
    // Remembers the texture for TearDown, so a test must not destroy the returned pointer itself.
    TestVideoTexture* Make(int width, int height)
    {
        textures.push_back(TestVideoTexture::Create(width, height));
        return textures.back();
    }
};

TEST_F(VideoTextures, AFrameIsPaddedIntoTheSpareRowAndColumn)
{
    TestVideoTexture* video = Make(640, 480);
    // Before any video memory exists the texture reports a width of 16; after the first update it
    // reports the video's 640.
    EXPECT_EQ(video->GetDataWidth(), 16);
    video->Play();
    // The second pass shows that the edges are copied again for each frame and do not keep the
    // first frame's pixels.
    for (int frame = 1; frame <= 2; ++frame)
    {
        // Clearing the record in each pass lets the check below expect exactly one upload per
        // frame.
        gl.Clear();
        BaseVideoTexture::UpdateAll();
        ASSERT_NE(video->GetImageBuffer(), nullptr);
        // Each side is rounded up to a power of two: 640 to 1024 and 480 to 512.
        EXPECT_EQ(video->GetPaddedWidth(), 1024);
        EXPECT_EQ(video->GetPaddedHeight(), 512);
        // One column and one row are added to the video size where the padded size leaves room.
        // They repeat the edge, so filtering at the border blends with the same colour.
        EXPECT_EQ(video->GetImageBufferWidth(), 641);
        EXPECT_EQ(video->GetImageBufferHeight(), 481);
        // The scale is video size over padded size: 640 / 1024 = 0.625 and 480 / 512 = 0.9375.
        EXPECT_FLOAT_EQ(video->GetUVScaleX(), 0.625f);
        EXPECT_FLOAT_EQ(video->GetUVScaleY(), 0.9375f);
        EXPECT_TRUE(video->DidUpdateThisFrame());
        EXPECT_EQ(video->GetDataWidth(), 640);
        for (int x = 0; x < 641; x += 64)
            EXPECT_EQ(video->Pixel(x, 480), video->Pixel(x, 479)) << x;
        // The corner belongs to both the spare row and the spare column and takes the last video
        // pixel.
        EXPECT_EQ(video->Pixel(640, 480), video->Pixel(639, 479));
        for (int y = 0; y < 481; y += 48)
            EXPECT_EQ(video->Pixel(640, y), video->Pixel(639, y)) << y;
        // The edge copy must leave the source pixel alone. In frame 1 it is 65536 + 122624 + 639 =
        // 188799.
        EXPECT_EQ(video->Pixel(639, 479), (uint32_t)(frame * 0x10000 + 479 * 0x100 + 639));
        // The whole buffer goes up at (0, 0) of level 0.
        const std::vector<GLCall> sub = gl.Named("glTexSubImage2D");
        ASSERT_EQ(sub.size(), 1u);
        EXPECT_EQ(sub[0].args[1], 0);
        EXPECT_EQ(sub[0].args[2], 0);
        EXPECT_EQ(sub[0].args[3], 0);
        // The upload covers the 641 by 481 buffer and not the 1024 by 512 texture. The arguments
        // are in GL order, with the target at index 0.
        EXPECT_EQ(sub[0].args[4], 641);
        EXPECT_EQ(sub[0].args[5], 481);
    }
    // Four bytes for each texel of the padded size, 2097152 in all; the buffer in main memory is
    // not part of this figure.
    EXPECT_EQ(video->GetRuntimeMemoryBytes(), 1024 * 512 * 4);
}

TEST_F(VideoTextures, TheFirstContentIsBlankAtThePaddedSize)
{
    TestVideoTexture* video = Make(640, 480);
    video->InitVideoMemory(640, 480);
    const std::vector<GLCall> image = gl.Named("glTexImage2D");
    ASSERT_EQ(image.size(), 1u);
    // Arguments 3 and 4 of glTexImage2D are width and height. Storage is made at the padded size,
    // which leaves room for the smaller uploads that follow.
    EXPECT_EQ(image[0].args[3], 1024);
    EXPECT_EQ(image[0].args[4], 512);
    // The samples at x = 640 and y = 480 lie in the spare column and row, so those start blank
    // too.
    for (int y : {0, 240, 480})
        for (int x : {0, 320, 640})
            EXPECT_EQ(video->Pixel(x, y), 255u);
    // Bilinear and clamped, set on the device directly.
    bool linear = false, clamped = false;
    // The flags gather over all recorded calls, so neither the order nor the number of parameter
    // calls matters.
    for (const GLCall& call : gl.Named("glTexParameteri"))
    {
        linear |= call.args[1] == GL_TEXTURE_MAG_FILTER && call.args[2] == GL_LINEAR;
        clamped |= call.args[1] == GL_TEXTURE_WRAP_S && call.args[2] == GL_CLAMP_TO_EDGE;
    }
    EXPECT_TRUE(linear);
    EXPECT_TRUE(clamped);
}

TEST_F(VideoTextures, SizesWithoutSpareRoomCopyNoEdges)
{
    struct Case
    {
        int width, height, padW, padH, bufW, bufH;
    };
    // The first two sizes are already powers of two and gain nothing. In the third, 3 rounds up to
    // 4 and leaves one spare column, while the height of 4 leaves no spare row.
    const Case cases[] = {{512, 256, 512, 256, 512, 256}, {1, 1, 1, 1, 1, 1}, {3, 4, 4, 4, 4, 4}};
    for (const Case& c : cases)
    {
        TestVideoTexture* video = Make(c.width, c.height);
        video->InitVideoMemory(c.width, c.height);
        EXPECT_EQ(video->GetPaddedWidth(), c.padW) << c.width;
        EXPECT_EQ(video->GetPaddedHeight(), c.padH) << c.width;
        EXPECT_EQ(video->GetImageBufferWidth(), c.bufW) << c.width;
        EXPECT_EQ(video->GetImageBufferHeight(), c.bufH) << c.width;
        // A marker in the last video pixel reaches no other pixel when there is
        // no spare room.
        video->Pixel(c.width - 1, c.height - 1) = 7;
        // UploadFrame is called without Update, so the marker is not overwritten and the edge copy
        // is the only thing that can spread it.
        video->UploadFrame();
        int sevens = 0;
        for (int y = 0; y < c.bufH; ++y)
            for (int x = 0; x < c.bufW; ++x)
                sevens += video->Pixel(x, y) == 7;
        const bool spareColumn = c.bufW > c.width, spareRow = c.bufH > c.height;
        // One marker, plus one for a spare column, one for a spare row and one for their corner:
        // 1, 1 and 2 for the three cases.
        EXPECT_EQ(sevens, 1 + spareColumn + spareRow + (spareColumn && spareRow)) << c.width;
    }
}

TEST_F(VideoTextures, APausedVideoKeepsItsFrame)
{
    TestVideoTexture* video = Make(8, 8);
    video->Play();
    BaseVideoTexture::UpdateAll();
    EXPECT_EQ(video->frames, 1);
    BaseVideoTexture::PauseAll();
    EXPECT_FALSE(video->IsPlaying());
    BaseVideoTexture::UpdateAll();
    EXPECT_EQ(video->frames, 1);
    // UpdateAll also clears the flag of a video it skips; the update before the pause had set it.
    EXPECT_FALSE(video->DidUpdateThisFrame());
    EXPECT_EQ(video->Pixel(3, 2), (uint32_t)(0x10000 + 0x203));

    // The video has to play again first, or the check after StopAll would pass because of the
    // earlier pause.
    video->Play();
    BaseVideoTexture::StopAll();
    EXPECT_FALSE(video->IsPlaying());
}

TEST_F(VideoTextures, ExtractImageCopiesTheVideoArea)
{
    TestVideoTexture* video = Make(6, 3);
    uint32_t pixels[6 * 3] = {};
    ImageReference image(6, 3, 6 * 4, kTexFormatARGB32, pixels);
    // Nothing has been drawn yet, so there is no buffer to copy and the call reports failure.
    EXPECT_FALSE(video->ExtractImage(&image));
    video->Update();
    EXPECT_TRUE(video->ExtractImage(&image));
    EXPECT_EQ(pixels[0], (uint32_t)0x10000);
    // The buffer is 7 pixels wide and the image 6, so rows must be copied one at a time. Pixel (5,
    // 2) lands at element 17.
    EXPECT_EQ(pixels[2 * 6 + 5], (uint32_t)(0x10000 + 0x205));
}

TEST_F(VideoTextures, ANewFrameSizeReplacesTheBuffer)
{
    // The leak check at exit finds the first buffer if it is not freed.
    TestVideoTexture* video = Make(16, 16);
    video->InitVideoMemory(16, 16);
    // 100 by 50 pads to 128 by 64, so both directions gain a spare line, unlike the 16 by 16
    // buffer it replaces.
    video->InitVideoMemory(100, 50);
    EXPECT_EQ(video->GetImageBufferWidth(), 101);
    EXPECT_EQ(video->GetImageBufferHeight(), 51);
    video->ReleaseImageBuffer();
    EXPECT_EQ(video->GetImageBuffer(), nullptr);
    // An upload without a buffer has to return quietly.
    video->UploadFrame();
}

TEST_F(VideoTextures, ImpossibleSizesGiveNoBuffer)
{
    // Three sizes are tried but two reports are expected, since a product with zero cannot
    // overflow.
    ExpectReport expected("integer overflow in multiplication", 2);
    TestVideoTexture* video = Make(16, 16);
    // The pixel count alone is 0x80000000, one more than a signed 32-bit integer holds.
    video->InitVideoMemory(0x40000000, 2);
    EXPECT_EQ(video->GetImageBuffer(), nullptr);
    video->InitVideoMemory(0x7FFFFFFF, 1);
    EXPECT_EQ(video->GetImageBuffer(), nullptr);
    video->InitVideoMemory(0, 16);
    EXPECT_EQ(video->GetImageBuffer(), nullptr);
    video->UploadFrame();
}
// The player loop's device seam updates and stops them, level loading pauses
// them.
TEST_F(VideoTextures, ThePlayersSeamsUpdatePauseAndStopThem)
{
    TestVideoTexture* video = Make(4, 4);
    UseGLESGfxDevice(nullptr, nullptr);
    GfxDeviceInterface& seam = GetGfxDeviceInterface();
    // Level loading reaches the videos through its own interface, but it acts on the same set of
    // textures as the device seam.
    LevelLoadServicesInterface levelLoad;
    video->Play();
    seam.UpdateAllVideoTextures();
    EXPECT_EQ(video->frames, 1);
    levelLoad.PauseAllVideoTextures();
    seam.UpdateAllVideoTextures();
    EXPECT_EQ(video->frames, 1);
    // Played again so that the stop has a running video to act on.
    video->Play();
    seam.StopAllVideoTextures();
    EXPECT_FALSE(video->IsPlaying());
    // The interface is global and TearDown does not reset it, so the test does so itself.
    SetGfxDeviceInterface(nullptr);
}
}   // namespace
