// Put on any collider inside a scroll panel's content: forwards its press, drag and wheel to
// the panel (its own setting, an older target's object, or the nearest one above).
using VeltaEngine;

public class UIScrollPanelHandle : MonoBehaviour
{
    public UIScrollPanel scrollPanel;
    public Component legacyTarget;

    void Awake()
    {
        if (legacyTarget == null)
            return;
        if (scrollPanel == null)
        {
            scrollPanel = legacyTarget.GetComponent<UIScrollPanel>();
            if (scrollPanel == null)
                scrollPanel = legacyTarget.gameObject.AddComponent<UIScrollPanel>();
        }
        legacyTarget = null;
    }

    void Start()
    {
        if (scrollPanel == null)
            scrollPanel = UIToolkitUtil.FindInParents<UIScrollPanel>(gameObject);
    }

    bool Forwards { get { return enabled && gameObject.active && scrollPanel != null; } }

    void OnPress(bool isPressed)
    {
        if (Forwards)
            scrollPanel.Press(isPressed);
    }

    void OnDrag(Vector2 delta)
    {
        if (Forwards)
            scrollPanel.Drag(delta);
    }

    void OnScroll(float delta)
    {
        if (Forwards)
            scrollPanel.Scroll(delta);
    }
}
