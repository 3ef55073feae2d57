// The window backend: an SDL2 window with OpenGL ES 1.1 contexts. The shell draws into its own
// framebuffer object as on the device; presenting reads that picture back once and puts it into
// the window's X image (shared memory where the server offers it). With a software rasteriser
// this is the cheapest way onto the screen: a GL swap would make the rasteriser copy the picture
// into a texture, draw it into the window's back buffer and read that back for the X server. The
// mouse is one finger, the arrow keys tilt the device, losing the focus pauses the application and
// closing the window ends it.
#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <vector>
#include "Kits/Host/AlertOverlay.h"
#include "Kits/Host/HostBackend.h"
#include "Kits/Host/PresentPixels.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace HostKit
{
namespace
{
class WindowBackend : public HostBackendImpl
{
public:
    bool Start(const Options& options, std::string& error) override
    {
        // EGL on X11 as well, so that the same GLES library serves every context.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        // The window's surface is X11's own image (shared memory where the server has it), not
        // a texture of SDL's renderer, which would need a GL context on the window.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            error = std::string("The window backend cannot start video: ") + SDL_GetError();
            return false;
        }
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        m_Window = SDL_CreateWindow("Velta", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options.device.pixelWidth,
                                    options.device.pixelHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (m_Window == nullptr)
        {
            error = std::string("The window backend cannot open a window: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        m_Scale = options.device.scale > 0 ? options.device.scale : 1.0f;
        return true;
    }

    void Stop() override
    {
        ReapOpeners();
        if (m_Window == nullptr)
            return;
        SDL_GL_MakeCurrent(m_Window, nullptr);
        SDL_FreeSurface(m_Scratch);
        m_Scratch = nullptr;
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last user shuts SDL down completely, which also closes its bus connections.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }

    bool HasGL() const override { return m_Window != nullptr; }

    void* CreateContext(void* share) override
    {
        if (share != nullptr)
            SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(share));
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, share != nullptr ? 1 : 0);
        SDL_GLContext context = SDL_GL_CreateContext(m_Window);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        return context;
    }

    void DestroyContext(void* native) override
    {
        if (native != nullptr)
            SDL_GL_DeleteContext(static_cast<SDL_GLContext>(native));
    }

    bool MakeCurrent(void* native) override
    {
        return SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(native)) == 0;
    }

    void* GetProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }

    bool ShowFrame(GLContext& context, GLuint renderbuffer, int32_t width, int32_t height) override
    {
        if (width < 1 || height < 1)
            return false;
        GLint previous = 0;
        if (!BindReadFramebuffer(context, renderbuffer, previous))
            return false;
        // Read in the renderbuffer's own layout where that is 16-bit 565 (no conversion inside
        // GL), else as RGBA bytes, which every implementation reads.
        GLint readFormat = 0, readType = 0;
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES, &readFormat);
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES, &readType);
        const bool packed565 = readFormat == GL_RGB && readType == GL_UNSIGNED_SHORT_5_6_5;
        const size_t bytesPerPixel = packed565 ? 2 : 4;
        const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
        const size_t needed = rowBytes * static_cast<size_t>(height);
        if (m_Pixels.size() < needed)
            m_Pixels.resize(needed);
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_PACK_ALIGNMENT, packed565 ? 2 : 4);
        glReadPixels(0, 0, width, height, packed565 ? GL_RGB : GL_RGBA, packed565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE,
                     m_Pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        UnbindReadFramebuffer(context, previous);

        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(m_Window, &windowWidth, &windowHeight);
        if (windowWidth != width || windowHeight != height)
            SDL_SetWindowSize(m_Window, width, height);
        SDL_Surface* surface = SDL_GetWindowSurface(m_Window);
        if (surface == nullptr)
            return false;
        if (!PutPixels(surface, packed565, width, height, rowBytes))
            return false;
        return SDL_UpdateWindowSurface(m_Window) == 0;
    }

    void PollEvents(InputEventList& out) override
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
        {
            InputEvent event;
            switch (e.type)
            {
                case SDL_QUIT:
                    event.kind = InputEventKind::kTerminate;
                    out.push_back(event);
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    {
                        event.kind = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ? InputEventKind::kPause : InputEventKind::kResume;
                        out.push_back(event);
                    }
                    else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    {
                        event.kind = InputEventKind::kTerminate;
                        out.push_back(event);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                case SDL_MOUSEMOTION:
                    MouseEvent(e, out);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    KeyEvent(e, out);
                    break;
                case SDL_TEXTINPUT:
                    if (IsKeyboardShown())
                    {
                        event.kind = InputEventKind::kKeyText;
                        event.text = e.text.text;
                        out.push_back(event);
                    }
                    break;
                default:
                    break;
            }
        }
    }

    // xdg-open runs as a child of its own, found on the PATH; the address is one argument, so no
    // shell ever reads it. Finished children are reaped on later calls and when the backend stops.
    void OpenURL(const std::string& url) override
    {
        ReapOpeners();
        char program[] = "xdg-open";
        std::string address = url;
        char* argv[] = { program, address.data(), nullptr };
        pid_t child = 0;
        if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) == 0)
            m_Openers.push_back(child);
    }

    void WaitForEvents(double seconds) override
    {
        if (seconds <= 0)
            return;
        const double ms = std::ceil(seconds * 1000.0);
        SDL_WaitEventTimeout(nullptr, ms > 1000000.0 ? 1000000 : static_cast<int>(ms));
    }

private:
    // Writes the read-back picture into the window's surface. A surface of the picture's size
    // with 8-bit channels in 32-bit pixels is filled directly; anything else is filled through a
    // scratch surface and SDL's converting, scaling blit.
    bool PutPixels(SDL_Surface* surface, bool packed565, int32_t width, int32_t height, size_t rowBytes)
    {
        const SDL_PixelFormat* format = surface->format;
        const bool direct = format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0 &&
                            surface->w == width && surface->h == height;
        SDL_Surface* target = surface;
        if (!direct)
        {
            if (m_Scratch == nullptr || m_Scratch->w != width || m_Scratch->h != height)
            {
                SDL_FreeSurface(m_Scratch);
                m_Scratch = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
                if (m_Scratch == nullptr)
                    return false;
            }
            target = m_Scratch;
        }
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
            return false;
        WindowPixelLayout layout;
        layout.redShift = target->format->Rshift;
        layout.greenShift = target->format->Gshift;
        layout.blueShift = target->format->Bshift;
        layout.setBits = target->format->Amask;
        CopyPictureToWindowRows(m_Pixels.data(), rowBytes, packed565, width, height, static_cast<uint8_t*>(target->pixels),
                                static_cast<size_t>(target->pitch), layout);
        DrawAlertOver(target, width, height, layout);
        if (SDL_MUSTLOCK(target))
            SDL_UnlockSurface(target);
        return direct || SDL_BlitScaled(m_Scratch, nullptr, surface, nullptr) == 0;
    }

    // The oldest alert over the window's picture, as the device draws it over the application.
    static void DrawAlertOver(SDL_Surface* target, int32_t width, int32_t height, const WindowPixelLayout& layout)
    {
        if (VisibleAlerts().empty())
            return;
        uint8_t* pixels = static_cast<uint8_t*>(target->pixels);
        const size_t pitch = static_cast<size_t>(target->pitch);
        DrawAlert(VisibleAlerts().front(), width, height, Device().scale,
                  [&](int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
                      uint32_t* p = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch) + x;
                      const auto mix = [&](int shift, uint8_t over) {
                          const uint32_t under = (*p >> shift) & 0xFF;
                          return ((over * a + under * (255 - a)) / 255) << shift;
                      };
                      *p = mix(layout.redShift, r) | mix(layout.greenShift, g) | mix(layout.blueShift, b) | layout.setBits;
                  });
    }

    // Never waits: an opener still running when the player ends is left to the system.
    void ReapOpeners()
    {
        for (size_t i = 0; i < m_Openers.size();)
        {
            if (waitpid(m_Openers[i], nullptr, WNOHANG) != 0)
                m_Openers.erase(m_Openers.begin() + (long)i);
            else
                ++i;
        }
    }

    Point ToViewPoints(int x, int y) const
    {
        int windowWidth = 1, windowHeight = 1;
        SDL_GetWindowSize(m_Window, &windowWidth, &windowHeight);
        const View* view = MainGLView();
        float sx = 1.0f / m_Scale, sy = 1.0f / m_Scale;
        if (view != nullptr && windowWidth > 0 && windowHeight > 0)
        {
            sx = view->bounds.width / static_cast<float>(windowWidth);
            sy = view->bounds.height / static_cast<float>(windowHeight);
        }
        return Point{static_cast<float>(x) * sx, static_cast<float>(y) * sy};
    }

    void MouseEvent(const SDL_Event& e, InputEventList& out)
    {
        InputEvent event;
        event.kind = InputEventKind::kTouch;
        event.finger = 0;
        Point p;
        if (e.type == SDL_MOUSEMOTION)
        {
            if (!m_MouseDown)
                return;
            event.phase = kTouchMoved;
            p = ToViewPoints(e.motion.x, e.motion.y);
        }
        else
        {
            if (e.button.button != SDL_BUTTON_LEFT)
                return;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down == m_MouseDown)
                return;
            m_MouseDown = down;
            event.phase = down ? kTouchBegan : kTouchEnded;
            p = ToViewPoints(e.button.x, e.button.y);
        }
        event.x = p.x;
        event.y = p.y;
        out.push_back(event);
    }

    void KeyEvent(const SDL_Event& e, InputEventList& out)
    {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode key = e.key.keysym.sym;
        if (down && (key == SDLK_RETURN || key == SDLK_KP_ENTER) && IsKeyboardShown())
        {
            InputEvent event;
            event.kind = InputEventKind::kKeyReturn;
            out.push_back(event);
            return;
        }
        bool* arrow = key == SDLK_LEFT ? &m_Left : key == SDLK_RIGHT ? &m_Right : key == SDLK_UP ? &m_Up : key == SDLK_DOWN ? &m_Down : nullptr;
        if (arrow == nullptr || e.key.repeat != 0 || *arrow == down)
            return;
        *arrow = down;
        // Half a g of tilt per held arrow; the rest of gravity stays on z.
        InputEvent event;
        event.kind = InputEventKind::kAccelerometer;
        event.x = 0.5f * (static_cast<float>(m_Right) - static_cast<float>(m_Left));
        event.y = 0.5f * (static_cast<float>(m_Up) - static_cast<float>(m_Down));
        event.z = -std::sqrt(std::max(0.0f, 1.0f - event.x * event.x - event.y * event.y));
        out.push_back(event);
    }

    SDL_Window* m_Window = nullptr;
    std::vector<pid_t> m_Openers;
    KitVector<uint8_t> m_Pixels;   // the last picture read back, kept for the next
    SDL_Surface* m_Scratch = nullptr;
    float m_Scale = 1.0f;
    bool m_MouseDown = false;
    bool m_Left = false, m_Right = false, m_Up = false, m_Down = false;
};
}

HostBackendImpl* CreateWindowBackend() { return VELTA_NEW(WindowBackend, kMemDefault)(); }
}
