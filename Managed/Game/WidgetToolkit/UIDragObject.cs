// Drags a target transform with the pointer in a plane facing the panel (or the camera), with
// momentum after release that decays on real time. With restrictWithinPanel the target's widgets
// stay inside the clip area of the panel above it: held during the drag, or sprung back after
// release with MomentumAndSpring.
using VeltaEngine;

public class UIDragObject : UIRealTimeBehaviour
{
    // Momentum below this length stops.
    const float kStopMomentum = 0.0001f;
    const float kMomentumStrength = 9f;
    const float kScrollStrength = 20f;
    const float kScrollToMomentum = 0.05f;
    // Each drag blends the new momentum in by this much.
    const float kMomentumBlend = 0.67f;

    public Transform target;
    public Vector3 scale = Vector3.one;
    public float scrollWheelFactor = 0f;
    public bool restrictWithinPanel = false;
    public UIDragEffect dragEffect = UIDragEffect.MomentumAndSpring;
    public float momentumAmount = 35f;

    UIWidgetPanel panel;
    Plane dragPlane;
    Vector3 lastPosition;
    bool pressed = false;
    Vector3 momentum = Vector3.zero;
    float scroll = 0f;
    Bounds bounds;

    public Vector3 currentMomentum { get { return momentum; } set { momentum = value; } }

    public void FindPanel()
    {
        panel = target != null ? UIWidgetPanel.Find(target.transform, false) : null;
        if (panel == null)
            restrictWithinPanel = false;
    }

    bool Usable { get { return enabled && gameObject.active && target != null; } }

    void DisableTargetSpring()
    {
        UISpringWorldPosition spring = target.GetComponent<UISpringWorldPosition>();
        if (spring != null)
            spring.enabled = false;
    }

    void OnPress(bool isPressed)
    {
        if (!Usable)
            return;
        pressed = isPressed;
        if (isPressed)
        {
            if (restrictWithinPanel && panel == null)
                FindPanel();
            if (restrictWithinPanel)
                bounds = UIGeometryMath.CalculateRelativeWidgetBounds(panel.cachedTransform, target);
            momentum = Vector3.zero;
            scroll = 0f;
            DisableTargetSpring();
            lastPosition = UICamera.lastHit.point;
            Transform facing = panel != null ? panel.cachedTransform : UICamera.currentCamera.transform;
            dragPlane = new Plane(facing.rotation * Vector3.back, lastPosition);
        }
        else if (restrictWithinPanel && panel.clipMode != UIPanelClipMode.None && dragEffect == UIDragEffect.MomentumAndSpring)
        {
            panel.ConstrainTargetToBounds(target, ref bounds, false);
        }
    }

    void OnDrag(Vector2 delta)
    {
        if (!Usable)
            return;
        UICamera.currentPointer.clickMode = UIClickMode.WithinDistance;
        Ray ray = UICamera.currentCamera.ScreenPointToRay(UICamera.currentPointer.position);
        float distance;
        if (!dragPlane.Raycast(ray, out distance))
            return;
        Vector3 point = ray.GetPoint(distance);
        Vector3 offset = point - lastPosition;
        lastPosition = point;
        if (offset.x != 0f || offset.y != 0f)
        {
            offset = target.InverseTransformDirection(offset);
            offset.Scale(scale);
            offset = target.TransformDirection(offset);
        }
        momentum = Vector3.Lerp(momentum, momentum + offset * (0.01f * momentumAmount), kMomentumBlend);
        if (!restrictWithinPanel)
        {
            target.position += offset;
            return;
        }
        Vector3 before = target.localPosition;
        target.position += offset;
        bounds.center = bounds.center + (target.localPosition - before);
        if (dragEffect != UIDragEffect.MomentumAndSpring && panel.clipMode != UIPanelClipMode.None &&
            panel.ConstrainTargetToBounds(target, ref bounds, true))
        {
            momentum = Vector3.zero;
            scroll = 0f;
        }
    }

    void OnScroll(float delta)
    {
        if (!enabled || !gameObject.active)
            return;
        if (Mathf.Sign(scroll) != Mathf.Sign(delta))
            scroll = 0f;
        scroll += delta * scrollWheelFactor;
    }

    void LateUpdate()
    {
        float delta = UpdateRealTimeDelta();
        if (target == null)
            return;
        if (pressed)
        {
            DisableTargetSpring();
            scroll = 0f;
        }
        else
        {
            momentum += scale * (-scroll * kScrollToMomentum);
            scroll = UIGeometryMath.SpringLerp(scroll, 0f, kScrollStrength, delta);
            if (momentum.magnitude > kStopMomentum)
            {
                if (panel == null)
                    FindPanel();
                if (panel != null)
                {
                    target.position += UIGeometryMath.SpringDampen(ref momentum, kMomentumStrength, delta);
                    if (restrictWithinPanel && panel.clipMode != UIPanelClipMode.None)
                    {
                        bounds = UIGeometryMath.CalculateRelativeWidgetBounds(panel.cachedTransform, target);
                        if (!panel.ConstrainTargetToBounds(target, ref bounds, dragEffect == UIDragEffect.None))
                            DisableTargetSpring();
                    }
                    return;
                }
            }
            else
            {
                scroll = 0f;
            }
        }
        UIGeometryMath.SpringDampen(ref momentum, kMomentumStrength, delta);
    }
}
