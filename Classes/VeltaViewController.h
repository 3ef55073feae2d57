#pragma once

// The window's root view controller; its view is the GL view. It answers the platform's
// autorotation from the engine's orientation settings and keeps the splash, the accelerometer's
// y factor, the engine's orientation and the surface in step with a rotation.
class EAGLView;

class VeltaViewController
{
public:
    explicit VeltaViewController(EAGLView* view) : m_View(view) {}

    EAGLView* View() const { return m_View; }
    // The platform's interface orientation the controller shows (1 portrait .. 4).
    int InterfaceOrientation() const { return m_InterfaceOrientation; }
    void SetInterfaceOrientation(int orientation) { m_InterfaceOrientation = orientation; }

    bool ShouldAutorotateToInterfaceOrientation(int interfaceOrientation);
    void WillRotateToInterfaceOrientation(int interfaceOrientation, double duration);
    void DidRotateFromInterfaceOrientation(int previousInterfaceOrientation);

    // The platform's autorotation: when the device's orientation names an interface orientation
    // other than the current one and the controller allows it, the view turns to it between the
    // will-rotate and did-rotate calls. When the controller refuses both the device's and the
    // current orientation, the view turns to the first orientation (1 to 4) it allows.
    void AttemptRotationToDeviceOrientation();

    bool wantsFullScreenLayout = false;

private:
    EAGLView* m_View;
    int m_InterfaceOrientation = 1;
};
