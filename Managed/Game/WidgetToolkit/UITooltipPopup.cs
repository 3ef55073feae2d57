// The interface's one tooltip: a text and a background that appear near the pointer with a fade,
// a small slide and a zoom, the background sized to the text. Any script shows or hides the last
// one woken through ShowText. The fade runs on scaled game time.
using VeltaEngine;

public class UITooltipPopup : MonoBehaviour
{
    // Closer than this to its target the fade ends on it exactly.
    const float kFadeEnd = 0.001f;

    public static UITooltipPopup instance;

    public Camera uiCamera;
    public UITextWidget textLabel;
    public UIAtlasSprite background;
    public float appearSpeed = 10f;
    public bool scalingTransitions = true;

    public Transform cachedTransform;
    public UIWidget[] widgets;
    public float targetAlpha = 0f;
    public float currentAlpha = 0f;
    public Vector3 restPosition;
    public Vector3 backgroundSize;

    void Awake() { instance = this; }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        cachedTransform = transform;
        widgets = GetComponentsInChildren<UIWidget>();
        restPosition = cachedTransform.localPosition;
        backgroundSize = cachedTransform.localScale;
        // Partners left empty are the first text and sprite below the tooltip.
        if (textLabel == null)
            textLabel = GetComponentInChildren<UITextWidget>();
        if (background == null)
            background = GetComponentInChildren<UIAtlasSprite>();
        if (uiCamera == null)
            uiCamera = UIToolkitUtil.FindCameraLayerMask(gameObject.layer);
        SetAlpha(0f);
    }

    void Update()
    {
        if (currentAlpha == targetAlpha)
            return;
        currentAlpha = Mathf.Lerp(currentAlpha, targetAlpha, Time.deltaTime * appearSpeed);
        if (Mathf.Abs(currentAlpha - targetAlpha) < kFadeEnd)
            currentAlpha = targetAlpha;
        SetAlpha(currentAlpha * currentAlpha);
        if (scalingTransitions)
        {
            Vector3 offset = backgroundSize * 0.25f;
            offset.y = -offset.y;
            cachedTransform.localPosition = Vector3.Lerp(restPosition - offset, restPosition, currentAlpha);
            cachedTransform.localScale = Vector3.one * (1.5f - currentAlpha * 0.5f);
        }
    }

    public void SetAlpha(float a)
    {
        if (widgets == null)
            return;
        foreach (UIWidget w in widgets)
        {
            if (w == null)
                continue;
            Color c = w.color;
            c.a = a;
            w.color = c;
        }
    }

    public void SetText(string value)
    {
        if (textLabel == null || string.IsNullOrEmpty(value))
        {
            targetAlpha = 0f;
            return;
        }
        targetAlpha = 1f;
        textLabel.text = value;
        restPosition = Input.mousePosition;
        if (background != null)
        {
            Transform text = textLabel.cachedTransform;
            Vector3 o = text.localPosition;
            Vector3 t = text.localScale;
            Vector2 size = textLabel.relativeSize;
            backgroundSize = new Vector3(size.x * t.x, size.y * t.y, 1f);
            Vector4 b = background.border;
            backgroundSize.x += (b.x + b.z) + (o.x - b.x) * 2f;
            backgroundSize.y += (b.y + b.w) + (-o.y - b.y) * 2f;
            backgroundSize.z = 1f;
            background.cachedTransform.localScale = backgroundSize;
        }
        float width = Screen.width;
        float height = Screen.height;
        if (uiCamera != null)
        {
            restPosition.x = Mathf.Clamp01(restPosition.x / width);
            restPosition.y = Mathf.Clamp01(restPosition.y / height);
            Transform parent = cachedTransform.parent;
            float activeSize = uiCamera.orthographicSize / (parent != null ? parent.lossyScale.y : 1f);
            float ratio = height * 0.5f / activeSize;
            float maxX = ratio * backgroundSize.x / width;
            float maxY = ratio * backgroundSize.y / height;
            restPosition.x = Mathf.Min(restPosition.x, 1f - maxX);
            restPosition.y = Mathf.Max(restPosition.y, maxY);
            cachedTransform.position = uiCamera.ViewportToWorldPoint(restPosition);
            restPosition = cachedTransform.localPosition;
            restPosition.x = Mathf.Round(restPosition.x);
            restPosition.y = Mathf.Round(restPosition.y);
            cachedTransform.localPosition = restPosition;
        }
        else
        {
            if (restPosition.x + backgroundSize.x > width)
                restPosition.x = width - backgroundSize.x;
            if (restPosition.y - backgroundSize.y < 0f)
                restPosition.y = backgroundSize.y;
            restPosition.x -= width * 0.5f;
            restPosition.y -= height * 0.5f;
        }
    }

    public static void ShowText(string value)
    {
        if (instance != null)
            instance.SetText(value);
    }
}
