// Makes a clipping panel scrollable: every move shifts the panel's transform by some amount and
// its clip rectangle by the opposite, so the window stays still on screen while the content
// moves under it. Drags (through UIScrollPanelHandle), the wheel and the attached bars scroll it;
// after release the content coasts with momentum on real time and springs back into the window
// when it has left its bounds. The bars' sizes and values follow the content.
using VeltaEngine;

public class UIScrollPanel : UIRealTimeBehaviour
{
    const float kStopMomentum = 0.0001f;
    const float kMomentumStrength = 9f;
    const float kScrollStrength = 20f;
    const float kScrollToMomentum = 0.05f;
    const float kSpringStrength = 13f;
    const float kMomentumBlend = 0.67f;
    // A correction shorter than this counts as none.
    const float kRestrictThreshold = 0.001f;
    // Bars fade in at this rate and out at the second, per second of real time.
    const float kFadeInRate = 6f;
    const float kFadeOutRate = 3f;

    public UIScrollBar horizontalScrollBar;
    public UIScrollBar verticalScrollBar;
    public bool restrictWithinPanel = true;
    public bool disableDragIfFits = false;
    public UIDragEffect dragEffect = UIDragEffect.MomentumAndSpring;
    public Vector3 scale = Vector3.one;
    public float scrollWheelFactor = 0f;
    public float momentumAmount = 35f;
    public Vector2 relativePositionOnReset = Vector2.zero;
    public bool clipResetPending = false;
    public UIScrollBarVisibility showScrollBars = UIScrollBarVisibility.OnlyIfNeeded;

    Transform cachedTransform;
    UIWidgetPanel panel;
    Plane dragPlane;
    Vector3 lastPosition;
    bool pressed = false;
    Vector3 momentum = Vector3.zero;
    float scroll = 0f;
    Bounds mBounds;
    bool boundsValid = false;
    bool shouldMoveCached = false;
    bool ignoreBarCallbacks = false;
    int pressCount = 0;

    public Vector3 currentMomentum { get { return momentum; } set { momentum = value; } }

    public Bounds bounds
    {
        get
        {
            if (!boundsValid)
            {
                boundsValid = true;
                mBounds = UIGeometryMath.CalculateRelativeWidgetBounds(cachedTransform, cachedTransform);
            }
            return mBounds;
        }
    }

    public bool shouldMoveHorizontally
    {
        get
        {
            float size = bounds.size.x;
            if (panel.clipMode == UIPanelClipMode.SoftClip)
                size += panel.clipFeather.x * 2f;
            return size > panel.clipRect.z;
        }
    }

    public bool shouldMoveVertically
    {
        get
        {
            float size = bounds.size.y;
            if (panel.clipMode == UIPanelClipMode.SoftClip)
                size += panel.clipFeather.y * 2f;
            return size > panel.clipRect.w;
        }
    }

    public bool shouldMove
    {
        get
        {
            if (!disableDragIfFits)
                return true;
            if (panel == null)
                panel = GetComponent<UIWidgetPanel>();
            Vector4 clip = panel.clipRect;
            float hx = clip.z * 0.5f;
            float hy = clip.w * 0.5f;
            Bounds b = bounds;
            if (!Mathf.Approximately(scale.x, 0f) && (b.min.x < clip.x - hx || b.max.x > clip.x + hx))
                return true;
            if (!Mathf.Approximately(scale.y, 0f) && (b.min.y < clip.y - hy || b.max.y > clip.y + hy))
                return true;
            return false;
        }
    }

    void Awake()
    {
        cachedTransform = transform;
        panel = GetComponent<UIWidgetPanel>();
    }

    protected override void Start()
    {
        base.Start();
        UpdateScrollBars(true);
        if (horizontalScrollBar != null)
        {
            horizontalScrollBar.onChange += OnHorizontalBar;
            horizontalScrollBar.alpha = showScrollBars == UIScrollBarVisibility.Always || shouldMoveHorizontally ? 1f : 0f;
        }
        if (verticalScrollBar != null)
        {
            verticalScrollBar.onChange += OnVerticalBar;
            verticalScrollBar.alpha = showScrollBars == UIScrollBarVisibility.Always || shouldMoveVertically ? 1f : 0f;
        }
    }

    public void RestrictWithinBounds(bool instant)
    {
        Bounds b = bounds;
        Vector3 constraint = panel.CalculateConstrainOffset(b.min, b.max);
        if (constraint.magnitude > kRestrictThreshold)
        {
            if (!instant && dragEffect == UIDragEffect.MomentumAndSpring)
            {
                UISpringLocalPosition.Begin(panel.gameObject, cachedTransform.localPosition + constraint, kSpringStrength);
            }
            else
            {
                MoveRelative(constraint);
                momentum = Vector3.zero;
                scroll = 0f;
            }
        }
        else
        {
            DisableSpring();
        }
    }

    public void DisableSpring()
    {
        UISpringLocalPosition spring = GetComponent<UISpringLocalPosition>();
        if (spring != null)
            spring.enabled = false;
    }

    public void UpdateScrollBars(bool recalculateBounds)
    {
        if (panel == null)
            return;
        if (horizontalScrollBar == null && verticalScrollBar == null)
        {
            if (recalculateBounds)
                boundsValid = false;
            return;
        }
        if (recalculateBounds)
        {
            boundsValid = false;
            shouldMoveCached = shouldMove;
        }
        Bounds b = bounds;
        Vector4 clip = panel.clipRect;
        Vector2 feather = panel.clipFeather;
        bool soft = panel.clipMode == UIPanelClipMode.SoftClip;
        if (horizontalScrollBar != null && b.size.x > 0f)
        {
            float extent = clip.z * 0.5f;
            float before = (clip.x - extent) - b.min.x;
            float after = b.max.x - extent - clip.x;
            if (soft)
            {
                before += feather.x;
                after -= feather.x;
            }
            SetBar(horizontalScrollBar, before, after, b.size.x, false);
        }
        if (verticalScrollBar != null && b.size.y > 0f)
        {
            float extent = clip.w * 0.5f;
            float before = (clip.y - extent) - b.min.y;
            float after = b.max.y - extent - clip.y;
            if (soft)
            {
                before += feather.y;
                after -= feather.y;
            }
            SetBar(verticalScrollBar, before, after, b.size.y, true);
        }
    }

    // The hidden parts before and after the window make the bar's size and value; a vertical
    // bar's value 0 is the top of the content.
    void SetBar(UIScrollBar bar, float before, float after, float size, bool vertical)
    {
        before = Mathf.Clamp01(before / size);
        after = Mathf.Clamp01(after / size);
        float sum = before + after;
        ignoreBarCallbacks = true;
        bar.barSize = 1f - sum;
        float v = sum > 0.001f ? before / sum : 0f;
        bar.value = vertical ? (sum > 0.001f ? 1f - v : 0f) : v;
        ignoreBarCallbacks = false;
    }

    public void SetDragAmount(float x, float y, bool updateScrollBars)
    {
        DisableSpring();
        Bounds b = bounds;
        if (b.min.x == b.max.x || b.min.y == b.max.y)
            return;
        Vector4 clip = panel.clipRect;
        float hx = clip.z * 0.5f;
        float hy = clip.w * 0.5f;
        float left = b.min.x + hx;
        float right = b.max.x - hx;
        float bottom = b.min.y + hy;
        float top = b.max.y - hy;
        if (panel.clipMode == UIPanelClipMode.SoftClip)
        {
            Vector2 feather = panel.clipFeather;
            left -= feather.x;
            right += feather.x;
            bottom -= feather.y;
            top += feather.y;
        }
        float ox = Mathf.Lerp(left, right, x);
        float oy = Mathf.Lerp(top, bottom, y);
        if (!updateScrollBars)
        {
            Vector3 position = cachedTransform.localPosition;
            if (scale.x != 0f)
                position.x += clip.x - ox;
            if (scale.y != 0f)
                position.y += clip.y - oy;
            cachedTransform.localPosition = position;
        }
        clip.x = ox;
        clip.y = oy;
        panel.clipRect = clip;
        if (updateScrollBars)
            UpdateScrollBars(false);
    }

    public void ResetPosition()
    {
        boundsValid = false;
        SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, false);
        SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
    }

    void OnHorizontalBar(UIScrollBar bar)
    {
        if (ignoreBarCallbacks)
            return;
        float x = horizontalScrollBar != null ? horizontalScrollBar.value : 0f;
        float y = verticalScrollBar != null ? verticalScrollBar.value : 0f;
        SetDragAmount(x, y, false);
    }

    void OnVerticalBar(UIScrollBar bar) { OnHorizontalBar(bar); }

    public void MoveRelative(Vector3 relative)
    {
        cachedTransform.localPosition += relative;
        Vector4 clip = panel.clipRect;
        clip.x -= relative.x;
        clip.y -= relative.y;
        panel.clipRect = clip;
        UpdateScrollBars(false);
    }

    public void MoveAbsolute(Vector3 absolute)
    {
        Vector3 a = cachedTransform.InverseTransformPoint(absolute);
        Vector3 b = cachedTransform.InverseTransformPoint(Vector3.zero);
        MoveRelative(a - b);
    }

    public void Press(bool isPressed)
    {
        if (!enabled || !gameObject.active)
            return;
        pressCount += isPressed ? 1 : -1;
        boundsValid = false;
        shouldMoveCached = shouldMove;
        if (!shouldMoveCached)
            return;
        pressed = isPressed;
        if (isPressed)
        {
            momentum = Vector3.zero;
            scroll = 0f;
            DisableSpring();
            lastPosition = UICamera.lastHit.point;
            dragPlane = new Plane(cachedTransform.rotation * Vector3.back, lastPosition);
        }
        else if (restrictWithinPanel && panel.clipMode != UIPanelClipMode.None && dragEffect == UIDragEffect.MomentumAndSpring)
        {
            RestrictWithinBounds(false);
        }
    }

    public void Drag(Vector2 delta)
    {
        if (!enabled || !gameObject.active || !shouldMoveCached)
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
            offset = cachedTransform.InverseTransformDirection(offset);
            offset.Scale(scale);
            offset = cachedTransform.TransformDirection(offset);
        }
        momentum = Vector3.Lerp(momentum, momentum + offset * (0.01f * momentumAmount), kMomentumBlend);
        MoveAbsolute(offset);
        if (restrictWithinPanel && panel.clipMode != UIPanelClipMode.None && dragEffect != UIDragEffect.MomentumAndSpring)
            RestrictWithinBounds(false);
    }

    public void Scroll(float delta)
    {
        if (!enabled || !gameObject.active)
            return;
        shouldMoveCached = shouldMove;
        if (Mathf.Sign(scroll) != Mathf.Sign(delta))
            scroll = 0f;
        scroll += delta * scrollWheelFactor;
    }

    void LateUpdate()
    {
        if (panel.materialsChanged)
            UpdateScrollBars(true);
        if (clipResetPending)
        {
            clipResetPending = false;
            boundsValid = false;
            SetDragAmount(relativePositionOnReset.x, relativePositionOnReset.y, true);
        }
        if (!Application.isPlaying)
            return;
        float delta = UpdateRealTimeDelta();
        if (showScrollBars != UIScrollBarVisibility.Always)
        {
            bool showH = false;
            bool showV = false;
            if (showScrollBars != UIScrollBarVisibility.WhenDragging || pressCount > 0)
            {
                showV = shouldMoveVertically;
                showH = shouldMoveHorizontally;
            }
            Fade(verticalScrollBar, showV, delta);
            Fade(horizontalScrollBar, showH, delta);
        }
        if (shouldMoveCached && !pressed)
        {
            momentum += scale * (-scroll * kScrollToMomentum);
            if (momentum.magnitude > kStopMomentum)
            {
                scroll = UIGeometryMath.SpringLerp(scroll, 0f, kScrollStrength, delta);
                MoveAbsolute(UIGeometryMath.SpringDampen(ref momentum, kMomentumStrength, delta));
                if (restrictWithinPanel && panel.clipMode != UIPanelClipMode.None)
                    RestrictWithinBounds(false);
                return;
            }
        }
        scroll = 0f;
        UIGeometryMath.SpringDampen(ref momentum, kMomentumStrength, delta);
    }

    static void Fade(UIScrollBar bar, bool show, float delta)
    {
        if (bar == null)
            return;
        float alpha = Mathf.Clamp01(bar.alpha + (show ? kFadeInRate * delta : -kFadeOutRate * delta));
        if (bar.alpha != alpha)
            bar.alpha = alpha;
    }
}
