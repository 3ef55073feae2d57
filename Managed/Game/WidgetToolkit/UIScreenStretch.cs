// Scales its object to a fraction of a camera's screen rectangle, in the units of the root
// above it when that root has a fixed height.
using VeltaEngine;

public class UIScreenStretch : MonoBehaviour
{
    public enum Style
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Both = 3,
        BasedOnHeight = 4,
    }

    public Camera uiCamera;
    public Transform cachedTransform;
    public UIRootScaler root;
    public Style style = Style.None;
    public Vector2 relativeSize = Vector2.one;

    void Start()
    {
        if (uiCamera == null)
            uiCamera = UIToolkitUtil.FindCameraLayerMask(gameObject.layer);
        root = UIToolkitUtil.FindInParents<UIRootScaler>(gameObject);
    }

    void Update()
    {
        if (uiCamera == null || style == Style.None)
            return;
        if (cachedTransform == null)
            cachedTransform = transform;
        Rect r = uiCamera.pixelRect;
        float w = r.width;
        float h = r.height;
        if (root != null && !root.automatic && h > 1f)
        {
            float f = root.manualHeight / h;
            w *= f;
            h *= f;
        }
        Vector3 current = cachedTransform.localScale;
        Vector3 scale = current;
        if (style == Style.BasedOnHeight)
        {
            scale.x = relativeSize.x * h;
            scale.y = relativeSize.y * h;
        }
        else
        {
            if (style == Style.Horizontal || style == Style.Both)
                scale.x = relativeSize.x * w;
            if (style == Style.Vertical || style == Style.Both)
                scale.y = relativeSize.y * h;
        }
        if (scale != current)
            cachedTransform.localScale = scale;
    }
}
