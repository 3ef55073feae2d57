// The root view controller's autorotation, and what a rotation brings into step (splash,
// accelerometer, the engine's orientation, the surface).
#include "Classes/VeltaViewController.h"

#include "Classes/AppController.h"
#include "Classes/EAGLView.h"
#include "Classes/RenderSurface.h"
#include "Runtime/Platform/HostToEngine.h"

namespace
{
    // The platform's device orientations 3 and 4 face the other way from the interface's.
    int InterfaceOrientationForDevice(int deviceOrientation)
    {
        switch (deviceOrientation)
        {
            case 1: return 1;
            case 2: return 2;
            case 3: return 4;
            case 4: return 3;
            default: return 0;   // unknown, face up, face down: no rotation
        }
    }
}

bool VeltaViewController::ShouldAutorotateToInterfaceOrientation(int interfaceOrientation)
{
    int maskBit = 0;
    int mapped = HostMapInterfaceOrientation(interfaceOrientation, &maskBit);
    int requested = HostGetRequestedOrientation();
    if (requested == 5)
        return HostIsOrientationAllowed(maskBit);
    return mapped == requested;
}

void VeltaViewController::WillRotateToInterfaceOrientation(int interfaceOrientation, double duration)
{
    AppController& app = *GetAppController();
    app.currentViewOrientation = HostMapInterfaceOrientation(interfaceOrientation, nullptr);
    if (app.splashView != nullptr && HostKit::Device().IsTablet())
        app.splashView->imageName = SplashImageName(interfaceOrientation);
    if (interfaceOrientation == 4)
        app.accelerometerYFactor = -1.0f;
    else if (interfaceOrientation == 3)
        app.accelerometerYFactor = 1.0f;
}

void VeltaViewController::DidRotateFromInterfaceOrientation(int previousInterfaceOrientation)
{
    AppController& app = *GetAppController();
    const int current = app.currentViewOrientation;
    if (app.splashView != nullptr && !HostKit::Device().IsTablet())
    {
        const HostKit::Rect screen = HostKit::MainScreenBounds();
        if (current == 1 || current == 2)
        {
            app.splashView->rotation = ViewRotationForOrientation(current);
            app.splashView->center = HostKit::Point{screen.width / 2, screen.height / 2};
        }
        else if (current == 3 || current == 4)
        {
            app.splashView->rotation = ViewRotationForOrientation(current == 3 ? 4 : 3);
            app.splashView->center = HostKit::Point{screen.height / 2, screen.width / 2};
        }
        app.splashView->bounds = screen;
    }
    if (app.activityIndicator != nullptr && m_View != nullptr)
    {
        const HostKit::Rect bounds = m_View->View()->bounds;
        app.activityIndicator->center = HostKit::Point{bounds.width / 2, bounds.height / 2};
    }
    HostSetOrientation(current);

    const int previous = HostMapInterfaceOrientation(previousInterfaceOrientation, nullptr);
    if (IsLandscapeOrientation(previous) != IsLandscapeOrientation(current) && IsSurfaceCreated())
    {
        RenderSurface& surface = GetRenderSurface();
        DestroySurface(surface);
        CreateSurface(m_View, surface);
        if (app.runLoopPrepared)
        {
            app.inSurfaceRecreation = true;
            HostPlayerLoopStep();
            HostPlayerLoopStep();
            HostFinishRendering();
            app.inSurfaceRecreation = false;
            PresentSurface(surface);
        }
    }
}

void VeltaViewController::AttemptRotationToDeviceOrientation()
{
    int target = InterfaceOrientationForDevice(HostKit::DeviceOrientation());
    if (target == 0 || !ShouldAutorotateToInterfaceOrientation(target))
    {
        // The platform never leaves the interface in an orientation its root controller refuses:
        // when the device's own is refused too (a game held in the other landscape at launch),
        // the interface turns to the first orientation the controller takes. So the first level
        // wakes in the orientation the player settings ask for.
        target = 0;
        if (!ShouldAutorotateToInterfaceOrientation(m_InterfaceOrientation))
            for (int orientation = 1; orientation <= 4 && target == 0; ++orientation)
                if (ShouldAutorotateToInterfaceOrientation(orientation))
                    target = orientation;
    }
    if (target == 0 || target == m_InterfaceOrientation)
        return;
    const int previous = m_InterfaceOrientation;
    WillRotateToInterfaceOrientation(target, 0.0);
    m_InterfaceOrientation = target;
    if (m_View != nullptr)
        ApplyViewOrientation(m_View->View(), target);
    HostKit::SetStatusBarOrientation(target);
    DidRotateFromInterfaceOrientation(previous);
}
