// The player's screenshot services reach the render manager's screen cameras: a super-sized
// capture renders every tile through the cameras shifted by their share of a pixel, and gives
// them back their viewports and computed projections afterwards.
#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// Runs the screenshot capture against real Camera objects while the framebuffer is faked, so no
// graphics device is needed. Camera calls pass through the wrapper to the player's services;
// RenderCameras reaches the cameras, whose render function logs the projection in force at that
// moment. The tests compare that log with the expected shift per tile, then check that the cameras
// are back to their earlier state. The log and the documents path are globals because plain
// function pointers read them, so the fixture resets the log for each test.
std::string g_Documents;
std::string Documents() { return g_Documents; }

// Each camera's projection as the render walk found it, per render.
std::map<std::string, std::vector<Matrix4x4f>>& RenderedProjections()
{
    // Lives across tests, hence the clear in SetUp. The key is the camera's name, so cameras
    // within one test need different names.
    static std::map<std::string, std::vector<Matrix4x4f>> projections;
    return projections;
}

// Stores a copy during the render, because the shifted matrix is gone once the capture has reset
// the camera.
void RecordProjection(Camera& camera, int) { RenderedProjections()[camera.GetName()].push_back(camera.GetProjectionMatrix()); }

// The player's services, with a framebuffer of 4 x 2 pixels that reads back without a device.
class PlayerServicesWithoutDevice : public ScreenshotServices
{
public:
    // Public so that a test can call the player's implementation directly, without the overrides
    // below.
    ScreenshotServices& player = GetPlayerScreenshotServices();

    // The window is 4 x 2 while the cameras measure 480 x 320. The expected shifts therefore
    // depend on the camera's pixel rectangle, not on this size.
    void GetWindowRect(int& x, int& y, int& width, int& height) override
    {
        x = 0;
        y = 0;
        width = 4;
        height = 2;
    }
    // Opaque white is enough here: these tests check projections and that a file appears, not its
    // pixels.
    bool ReadPixelsRGBA(int, int, int width, int height, UInt8* rgba) override
    {
        for (int i = 0; i < width * height * 4; i++)
            rgba[i] = 255;
        return true;
    }
    void GetCameras(std::vector<int>& cameras) override { player.GetCameras(cameras); }
    bool IsCameraAlive(int camera) override { return player.IsCameraAlive(camera); }
    Rectf GetCameraNormalizedViewportRect(int camera) override { return player.GetCameraNormalizedViewportRect(camera); }
    void SetCameraNormalizedViewportRect(int camera, const Rectf& rect) override { player.SetCameraNormalizedViewportRect(camera, rect); }
    void ResetCameraProjectionMatrix(int camera) override { player.ResetCameraProjectionMatrix(camera); }
    Rectf GetCameraScreenViewportRect(int camera) override { return player.GetCameraScreenViewportRect(camera); }
    Matrix4x4f GetCameraProjectionMatrix(int camera) override { return player.GetCameraProjectionMatrix(camera); }
    bool IsCameraOrthographic(int camera) override { return player.IsCameraOrthographic(camera); }
    void SetCameraProjectionMatrix(int camera, const Matrix4x4f& matrix) override { player.SetCameraProjectionMatrix(camera, matrix); }
    // An empty list gives the capture no texture whose mip bias it could change, so the texture
    // methods below are only stubs.
    void GetTextures(std::vector<int>& textures) override { textures.clear(); }
    bool IsTextureAlive(int) override { return false; }
    bool TextureHasMipMaps(int) override { return false; }
    float GetTextureMipMapBias(int) override { return 0.0f; }
    void SetTextureMipMapBias(int, float) override {}
    void GetAnisoLimits(int& minimum, int& maximum) override { player.GetAnisoLimits(minimum, maximum); }
    void SetAnisoLimits(int minimum, int maximum) override { player.SetAnisoLimits(minimum, maximum); }
    void RenderCameras() override { player.RenderCameras(); }
    void RepaintGUI() override {}
};

class ScreenshotThroughCameras : public CameraTest
{
protected:
    PlayerServicesWithoutDevice services;

    void SetUp() override
    {
        CameraTest::SetUp();
        SetCameraRenderFunction(&RecordProjection);
        RenderedProjections().clear();
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/velta-screenshot-cameras-XXXXXX";
        g_Documents = mkdtemp(pattern);
        ApplicationFolders folders;
        folders.documentsFolder = &Documents;
        SetApplicationFolders(folders);
        SetScreenshotServices(&services);
    }
    void TearDown() override
    {
        // The writer may still be creating a file, so it has to finish before the folder and the
        // folder callbacks go away.
        WaitForScreenshotWriter();
        SetScreenshotServices(nullptr);
        SetApplicationFolders(ApplicationFolders());
        DeleteFileOrDirectory(g_Documents);
        CameraTest::TearDown();
    }
};
}   // namespace

TEST_F(ScreenshotThroughCameras, ThePlayersServicesListTheScreenCamerasAndReachThem)
{
    Camera* camera = MakeCamera("cam");
    std::vector<int> cameras;
    services.player.GetCameras(cameras);
    ASSERT_EQ(cameras, std::vector<int>{camera->GetInstanceID()});
    // The ID is kept because the camera pointer may not be used after the object is destroyed at
    // the end of the test.
    const int id = camera->GetInstanceID();
    EXPECT_TRUE(services.player.IsCameraAlive(id));
    EXPECT_FALSE(services.player.IsCameraOrthographic(id));
    const Rectf pixels = services.player.GetCameraScreenViewportRect(id);
    EXPECT_EQ(pixels.width, 480.0f);
    EXPECT_EQ(pixels.height, 320.0f);

    Matrix4x4f custom = services.player.GetCameraProjectionMatrix(id);
    const float computed8 = custom[8];
    custom[8] += 0.25f;
    services.player.SetCameraProjectionMatrix(id, custom);
    // Setting a matrix turns the implicit projection off; the reset below turns it on again and
    // brings back the computed value.
    EXPECT_FALSE(camera->IsImplicitProjectionMatrix());
    EXPECT_EQ(camera->GetProjectionMatrix()[8], computed8 + 0.25f);
    services.player.ResetCameraProjectionMatrix(id);
    EXPECT_TRUE(camera->IsImplicitProjectionMatrix());
    EXPECT_EQ(camera->GetProjectionMatrix()[8], computed8);

    services.player.SetCameraNormalizedViewportRect(id, Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(services.player.GetCameraNormalizedViewportRect(id).width, 0.5f);

    DestroyObjectImmediate(&camera->GetGameObject());
    EXPECT_FALSE(services.player.IsCameraAlive(id));
}

TEST_F(ScreenshotThroughCameras, ASuperSizedCaptureShiftsEveryCameraPerTileAndPutsItBack)
{
    Camera* perspective = MakeCamera("perspective");
    Camera* orthographic = MakeCamera("orthographic", 1.0f);
    orthographic->SetOrthographic(true);
    const Rectf half(0.5f, 0.0f, 0.5f, 1.0f);
    // Half of 480 pixels leaves this camera 240 wide, so one pixel is a larger part of its view
    // and its horizontal shift doubles.
    orthographic->SetNormalizedViewportRect(half);
    // Both bases are read after the viewport and orthographic changes, so they are the projections
    // the capture starts from.
    const Matrix4x4f perspectiveBase = perspective->GetProjectionMatrix();
    const Matrix4x4f orthographicBase = orthographic->GetProjectionMatrix();

    const int n = 2;
    QueueScreenshot("tiles.png", n);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();

    const std::vector<Matrix4x4f>& p = RenderedProjections()["perspective"];
    const std::vector<Matrix4x4f>& o = RenderedProjections()["orthographic"];
    // A super size of 2 means 2 x 2 tiles, and each camera renders once per tile.
    ASSERT_EQ(p.size(), 4u);
    ASSERT_EQ(o.size(), 4u);
    for (int ty = 0; ty < n; ty++)
        for (int tx = 0; tx < n; tx++)
        {
            // Tiles run along x first: tile 1 is tx 1, ty 0 and tile 2 is tx 0, ty 1.
            const size_t tile = (size_t)(ty * n + tx);
            // -0.5 pixel for the first tile of a row or column, none for the second.
            const float jx = ((float)tx / (float)n - 0.5f) / (480.0f * 0.5f);
            // For tile 0, jx is -0.5 / 240, about -0.00208, and jy is -0.5 / 160 = -0.003125. The
            // comparisons are exact, so these expressions must keep the float arithmetic in step
            // with the capture's.
            const float jy = ((float)ty / (float)n - 0.5f) / (320.0f * 0.5f);
            // Elements 8 and 9 are multiplied by view z and then divided by w = -z, so the offset
            // is the same at every depth. Element 12 would give a shift that shrinks with
            // distance, so it must stay untouched.
            EXPECT_EQ(p[tile][8], perspectiveBase[8] + jx) << tile;
            EXPECT_EQ(p[tile][9], perspectiveBase[9] + jy) << tile;
            EXPECT_EQ(p[tile][12], perspectiveBase[12]) << tile;
            // The orthographic camera covers the right half: its pixel rectangle is 240 wide.
            const float ox = ((float)tx / (float)n - 0.5f) / (240.0f * 0.5f);
            // An orthographic w is constant, so the offset goes into the translation instead. It
            // is subtracted because the perspective divide by -z flips the sign; both kinds of
            // camera thus move the same way. For tile 0, ox is -0.5 / 120, which raises element 12
            // by about 0.00417.
            EXPECT_EQ(o[tile][12], orthographicBase[12] - ox) << tile;
            EXPECT_EQ(o[tile][13], orthographicBase[13] - jy) << tile;
            EXPECT_EQ(o[tile][8], orthographicBase[8]) << tile;
        }

    // The cameras must end up computing their projection again; a restored but fixed matrix would
    // no longer follow later changes.
    for (Camera* camera : {perspective, orthographic})
        EXPECT_TRUE(camera->IsImplicitProjectionMatrix()) << camera->GetName();
    EXPECT_EQ(perspective->GetProjectionMatrix()[8], perspectiveBase[8]);
    EXPECT_EQ(orthographic->GetProjectionMatrix()[12], orthographicBase[12]);
    EXPECT_EQ(orthographic->GetNormalizedViewportRect().x, half.x);
    EXPECT_EQ(orthographic->GetNormalizedViewportRect().width, half.width);
    EXPECT_TRUE(IsFileCreated(g_Documents + "/tiles.png"));
}
