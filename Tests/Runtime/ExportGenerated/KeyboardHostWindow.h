#pragma once
// A key window with a GL view on a host kit without graphics: the on-screen keyboard of the
// player shows over it.
#include <gtest/gtest.h>
#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/KeyboardOnScreen.h"

struct KeyboardHostWindow
{
    void Start()
    {
        HostKit::Options options;
        options.backend = HostKit::BackendKind::kNoGfx;
        ASSERT_TRUE(HostKit::Start(options));
        window = HostKit::CreateView(HostKit::ViewKind::kWindow, HostKit::Rect{0, 0, 320, 480});
        glView = HostKit::CreateView(HostKit::ViewKind::kGLView, HostKit::Rect{0, 0, 320, 480});
        window->AddSubview(glView);
        window->MakeKeyAndVisible();
    }
    // Lets go of the keyboard first, then the views and the kit.
    void Stop()
    {
        ReleaseKeyboardDelegate();
        HostKit::DestroyView(glView);
        HostKit::DestroyView(window);
        HostKit::Shutdown();
    }

    HostKit::View* window = nullptr;
    HostKit::View* glView = nullptr;
};
