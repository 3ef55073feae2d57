// Tints the own widget by a colour name, such as the text a drop-down list reports.
using System.Collections.Generic;
using VeltaEngine;

public class ColorValueHolder : MonoBehaviour
{
    static Dictionary<string, Color> mColors;

    UIWidget mWidget;

    public void SetColorByName(string colorName)
    {
        if (mWidget == null)
            mWidget = GetComponent<UIWidget>();
        if (colorName == null || mWidget == null)
            return;
        if (mColors == null)
        {
            Color[] values = {
                Color.white, Color.red, Color.green, new Color(0f, 0f, 1f, 1f), new Color(1f, 0.92156863f, 0.015686275f, 1f),
                new Color(0f, 1f, 1f, 1f), new Color(1f, 0f, 1f, 1f),
            };
            mColors = new Dictionary<string, Color>();
            for (int i = 0; i < values.Length; ++i)
                mColors[GameLiterals.colorNames[i]] = values[i];
        }
        Color c;
        if (mColors.TryGetValue(colorName, out c))
            mWidget.color = c;
    }
}
