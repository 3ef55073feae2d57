// Pans its camera by pointer drags in screen pixels (in interface units under a manual root),
// with momentum after release; the view stays over the widgets below rootForBounds, held during
// the drag or sprung back after release with MomentumAndSpring. Events come through
// UIDragCameraHandle components on colliders.
using VeltaEngine;

public class UIDragCamera : UIRealTimeBehaviour
{
    // Momentum (in pixels) below this length stops.
    const float kStopMomentum = 0.01f;
    const float kMomentumStrength = 9f;
    const float kScrollStrength = 20f;
    const float kScrollToMomentum = 20f;
    const float kSpringStrength = 13f;
    const float kMomentumBlend = 0.67f;

    public Transform rootForBounds;
    public Vector2 scale = Vector2.one;
    public float scrollWheelFactor = 0f;
    public UIDragEffect dragEffect = UIDragEffect.MomentumAndSpring;
    public float momentumAmount = 35f;

    Camera cachedCamera;
    Transform cachedTransform;
    UIRootScaler root;
    bool pressed = false;
    Vector2 momentum = Vector2.zero;
    Bounds bounds;
    float scroll = 0f;

    public Vector2 currentMomentum { get { return momentum; } set { momentum = value; } }

    void Awake()
    {
        cachedCamera = camera;
        cachedTransform = transform;
        if (rootForBounds == null)
        {
            Debug.LogError(UIToolkitUtil.GetHierarchy(gameObject) + " needs the root whose widgets bound its view (rootForBounds)", this);
            enabled = false;
        }
    }

    protected override void Start()
    {
        base.Start();
        root = UIToolkitUtil.FindInParents<UIRootScaler>(gameObject);
    }

    void DisableOwnSpring()
    {
        UISpringWorldPosition spring = GetComponent<UISpringWorldPosition>();
        if (spring != null)
            spring.enabled = false;
    }

    public Vector3 CalculateConstrainOffset()
    {
        if (rootForBounds == null || rootForBounds.childCount == 0)
            return Vector3.zero;
        Rect view = cachedCamera.rect;
        float w = Screen.width;
        float h = Screen.height;
        Vector3 bottomLeft = cachedCamera.ScreenToWorldPoint(new Vector3(view.xMin * w, view.yMin * h, 0f));
        Vector3 topRight = cachedCamera.ScreenToWorldPoint(new Vector3(view.xMax * w, view.yMax * h, 0f));
        Vector2 offset = UIGeometryMath.ConstrainRect(new Vector2(bounds.min.x, bounds.min.y), new Vector2(bounds.max.x, bounds.max.y),
                                                      new Vector2(bottomLeft.x, bottomLeft.y), new Vector2(topRight.x, topRight.y));
        return new Vector3(offset.x, offset.y, 0f);
    }

    public bool ConstrainToBounds(bool immediate)
    {
        if (cachedTransform == null || rootForBounds == null)
            return false;
        Vector3 offset = CalculateConstrainOffset();
        if (offset.magnitude == 0f)
            return false;
        if (immediate)
        {
            cachedTransform.position -= offset;
        }
        else
        {
            UISpringWorldPosition spring = UISpringWorldPosition.Begin(gameObject, cachedTransform.position - offset, kSpringStrength);
            spring.worldSpace = true;
            spring.ignoreTimeScale = true;
        }
        return true;
    }

    public void Press(bool isPressed)
    {
        if (rootForBounds == null)
            return;
        pressed = isPressed;
        if (isPressed)
        {
            bounds = UIGeometryMath.CalculateAbsoluteWidgetBounds(rootForBounds);
            momentum = Vector2.zero;
            scroll = 0f;
            DisableOwnSpring();
        }
        else if (dragEffect == UIDragEffect.MomentumAndSpring)
        {
            ConstrainToBounds(false);
        }
    }

    public void Drag(Vector2 delta)
    {
        UICamera.currentPointer.clickMode = UIClickMode.WithinDistance;
        if (root != null && !root.automatic)
            delta *= (float)root.manualHeight / Screen.height;
        Vector2 offset = Vector2.Scale(delta, -scale);
        cachedTransform.localPosition += new Vector3(offset.x, offset.y, 0f);
        momentum = Vector2.Lerp(momentum, momentum + offset * (0.01f * momentumAmount), kMomentumBlend);
        if (dragEffect != UIDragEffect.MomentumAndSpring && ConstrainToBounds(true))
        {
            momentum = Vector2.zero;
            scroll = 0f;
        }
    }

    public void Scroll(float delta)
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
        if (pressed)
        {
            DisableOwnSpring();
            scroll = 0f;
        }
        else
        {
            momentum += scale * (scroll * kScrollToMomentum);
            scroll = UIGeometryMath.SpringLerp(scroll, 0f, kScrollStrength, delta);
            if (momentum.magnitude > kStopMomentum)
            {
                Vector2 step = UIGeometryMath.SpringStep(ref momentum, kMomentumStrength, delta);
                cachedTransform.localPosition += new Vector3(step.x, step.y, 0f);
                bounds = UIGeometryMath.CalculateAbsoluteWidgetBounds(rootForBounds);
                if (!ConstrainToBounds(dragEffect == UIDragEffect.None))
                    DisableOwnSpring();
                return;
            }
            scroll = 0f;
        }
        UIGeometryMath.SpringStep(ref momentum, kMomentumStrength, delta);
    }
}
