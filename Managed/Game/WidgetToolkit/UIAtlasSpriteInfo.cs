// One named picture of an atlas: its whole rectangle, the part inside its border, and the empty
// margins it occupies around the picture (fractions of the outer size). Rectangles are in the
// atlas's coordinate mode.
using System;
using VeltaEngine;

[Serializable]
public class UIAtlasSpriteInfo
{
    public string name = ToolkitLiterals.kDefaultSpriteName;
    public Rect outer = new Rect(0f, 0f, 1f, 1f);
    public Rect inner = new Rect(0f, 0f, 1f, 1f);
    public float paddingLeft = 0f;
    public float paddingRight = 0f;
    public float paddingTop = 0f;
    public float paddingBottom = 0f;

    public bool hasPadding { get { return paddingLeft != 0f || paddingRight != 0f || paddingTop != 0f || paddingBottom != 0f; } }
}
