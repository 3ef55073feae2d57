// Put on any collider: forwards its press, drag and wheel to a drag camera (its own setting, an
// older target's object, or the nearest one above).
using VeltaEngine;

public class UIDragCameraHandle : UIRealTimeBehaviour
{
    public UIDragCamera draggableCamera;
    public Component legacyTarget;

    void Awake()
    {
        if (legacyTarget != null)
        {
            if (draggableCamera == null)
            {
                draggableCamera = legacyTarget.GetComponent<UIDragCamera>();
                if (draggableCamera == null)
                    draggableCamera = legacyTarget.gameObject.AddComponent<UIDragCamera>();
            }
            legacyTarget = null;
        }
        else if (draggableCamera == null)
        {
            draggableCamera = UIToolkitUtil.FindInParents<UIDragCamera>(gameObject);
        }
    }

    bool Forwards { get { return enabled && gameObject.active && draggableCamera != null; } }

    void OnPress(bool isPressed)
    {
        if (Forwards)
            draggableCamera.Press(isPressed);
    }

    void OnDrag(Vector2 delta)
    {
        if (Forwards)
            draggableCamera.Drag(delta);
    }

    void OnScroll(float delta)
    {
        if (Forwards)
            draggableCamera.Scroll(delta);
    }
}
