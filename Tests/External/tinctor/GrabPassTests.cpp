// Grab passes on the recording GL: the temporary texture's size, the copies
// made for named and default grabs, and the published global texture with
// its projection through the camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/tinctor/Library/PropertySheet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/External/tinctor/RuntimeShaderFixture.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{

using Tinctor::Pass;

// Hands the grab passes a camera the test controls. The info is filled in even when present is
// false, so callers must go by the return value.
class FakeCamera : public RenderManagerInterface
{
public:
    bool present = true;
    CurrentCameraInfo info;
    bool GetCurrentCamera(CurrentCameraInfo& out) override
    {
        out = info;
        return present;
    }
};

class GrabPasses : public TinctorRuntime
{
protected:
    FakeCamera camera;

    // The capabilities are set after the base fixture is up and before the render buffer manager
    // starts. The camera is filled in before it is registered.
    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        TinctorRuntime::SetUp();
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
        InitRenderBufferManager();
        // Fractions make the rounding visible: 64.4 by 32.6 must give a texture of 64 by 33.
        camera.info.screenViewport = Rectf(0, 0, 64.4f, 32.6f);
        // The copied area starts at (2.5, 1.4), which becomes (3, 1), and its 60.5 by 30.2 becomes
        // 61 by 30, so halves round up here.
        camera.info.currentTargetRect = Rectf(2.5f, 1.4f, 60.5f, 30.2f);
        camera.info.projection.SetIdentity();
        // Scaling x by 2 and moving z by -1 makes the projection differ from identity, so the
        // published matrix shows whether it was multiplied in.
        camera.info.projection[0] = 2.0f;
        camera.info.projection[14] = -1.0f;
        SetRenderManagerInterface(&camera);
    }
    // The camera is unhooked first. The grab textures are released and the active target is
    // cleared while the render buffer manager still exists; the manager goes before the base
    // fixture does.
    void TearDown() override
    {
        SetRenderManagerInterface(nullptr);
        Tinctor::ReleaseGrabPassTextures();
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager().Cleanup();
        CleanupRenderBufferManager();
        TinctorRuntime::TearDown();
    }

    // Passes 0 and 1 are default grabs, as Name names the pass and not a texture. Passes 2 and 3
    // share one texture name, and pass 4 is a normal pass that reads it.
    Tinctor::IntShader* GrabShader()
    {
        return Build("Shader \"G\" { SubShader { GrabPass { } GrabPass { Name \"again\" } GrabPass { \"_Behind\" } "
                     "GrabPass { \"_Behind\" } Pass { SetTexture [_Behind] } } }");
    }
    // The global property gives only a texture ID, so the owner is found by comparing that ID with
    // every loaded RenderTexture. env is set even when no owner is found, and is null when the
    // property is not published.
    static RenderTexture* GlobalTexture(const char* name, Tinctor::TexEnv*& env)
    {
        env = Tinctor::GetGlobalProperties()->FindTexEnv(FastPropertyName(name));
        if (!env)
            return nullptr;
        std::vector<Object*> textures;
        Object::FindObjectsOfType(RenderTexture::GetClassIDStatic(), &textures, false);
        for (Object* object : textures)
        {
            RenderTexture* texture = ObjectCast<RenderTexture>(object);
            if (texture && texture->GetTextureID() == env->GetTextureID())
                return texture;
        }
        return nullptr;
    }
    // Counts since the last gl.Clear(), so a test clears the log before the passes it wants to
    // measure.
    int Copies() const { return (int)gl.Named("glCopyTexSubImage2D").size(); }
};

TEST_F(GrabPasses, NamedGrabsCopyOncePerCameraAndDefaultOnesEachTime)
{
    Tinctor::IntShader* shader = GrabShader();
    ASSERT_TRUE(shader);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(PassOf(shader, 0, i)->CanRun(shader->GetDefaultProperties()));
    // The text says "again": pass names are kept in upper case.
    EXPECT_EQ(PassOf(shader, 0, 1)->GetName(), "AGAIN");
    gl.Clear();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PassOf(shader, 0, i)->ApplyPass(shader->GetDefaultProperties()), nullptr);
    // Two default grabs, one for the two named ones.
    EXPECT_EQ(Copies(), 3);
    const std::vector<GLCall> copies = gl.Named("glCopyTexSubImage2D");
    ASSERT_FALSE(copies.empty());
    // The camera's target rectangle rounded to whole pixels.
    EXPECT_EQ(copies[0], Call("glCopyTexSubImage2D", {GL_TEXTURE_2D, 0, 0, 0, 3, 1, 61, 30}));

    Tinctor::TexEnv* env = nullptr;
    RenderTexture* grabbed = GlobalTexture("_GrabTexture", env);
    ASSERT_NE(grabbed, nullptr);
    // The size comes from the viewport, not from the smaller 61 by 30 area that is copied.
    EXPECT_EQ(grabbed->GetWidth(), 64);
    EXPECT_EQ(grabbed->GetHeight(), 33);
    EXPECT_EQ(grabbed->GetDepthFormat(), 2);
    EXPECT_EQ(grabbed->GetSettings().m_FilterMode, 1);
    EXPECT_EQ(env->GetTexGen(), 3);
    Matrix4x4f matrix;
    // Starts as true, so the check below passes only if GetMatrix clears it.
    bool identity = true;
    env->GetMatrix(nullptr, matrix, identity);
    EXPECT_FALSE(identity);
    // (0.5 scale, 0.5 translation) times the projection.
    EXPECT_EQ(matrix[0], 1.0f);
    EXPECT_EQ(matrix[5], 0.5f);
    EXPECT_EQ(matrix[10], 0.5f);
    // Elements 12 to 14 hold the translation. With the factors swapped, this one would be 2 * 0.5
    // = 1.
    EXPECT_EQ(matrix[12], 0.5f);
    EXPECT_EQ(matrix[13], 0.5f);
    // The projection's z offset is halved and then shifted: 0.5 * -1 + 0.5 = 0.
    EXPECT_EQ(matrix[14], 0.0f);

    Tinctor::TexEnv* behindEnv = nullptr;
    RenderTexture* behind = GlobalTexture("_Behind", behindEnv);
    ASSERT_NE(behind, nullptr);
    EXPECT_NE(behind, grabbed);

    // After the camera the textures go back; the next camera copies again.
    Tinctor::ReleaseGrabPassTextures();
    gl.Clear();
    // The first named grab has to copy again after the release; the second finds that copy and
    // adds none.
    PassOf(shader, 0, 2)->ApplyPass(shader->GetDefaultProperties());
    PassOf(shader, 0, 3)->ApplyPass(shader->GetDefaultProperties());
    EXPECT_EQ(Copies(), 1);
}

TEST_F(GrabPasses, AnActiveRenderTextureSetsTheSizeAndNoCameraGrabsNothing)
{
    Tinctor::IntShader* shader = GrabShader();
    ASSERT_TRUE(shader);
    // 128 by 16 differs from the camera's 64 by 33 in both directions, so the grabbed size shows
    // which of the two was used.
    RenderTexture* target = GetRenderBufferManager().GetTempBuffer(128, 16, 0, 0, false, false, 0);
    ASSERT_NE(target, nullptr);
    RenderTexture::SetActive(target);
    PassOf(shader, 0, 0)->ApplyPass(shader->GetDefaultProperties());
    Tinctor::TexEnv* env = nullptr;
    RenderTexture* grabbed = GlobalTexture("_GrabTexture", env);
    ASSERT_NE(grabbed, nullptr);
    EXPECT_EQ(grabbed->GetWidth(), 128);
    EXPECT_EQ(grabbed->GetHeight(), 16);
    // The target is deactivated before it goes back, so a released buffer does not stay active.
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(target);

    // Only the default pass has run in this test, so nothing has published _Behind yet. Without a
    // camera the named grab must neither copy nor publish it.
    camera.present = false;
    gl.Clear();
    EXPECT_EQ(PassOf(shader, 0, 2)->ApplyPass(shader->GetDefaultProperties()), nullptr);
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(Tinctor::GetGlobalProperties()->FindTexEnv(FastPropertyName("_Behind")), nullptr);
}

TEST_F(GrabPasses, WithoutRenderTexturesAGrabPassCannotRun)
{
    Tinctor::IntShader* shader = GrabShader();
    ASSERT_TRUE(shader);
    GetGraphicsCaps().hasRenderToTexture = false;
    EXPECT_FALSE(PassOf(shader, 0, 0)->CanRun(nullptr));
    // Restored before the next capability is taken away, so the second refusal can come only from
    // npotSupport.
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().npotSupport = 0;
    EXPECT_FALSE(PassOf(shader, 0, 0)->CanRun(nullptr));
}

}   // namespace
