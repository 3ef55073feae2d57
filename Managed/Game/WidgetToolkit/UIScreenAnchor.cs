// Keeps its object at a side, a corner or the centre of a camera's screen rectangle, offset by
// a fraction of that rectangle's size.
using VeltaEngine;

public class UIScreenAnchor : MonoBehaviour
{
    public enum Side
    {
        BottomLeft = 0,
        Left = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Right = 5,
        BottomRight = 6,
        Bottom = 7,
        Center = 8,
    }

    public Camera uiCamera;
    public Transform cachedTransform;
    public Side side = Side.Center;
    public bool halfPixelOffset = true;
    // The screen point's z: the distance in front of the camera.
    public float depthOffset = 0f;
    public Vector2 relativeOffset = Vector2.zero;
    // Stretching of an older version, handed to a UIScreenStretch once.
    public bool legacyStretch = false;
    public bool needsHalfPixelOffset = false;

    void Awake() { cachedTransform = transform; }

    void OnEnable()
    {
        if (!legacyStretch)
            return;
        legacyStretch = false;
        UIScreenStretch stretch = GetComponent<UIScreenStretch>();
        if (stretch == null)
            stretch = gameObject.AddComponent<UIScreenStretch>();
        stretch.style = UIScreenStretch.Style.Both;
        stretch.uiCamera = uiCamera;
    }

    void Start()
    {
        int platform = Application.platform;
        needsHalfPixelOffset = platform == 2 || platform == 5 || platform == 7;
        if (uiCamera == null)
            uiCamera = UIToolkitUtil.FindCameraLayerMask(gameObject.layer);
    }

    void Update()
    {
        if (uiCamera == null)
            return;
        Rect r = uiCamera.pixelRect;
        float cx = (r.x + (r.x + r.width)) * 0.5f;
        float cy = (r.y + (r.y + r.height)) * 0.5f;
        Vector3 p = new Vector3(cx, cy, depthOffset);
        if (side != Side.Center)
        {
            if (side == Side.TopRight || side == Side.Right || side == Side.BottomRight)
                p.x = r.x + r.width;
            else if (side == Side.Top || side == Side.Bottom)
                p.x = cx;
            else
                p.x = r.x;
            if (side == Side.TopLeft || side == Side.Top || side == Side.TopRight)
                p.y = r.y + r.height;
            else if (side == Side.Left || side == Side.Right)
                p.y = cy;
            else
                p.y = r.y;
        }
        p.x += relativeOffset.x * r.width;
        p.y += relativeOffset.y * r.height;
        if (uiCamera.orthographic)
        {
            p.x = Mathf.Round(p.x);
            p.y = Mathf.Round(p.y);
            if (halfPixelOffset && needsHalfPixelOffset)
            {
                p.x -= 0.5f;
                p.y += 0.5f;
            }
        }
        p = uiCamera.ScreenToWorldPoint(p);
        if (p != cachedTransform.position)
            cachedTransform.position = p;
    }
}
