// Shows another sprite while the control is hovered or pressed; a release always returns to
// the normal sprite.
using VeltaEngine;

public class UIButtonSpriteSwap : MonoBehaviour
{
    public UIAtlasSprite target;
    public string normalSprite;
    public string hoverSprite;
    public string pressedSprite;

    void Start()
    {
        if (target == null)
            target = GetComponentInChildren<UIAtlasSprite>();
    }

    void OnHover(bool isOver)
    {
        if (!enabled || target == null)
            return;
        target.spriteName = isOver ? hoverSprite : normalSprite;
        target.MakePixelPerfect();
    }

    void OnPress(bool isPressed)
    {
        if (!enabled || target == null)
            return;
        target.spriteName = isPressed ? pressedSprite : normalSprite;
        target.MakePixelPerfect();
    }
}
