// Tints a widget by the slider on the same object, blending along a list of colours (by default
// red, yellow and green from 0 to 1); the widget keeps its own alpha.
using VeltaEngine;

public class UIValueColorBlend : MonoBehaviour
{
    public UIWidget widget;
    public Color[] colors = new Color[] { Color.red, new Color(1f, 0.92156863f, 0.015686275f, 1f), Color.green };

    UIValueSlider slider;

    void Start()
    {
        slider = GetComponent<UIValueSlider>();
        Update();
    }

    void Update()
    {
        if (widget == null || slider == null || colors == null || colors.Length == 0)
            return;
        int count = colors.Length;
        float f = slider.sliderValue * (count - 1);
        int i = Mathf.FloorToInt(f);
        Color c = colors[0];
        if (i >= 0)
        {
            if (i + 1 < count)
            {
                float t = f - i;
                c = colors[i] * (1f - t) + colors[i + 1] * t;
            }
            else
                c = i < count ? colors[i] : colors[count - 1];
        }
        c.a = widget.alpha;
        widget.color = c;
    }
}
