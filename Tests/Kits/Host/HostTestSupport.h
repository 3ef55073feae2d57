#pragma once
// Helpers shared by the host kit tests.
#include <png.h>
#include <sys/wait.h>
#include <signal.h>
#include <poll.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "Kits/Host/GLES1Ext.h"
#include "Kits/Host/HostKit.h"

namespace HostTest
{
inline void PinRasterizer() { setenv("LP_NATIVE_VECTOR_WIDTH", "128", 1); }

inline std::string MakeTempFolder()
{
    char pattern[] = "/tmp/velta-host-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::string(made) : std::string();
}

// A fresh folder below /tmp, removed with everything in it when the object goes.
struct TempFolder
{
    std::string path = MakeTempFolder();
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

inline void WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f)
    {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
}

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
    return bytes;
}

// Decodes a PNG into RGBA rows, top first, with libpng's own reader.
inline bool DecodePNG(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba)
{
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return false;
    width = image.width;
    height = image.height;
    return true;
}

// What the device's shell does to get a screen: window, GL view, context, a framebuffer with the
// layer's renderbuffer.
struct Screen
{
    HostKit::View* window = nullptr;
    HostKit::View* glView = nullptr;
    HostKit::GLContext* context = nullptr;
    GLuint framebuffer = 0, colour = 0;

    bool Create(float pointsWide, float pointsHigh, float scale, bool rgba8)
    {
        window = HostKit::CreateView(HostKit::ViewKind::kWindow, HostKit::Rect{0, 0, pointsWide, pointsHigh});
        glView = HostKit::CreateView(HostKit::ViewKind::kGLView, HostKit::Rect{0, 0, pointsWide, pointsHigh});
        glView->contentScaleFactor = scale;
        glView->Layer()->colorRGBA8 = rgba8;
        window->AddSubview(glView);
        window->MakeKeyAndVisible();
        context = HostKit::CreateGLContext(1);
        if (context == nullptr || !HostKit::SetCurrentGLContext(context))
            return false;
        const HostKit::GLExtensionFunctions& ext = HostKit::GLExtensions();
        if (!ext.hasFramebufferObject)
            return false;
        ext.GenRenderbuffersOES(1, &colour);
        ext.BindRenderbufferOES(GL_RENDERBUFFER_OES, colour);
        if (!HostKit::RenderbufferStorageFromLayer(context, glView->Layer()))
            return false;
        ext.GenFramebuffersOES(1, &framebuffer);
        ext.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        ext.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colour);
        return ext.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    }

    void Clear(uint8_t r, uint8_t g, uint8_t b)
    {
        glViewport(0, 0, glView->Layer()->PixelWidth(), glView->Layer()->PixelHeight());
        glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void Destroy()
    {
        HostKit::DestroyView(glView);
        HostKit::DestroyView(window);
        glView = window = nullptr;
    }
};
// A virtual X server of its own (Xvfb picks a free display and tells its number), ended with
// the object; Name() is ":N", or empty when it could not be started.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_Server = fork();
        if (m_Server == 0)
        {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: by default the server resets when its last client leaves, and a test that
            // connects while it does finds no display.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        pollfd p = {fds[0], POLLIN, 0};
        char c;
        while (m_Server > 0 && poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            m_Number += c;
        close(fds[0]);
    }
    ~VirtualDisplay()
    {
        if (m_Server > 0)
        {
            kill(m_Server, SIGTERM);
            waitpid(m_Server, nullptr, 0);
        }
    }
    std::string Name() const { return m_Number.empty() ? "" : ":" + m_Number; }

private:
    pid_t m_Server = -1;
    std::string m_Number;
};
}
