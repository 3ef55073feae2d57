#include <SDL2/SDL.h>
#include <cmath>
#include "Kits/Host/HostBackend.h"
#include "Runtime/Allocator/MemoryManager.h"

// The window backend: an SDL2 window with OpenGL ES 1.1 contexts. The shell draws into its own
// framebuffer object as on the device; presenting copies that picture into a texture and a
// context of the host's own draws it into the window. The mouse is one finger, the arrow keys
// tilt the device, losing the focus pauses the application and closing the window ends it.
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
        if (m_Window == nullptr)
            return;
        SDL_GL_MakeCurrent(m_Window, nullptr);
        if (m_PresentContext)
            SDL_GL_DeleteContext(m_PresentContext);
        m_PresentContext = nullptr;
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
        GLint previous = 0;
        if (!BindReadFramebuffer(context, renderbuffer, previous))
            return false;
        // Only texture unit 0's binding changes, and it is put back.
        GLint activeUnit = GL_TEXTURE0, boundTexture = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        if (context.presentTexture == 0)
            glGenTextures(1, &context.presentTexture);
        glBindTexture(GL_TEXTURE_2D, context.presentTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, width, height, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
        glActiveTexture(static_cast<GLenum>(activeUnit));
        UnbindReadFramebuffer(context, previous);
        glFlush();

        if (m_PresentContext == nullptr)
        {
            m_PresentContext = static_cast<SDL_GLContext>(CreateContext(context.native));
            if (m_PresentContext == nullptr)
            {
                SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(context.native));
                return false;
            }
        }
        else
            SDL_GL_MakeCurrent(m_Window, m_PresentContext);

        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(m_Window, &windowWidth, &windowHeight);
        if (windowWidth != width || windowHeight != height)
            SDL_SetWindowSize(m_Window, width, height);
        int drawableWidth = width, drawableHeight = height;
        SDL_GL_GetDrawableSize(m_Window, &drawableWidth, &drawableHeight);

        static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        static const GLfloat texels[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glViewport(0, 0, drawableWidth, drawableHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, context.presentTexture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, corners);
        glTexCoordPointer(2, GL_FLOAT, 0, texels);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(m_Window);

        SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(context.native));
        return true;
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

    void WaitForEvents(double seconds) override
    {
        if (seconds <= 0)
            return;
        const double ms = std::ceil(seconds * 1000.0);
        SDL_WaitEventTimeout(nullptr, ms > 1000000.0 ? 1000000 : static_cast<int>(ms));
    }

private:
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
    SDL_GLContext m_PresentContext = nullptr;
    float m_Scale = 1.0f;
    bool m_MouseDown = false;
    bool m_Left = false, m_Right = false, m_Up = false, m_Down = false;
};
}

HostBackendImpl* CreateWindowBackend() { return VELTA_NEW(WindowBackend, kMemDefault)(); }
}
