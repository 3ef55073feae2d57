// A bar (foreground sprite) laid out inside a track (background sprite) by a value and a bar
// size, both 0..1, horizontally or vertically; dragging the bar or pressing and dragging on the
// track changes the value. Every effective change of value or size calls onChange. Setting
// changes only mark the layout dirty; it runs once in the next Update.
using VeltaEngine;

public class UIScrollBar : MonoBehaviour
{
    public delegate void OnScrollBarChange(UIScrollBar bar);

    public enum Direction
    {
        Horizontal = 0,
        Vertical = 1,
    }

    // Between these values the bar is snapped to whole pixels; at the two ends it keeps its
    // exact end position.
    const float kSnapLow = 0.001f;
    const float kSnapHigh = 0.999f;
    // A widget at or below this alpha is switched off.
    const float kHiddenAlpha = 0.001f;

    [SerializeField] UIAtlasSprite mBackground;
    [SerializeField] UIAtlasSprite mForeground;
    [SerializeField] Direction mDirection = Direction.Horizontal;
    [SerializeField] bool mInverted = false;
    [SerializeField] float mValue = 0f;
    [SerializeField] float mBarSize = 1f;

    public OnScrollBarChange onChange;

    Transform mTrans;
    bool mIsDirty = false;
    Camera mCam;
    Vector2 mScreenPos = Vector2.zero;

    public Transform cachedTransform
    {
        get
        {
            if (mTrans == null)
                mTrans = transform;
            return mTrans;
        }
    }

    public Camera cachedCamera
    {
        get
        {
            if (mCam == null)
                mCam = UIToolkitUtil.FindCameraLayerMask(gameObject.layer);
            return mCam;
        }
    }

    public UIAtlasSprite background
    {
        get { return mBackground; }
        set
        {
            if (mBackground != value)
            {
                mBackground = value;
                mIsDirty = true;
            }
        }
    }

    public UIAtlasSprite foreground
    {
        get { return mForeground; }
        set
        {
            if (mForeground != value)
            {
                mForeground = value;
                mIsDirty = true;
            }
        }
    }

    public Direction direction
    {
        get { return mDirection; }
        set
        {
            if (mDirection == value)
                return;
            mDirection = value;
            mIsDirty = true;
            if (mBackground == null)
                return;
            Transform t = mBackground.cachedTransform;
            Vector3 scale = t.localScale;
            if ((mDirection == Direction.Vertical && scale.x > scale.y) || (mDirection == Direction.Horizontal && scale.x < scale.y))
            {
                float x = scale.x;
                scale.x = scale.y;
                scale.y = x;
                t.localScale = scale;
                ForceUpdate();
                if (mBackground.collider != null)
                    UIToolkitUtil.AddWidgetCollider(mBackground.gameObject);
                if (mForeground != null && mForeground.collider != null)
                    UIToolkitUtil.AddWidgetCollider(mForeground.gameObject);
            }
        }
    }

    public bool inverted
    {
        get { return mInverted; }
        set
        {
            if (mInverted != value)
            {
                mInverted = value;
                mIsDirty = true;
            }
        }
    }

    public float value
    {
        get { return mValue; }
        set
        {
            float clamped = Mathf.Clamp01(value);
            if (mValue != clamped)
            {
                mValue = clamped;
                mIsDirty = true;
                if (onChange != null)
                    onChange(this);
            }
        }
    }

    public float barSize
    {
        get { return mBarSize; }
        set
        {
            float clamped = Mathf.Clamp01(value);
            if (mBarSize != clamped)
            {
                mBarSize = clamped;
                mIsDirty = true;
                if (onChange != null)
                    onChange(this);
            }
        }
    }

    public float alpha
    {
        get
        {
            if (mForeground != null)
                return mForeground.alpha;
            if (mBackground != null)
                return mBackground.alpha;
            return 0f;
        }
        set
        {
            if (mForeground != null)
            {
                mForeground.alpha = value;
                mForeground.gameObject.active = mForeground.alpha > kHiddenAlpha;
            }
            if (mBackground != null)
            {
                mBackground.alpha = value;
                mBackground.gameObject.active = mBackground.alpha > kHiddenAlpha;
            }
        }
    }

    void Start()
    {
        if (mBackground != null && mBackground.collider != null)
        {
            UIEventCallbacks callbacks = UIEventCallbacks.Get(mBackground.gameObject);
            callbacks.onPress += OnPressBackground;
            callbacks.onDrag += OnDragBackground;
        }
        if (mForeground != null && mForeground.collider != null)
        {
            UIEventCallbacks callbacks = UIEventCallbacks.Get(mForeground.gameObject);
            callbacks.onPress += OnPressForeground;
            callbacks.onDrag += OnDragForeground;
        }
        ForceUpdate();
    }

    void Update()
    {
        if (mIsDirty)
            ForceUpdate();
    }

    // The value of a point in the bar's local space.
    void ScreenToValue(Vector2 point)
    {
        if (mBackground == null || mForeground == null)
            return;
        Transform t = cachedTransform;
        Bounds track = UIGeometryMath.CalculateRelativeInnerBounds(t, mBackground);
        Bounds bar = UIGeometryMath.CalculateRelativeInnerBounds(t, mForeground);
        float v;
        if (mDirection == Direction.Horizontal)
        {
            float free = track.size.x - bar.size.x;
            float start = track.center.x - free * 0.5f;
            v = free > 0f ? (point.x - start) / free : 0f;
        }
        else
        {
            float free = track.size.y - bar.size.y;
            float start = track.center.y - free * 0.5f;
            v = free > 0f ? 1f - (point.y - start) / free : 0f;
        }
        value = mInverted ? 1f - v : v;
    }

    void Reposition(Vector2 screenPos)
    {
        Transform t = cachedTransform;
        Plane plane = new Plane(t.rotation * Vector3.back, t.position);
        Ray ray = cachedCamera.ScreenPointToRay(screenPos);
        float distance;
        if (!plane.Raycast(ray, out distance))
            return;
        ScreenToValue(t.InverseTransformPoint(ray.GetPoint(distance)));
    }

    void OnPressBackground(GameObject go, bool isPressed)
    {
        mCam = UICamera.currentCamera;
        Reposition(UICamera.lastPointerPosition);
    }

    void OnDragBackground(GameObject go, Vector2 delta)
    {
        mCam = UICamera.currentCamera;
        Reposition(UICamera.lastPointerPosition);
    }

    void OnPressForeground(GameObject go, bool isPressed)
    {
        if (!isPressed)
            return;
        mCam = UICamera.currentCamera;
        Bounds b = UIGeometryMath.CalculateAbsoluteWidgetBounds(mForeground.cachedTransform);
        mScreenPos = mCam.WorldToScreenPoint(b.center);
    }

    void OnDragForeground(GameObject go, Vector2 delta)
    {
        mCam = UICamera.currentCamera;
        Reposition(mScreenPos + UICamera.currentPointer.totalDelta);
    }

    public void ForceUpdate()
    {
        mIsDirty = false;
        if (mBackground == null || mForeground == null)
            return;
        mBarSize = Mathf.Clamp01(mBarSize);
        mValue = Mathf.Clamp01(mValue);
        Vector4 bg = mBackground.border;
        Vector4 fg = mForeground.border;
        Vector3 trackScale = mBackground.cachedTransform.localScale;
        Vector2 inner = new Vector2(Mathf.Max(0f, trackScale.x - bg.x - bg.z), Mathf.Max(0f, trackScale.y - bg.y - bg.w));
        float v = mInverted ? 1f - mValue : mValue;
        Vector2 size;
        if (mDirection == Direction.Horizontal)
        {
            size = new Vector2(inner.x * mBarSize, inner.y);
            mForeground.pivot = UIWidgetPivot.Left;
            mBackground.pivot = UIWidgetPivot.Left;
            mBackground.cachedTransform.localPosition = Vector3.zero;
            mForeground.cachedTransform.localPosition = new Vector3(bg.x - fg.x + (inner.x - size.x) * v, 0f, 0f);
        }
        else
        {
            size = new Vector2(inner.x, inner.y * mBarSize);
            mForeground.pivot = UIWidgetPivot.Top;
            mBackground.pivot = UIWidgetPivot.Top;
            mBackground.cachedTransform.localPosition = Vector3.zero;
            mForeground.cachedTransform.localPosition = new Vector3(0f, -bg.y + fg.y - (inner.y - size.y) * v, 0f);
        }
        mForeground.cachedTransform.localScale = new Vector3(size.x + fg.x + fg.z, size.y + fg.y + fg.w, 1f);
        if (v > kSnapLow && v < kSnapHigh)
            mForeground.MakePixelPerfect();
    }
}
