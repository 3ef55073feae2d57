// Fades a colour: the widget's, the renderer material's and the light's, each that exists. A
// light burns only while its colour is more than black.
using VeltaEngine;

public class UIColorTween : UITweenBase
{
    public Color from = Color.white;
    public Color to = Color.white;

    UIWidget widget;
    Material material;
    Light lightSource;

    void Awake()
    {
        widget = GetComponent<UIWidget>();
        Renderer ren = GetComponent<Renderer>();
        if (ren != null)
            material = ren.material;
        lightSource = GetComponent<Light>();
    }

    public Color color
    {
        get
        {
            if (widget != null)
                return widget.color;
            if (lightSource != null)
                return lightSource.color;
            if (material != null)
                return material.color;
            return Color.black;
        }
        set
        {
            if (widget != null)
                widget.color = value;
            if (material != null)
                material.color = value;
            if (lightSource != null)
            {
                lightSource.color = value;
                lightSource.enabled = value.r + value.g + value.b > 0.01f;
            }
        }
    }

    protected override void OnUpdate(float t) { color = from * (1f - t) + to * t; }

    public static UIColorTween Begin(GameObject go, float duration, Color target)
    {
        UIColorTween tween = UITweenBase.Begin<UIColorTween>(go, duration);
        tween.from = tween.color;
        tween.to = target;
        tween.FinishAtOnce();
        return tween;
    }
}
