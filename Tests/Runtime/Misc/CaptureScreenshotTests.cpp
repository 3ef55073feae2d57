// Screenshots over a fake device: clamped requests, upright PNGs, super-size, failures.
#include <gtest/gtest.h>
#include <png.h>
#include <cstdlib>
#include <map>
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Checks the whole screenshot path, from queued request to PNG on disk, against a fake device that
// encodes where each pixel came from. QueueScreenshot stores one pending request,
// UpdateCaptureScreenshot performs it through the services, and WaitForScreenshotWriter must
// return before a test reads the file or counts store errors. The fake also logs applied
// projections and keeps bias, anisotropy and viewport as plain fields, so tests can see what
// changed during a capture and what was put back.
std::string g_Documents;
std::string Documents() { return g_Documents; }

// A device whose framebuffer shows, per pixel, the render pass and the camera's current shift.
class FakeScreenshotServices : public ScreenshotServices
{
public:
    // Serves as both the window and the camera's pixel rectangle, so tests change the capture size
    // here.
    int x = 0, y = 0, width = 4, height = 2;
    int renders = 0;
    bool failRead = false;
    bool orthographic = false;
    // The base projection is all zeros, so an applied matrix holds nothing but the shift.
    Matrix4x4f projection{};
    Rectf viewport{0, 0, 1, 1};
    std::vector<Matrix4x4f> appliedProjections;
    float bias = 0.5f;
    int anisoMin = 1, anisoMax = 8;
    // Holds the upper limit seen by the latest render, since the limits are restored before a test
    // can look at them.
    int anisoDuringRender = 0;
    int resets = 0;

    void GetWindowRect(int& ox, int& oy, int& w, int& h) override { ox = x; oy = y; w = width; h = height; }
    bool ReadPixelsRGBA(int, int, int w, int h, UInt8* rgba) override
    {
        if (failRead)
            return false;
        // Row 0 is the bottom of the framebuffer. Red carries the column, green the row and blue
        // the number of renders so far, so the first pass reads back as 1.
        for (int r = 0; r < h; r++)
            for (int c = 0; c < w; c++)
            {
                UInt8* p = rgba + (r * w + c) * 4;
                p[0] = (UInt8)c; p[1] = (UInt8)r; p[2] = (UInt8)renders; p[3] = 255;
            }
        return true;
    }
    void GetCameras(std::vector<int>& cameras) override { cameras = {10}; }
    bool IsCameraAlive(int) override { return true; }
    Rectf GetCameraNormalizedViewportRect(int) override { return viewport; }
    void SetCameraNormalizedViewportRect(int, const Rectf& r) override { viewport = r; }
    // Zero stands for the computed projection, matching the initial value.
    void ResetCameraProjectionMatrix(int) override { resets++; for (int i = 0; i < 16; i++) projection[i] = 0; }
    Rectf GetCameraScreenViewportRect(int) override { return Rectf(0, 0, (float)width, (float)height); }
    Matrix4x4f GetCameraProjectionMatrix(int) override { return projection; }
    bool IsCameraOrthographic(int) override { return orthographic; }
    // Logs each matrix set, while a reset goes unlogged; the log length therefore counts shifted
    // tiles only.
    void SetCameraProjectionMatrix(int, const Matrix4x4f& m) override { projection = m; appliedProjections.push_back(m); }
    void GetTextures(std::vector<int>& textures) override { textures = {20}; }
    bool IsTextureAlive(int) override { return true; }
    bool TextureHasMipMaps(int) override { return true; }
    float GetTextureMipMapBias(int) override { return bias; }
    void SetTextureMipMapBias(int, float b) override { bias = b; }
    void GetAnisoLimits(int& mn, int& mx) override { mn = anisoMin; mx = anisoMax; }
    void SetAnisoLimits(int mn, int mx) override { anisoMin = mn; anisoMax = mx; }
    void RenderCameras() override { renders++; anisoDuringRender = anisoMax; }
    void RepaintGUI() override {}
};

// The PNG's pixels, top row first, 3 bytes each.
bool ReadPNG(const std::string& path, int& width, int& height, std::vector<UInt8>& rgb)
{
    // libpng's simplified API needs the structure zeroed and the version set before the read
    // begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, PathToAbsolutePath(path).c_str()))
        return false;
    // The format has to be chosen before PNG_IMAGE_SIZE, which derives the buffer size from it: 3
    // bytes per pixel here.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    width = (int)image.width;
    height = (int)image.height;
    // A row stride of 0 means tightly packed rows, which the index arithmetic in the tests relies
    // on.
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

class ScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velta-screenshot-XXXXXX";
        g_Documents = mkdtemp(pattern);
        ApplicationFolders folders;
        folders.documentsFolder = &Documents;
        SetApplicationFolders(folders);
        SetScreenshotServices(&m_Services);
    }
    void TearDown() override
    {
        // Finish pending writes first; removing the folder earlier could make a write fail or
        // leave files behind.
        WaitForScreenshotWriter();
        SetScreenshotServices(nullptr);
        SetApplicationFolders(ApplicationFolders());
        DeleteFileOrDirectory(g_Documents);
    }
    FakeScreenshotServices m_Services;
};
}

TEST_F(ScreenshotTest, RequestsAreClampedAndStayInsideTheDocumentsFolder)
{
    struct Case { const char* path; int superSize; const char* expected; int clamped; };
    // Super sizes are limited to 0 through 16: -3 becomes 0, 17 becomes 16 and 5 stays. A leading
    // slash still lands below the documents folder, not at the file system root.
    const Case cases[] = {
        {"shot.png", -3, "/shot.png", 0},
        {"/abs/shot.png", 17, "/abs/shot.png", 16},
        {"dir/shot.png", 5, "/dir/shot.png", 5},
    };
    for (const Case& c : cases)
    {
        // No capture runs inside the loop, so each request replaces the one before it and
        // dir/shot.png is left pending.
        QueueScreenshot(c.path, c.superSize);
        EXPECT_TRUE(IsScreenshotPending());
        EXPECT_EQ(GetPendingScreenshotPath(), g_Documents + c.expected);
        EXPECT_EQ(GetPendingScreenshotSuperSize(), c.clamped);
    }
    // A path that climbs out is refused; the pending request stays as it was.
    ExpectReport refused("Screenshot path must stay inside the documents folder: ../../etc/shot.png", 1);
    ExpectReport failed("Failed to capture screen shot", 1);
    ConsoleCapture console;
    QueueScreenshot("../../etc/shot.png", 1);
    EXPECT_EQ(GetPendingScreenshotPath(), g_Documents + "/dir/shot.png");
    EXPECT_NE(console.str().find("documents folder"), std::string::npos);
    // A failing read uses up the pending request without writing a file; the request is dropped
    // even though the capture fails.
    m_Services.failRead = true;
    UpdateCaptureScreenshot();
    EXPECT_FALSE(IsScreenshotPending());
}

TEST_F(ScreenshotTest, ScreenSizeCaptureWritesAnUprightPNG)
{
    QueueScreenshot("first.png", 1);
    QueueScreenshot("shot.png", 1);   // replaces the first request
    UpdateCaptureScreenshot();
    // The request is cleared when the update returns, but the file may not be complete until the
    // writer has been waited for.
    EXPECT_FALSE(IsScreenshotPending());
    WaitForScreenshotWriter();
    EXPECT_FALSE(IsFileCreated(g_Documents + "/first.png"));
    int w = 0, h = 0;
    std::vector<UInt8> rgb;
    ASSERT_TRUE(ReadPNG(g_Documents + "/shot.png", w, h, rgb));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    // The framebuffer's bottom row (r = 0) is the image's last row.
    EXPECT_EQ(rgb[(1 * 4 + 3) * 3 + 0], 3);
    // Index (1 * 4 + 3) * 3 is the bottom right pixel, whose green 0 names framebuffer row 0; the
    // top left pixel below shows row 1.
    EXPECT_EQ(rgb[(1 * 4 + 3) * 3 + 1], 0);
    EXPECT_EQ(rgb[(0 * 4 + 0) * 3 + 1], 1);
}

TEST_F(ScreenshotTest, SuperSizeInterleavesShiftedRenderings)
{
    QueueScreenshot("big.png", 2);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();
    ASSERT_EQ(m_Services.renders, 4);
    ASSERT_EQ(m_Services.appliedProjections.size(), 4u);
    // Shifts of -0.5 or 0 pixels: (tx / n - 0.5) / (width / 2) into elements 8 and 9.
    EXPECT_FLOAT_EQ(m_Services.appliedProjections[0][8], -0.5f / 2.0f);
    EXPECT_FLOAT_EQ(m_Services.appliedProjections[0][9], -0.5f / 1.0f);
    // The second pass has tx 1, ty 0: 1 / 2 - 0.5 removes the x shift while y keeps its own, so x
    // advances first.
    EXPECT_FLOAT_EQ(m_Services.appliedProjections[1][8], 0.0f);
    EXPECT_FLOAT_EQ(m_Services.appliedProjections[1][9], -0.5f);
    // Back to tx 0, now with ty 1. The value is -0.25 because every tile starts from the unshifted
    // base; adding to the previous tile's matrix would give -0.5.
    EXPECT_FLOAT_EQ(m_Services.appliedProjections[2][8], -0.25f);
    EXPECT_FLOAT_EQ(m_Services.appliedProjections[2][9], 0.0f);
    // Texture bias lowered by 1 + log2(2) during the capture and restored; anisotropy 16 then
    // back; viewport restored.
    EXPECT_FLOAT_EQ(m_Services.bias, 0.5f);
    // Only the value recorded inside RenderCameras can show the raised limit, as the field itself
    // is already back at 8.
    EXPECT_EQ(m_Services.anisoDuringRender, 16);
    EXPECT_EQ(m_Services.anisoMax, 8);

    int w = 0, h = 0;
    std::vector<UInt8> rgb;
    ASSERT_TRUE(ReadPNG(g_Documents + "/big.png", w, h, rgb));
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 4);
    // Result pixel (c * 2 + tx, r * 2 + ty) comes from render pass ty * 2 + tx + 1, tile pixel (c, r).
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 8; column++)
        {
            // PNG rows run from the top and framebuffer rows from the bottom. Row 3, column 5
            // gives framebuffer row 0, so red is 2, green 0 and blue 0 * 2 + 1 + 1 = 2, the second
            // pass.
            const int framebufferRow = 3 - row;
            const UInt8* p = &rgb[(size_t)(row * 8 + column) * 3];
            EXPECT_EQ(p[0], column / 2);
            EXPECT_EQ(p[1], framebufferRow / 2);
            EXPECT_EQ(p[2], (framebufferRow % 2) * 2 + column % 2 + 1);
        }
}

TEST_F(ScreenshotTest, OversizedOrFailedCapturesAreReported)
{
    ExpectReport failed("Failed to capture screen shot", 2);
    ConsoleCapture console;
    // At super size 16 each side would be 960000 pixels, over 900 billion in total. Zero renders
    // shows that the size is rejected before any drawing starts.
    m_Services.width = 60000;
    m_Services.height = 60000;
    QueueScreenshot("huge.png", 16);
    UpdateCaptureScreenshot();
    EXPECT_EQ(m_Services.renders, 0);
    EXPECT_NE(console.str().find("Failed to capture screen shot"), std::string::npos);
    EXPECT_FALSE(IsScreenshotPending());

    // Without this the first failure's message would satisfy the second search too.
    console.clear();
    m_Services.width = 4;
    m_Services.height = 2;
    m_Services.failRead = true;
    QueueScreenshot("fail.png", 0);
    UpdateCaptureScreenshot();
    EXPECT_NE(console.str().find("Failed to capture screen shot"), std::string::npos);
    EXPECT_FALSE(IsFileCreated(g_Documents + "/fail.png"));
}

TEST_F(ScreenshotTest, AnUnwritableFileIsReportedAsNotStored)
{
    ExpectReport expected0("Failed to open file at path:");
    ExpectReport expected1("Failed to store screen shot");
    ConsoleCapture console;
    // The folder does not exist, so reading the screen succeeds and opening the file fails. The
    // store error is counted only after the wait, and the capture error must stay absent because
    // the two messages tell the stages apart.
    QueueScreenshot("missing-folder/shot.png", 0);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();
    EXPECT_EQ(console.Count("Failed to store screen shot"), 1);
    EXPECT_EQ(console.Count("Failed to capture screen shot"), 0);
}
