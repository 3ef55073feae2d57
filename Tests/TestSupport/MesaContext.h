#pragma once
// Real Mesa for rendering tests: the headless host's OpenGL ES 1.1 context made current with the
// real GL table and fresh caps, a GfxDeviceGLES over it and, when asked, a framebuffer of its
// own (an RGBA8 colour renderbuffer whose storage comes from a GL view's layer, as the
// application's surface makes it, and a 16-bit depth buffer) left bound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Host/HostKit.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLESDispatch.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// Writes a frame as "<name>.png" into the folder VELTA_TEST_FRAMES names; nothing without it.
// rgba holds height rows of width pixels in the order they should appear, top row first.
inline void WriteTestFrame(const std::string& name, int width, int height, const uint8_t* rgba)
{
    if (const char* folder = getenv("VELTA_TEST_FRAMES"))
        HostKit::WritePNG(std::string(folder) + "/" + name + ".png", (uint32_t)width, (uint32_t)height, rgba, (size_t)width * 4, nullptr);
}

// The whole viewport in the device's current colour, texture coordinates 0 to 1.
inline void DrawViewportQuad(GfxDeviceGLES& device)
{
    device.ImmediateBegin(kImmediateQuads);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& c : corners)
    {
        device.ImmediateTexCoordAll(c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f);
        device.ImmediateVertex(c[0], c[1], 0);
    }
    device.ImmediateEnd();
}

typedef std::vector<uint8_t> RGBA;

// A size x size frame (top row first) whose quadrants each hold one colour: bottom left,
// bottom right, top left, top right. The first few wrong pixels are named.
inline void ExpectQuadrants(const HostKit::KitVector<uint8_t>& rgba, int size, const RGBA (&colors)[4])
{
    ASSERT_EQ(rgba.size(), (size_t)size * size * 4);
    int wrong = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const size_t at = ((size_t)(size - 1 - y) * size + x) * 4;
            const RGBA pixel(rgba.begin() + at, rgba.begin() + at + 4);
            const RGBA& want = colors[(y >= size / 2) * 2 + (x >= size / 2)];
            if (pixel != want && wrong++ < 4)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)pixel[0] << " " << (int)pixel[1] << " " << (int)pixel[2] << " "
                              << (int)pixel[3];
        }
    EXPECT_EQ(wrong, 0);
}

class MesaContext
{
public:
    HostKit::GLContext* context = nullptr;
    HostKit::View* view = nullptr;
    GLuint framebuffer = 0, colorbuffer = 0, depthbuffer = 0;
    int size = 0;
    std::unique_ptr<GfxDeviceGLES> device;

    ~MesaContext() { Stop(); }

    // framebufferSize 0 makes no framebuffer; installDevice makes the device the engine's
    // (SetGfxDevice). Failures are fatal test failures: call it under ASSERT_NO_FATAL_FAILURE.
    void Start(int framebufferSize, bool installDevice = true)
    {
        setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1);
        ASSERT_TRUE(HostKit::Start(HostKit::Options()));
        started = true;
        context = HostKit::CreateGLContext(1);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(HostKit::SetCurrentGLContext(context));
        UseRealGLESDispatch(&HostKit::GetGLProcAddress);
        ResetGraphicsCaps();
        if (framebufferSize > 0)
        {
            size = framebufferSize;
            const GLESDispatch& gl = GLES();
            view = HostKit::CreateView(HostKit::ViewKind::kGLView, HostKit::Rect{0, 0, (float)size, (float)size});
            view->contentScaleFactor = 1.0f;
            view->Layer()->colorRGBA8 = true;
            gl.GenRenderbuffersOES(1, &colorbuffer);
            gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, colorbuffer);
            ASSERT_TRUE(HostKit::RenderbufferStorageFromLayer(context, view->Layer()));
            gl.GenRenderbuffersOES(1, &depthbuffer);
            gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, depthbuffer);
            gl.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, size, size);
            gl.GenFramebuffersOES(1, &framebuffer);
            gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
            gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colorbuffer);
            gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depthbuffer);
            ASSERT_EQ(gl.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
            gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, colorbuffer);
        }
        GfxDeviceGLES::InitCaps(GetGraphicsCaps());
        device = std::make_unique<GfxDeviceGLES>();
        if (size > 0)
            device->SetViewport(0, 0, size, size);
        if (installDevice)
        {
            SetGfxDevice(device.get());
            installed = true;
        }
    }

    // Releases everything Start made, in reverse; safe to call twice or after a failed Start.
    // Device objects the test made (textures, buffers) go before this.
    void Stop()
    {
        if (!started)
            return;
        started = false;
        if (installed)
            SetGfxDevice(nullptr);
        installed = false;
        device.reset();
        if (context != nullptr)
        {
            if (framebuffer != 0 || colorbuffer != 0 || depthbuffer != 0)
            {
                const GLESDispatch& gl = GLES();
                gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
                gl.DeleteFramebuffersOES(1, &framebuffer);
                gl.DeleteRenderbuffersOES(1, &colorbuffer);
                gl.DeleteRenderbuffersOES(1, &depthbuffer);
            }
            HostKit::SetCurrentGLContext(nullptr);
            HostKit::DestroyGLContext(context);
            context = nullptr;
        }
        framebuffer = colorbuffer = depthbuffer = 0;
        if (view != nullptr)
            HostKit::DestroyView(view);
        view = nullptr;
        ResetGraphicsCaps();
        HostKit::Shutdown();
    }

    // The bound framebuffer's pixels, top row first, written out as "<name>.png" when
    // VELTA_TEST_FRAMES names a folder.
    HostKit::KitVector<uint8_t> ReadFrame(const char* name) const
    {
        HostKit::KitVector<uint8_t> rgba;
        int32_t width = 0, height = 0;
        EXPECT_TRUE(HostKit::ReadBoundRenderbuffer(rgba, width, height));
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        WriteTestFrame(name, width, height, rgba.data());
        return rgba;
    }

private:
    bool started = false;
    bool installed = false;
};
