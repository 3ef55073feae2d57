// Keyboard navigation: the arrow keys and Tab select a neighbouring control.
using VeltaEngine;

public class UIKeySelect : MonoBehaviour
{
    public Transform selectOnClick;
    public Transform selectOnUp;
    public Transform selectOnDown;
    public Transform selectOnLeft;
    public Transform selectOnRight;
    public bool startsSelected = false;

    void Start()
    {
        if (!startsSelected)
            return;
        GameObject selected = UICamera.selectedObject;
        if (selected == null || !selected.active)
            UICamera.selectedObject = gameObject;
    }

    void OnClick()
    {
        if (enabled && selectOnClick != null)
            UICamera.selectedObject = selectOnClick.gameObject;
    }

    void OnKey(KeyCode key)
    {
        if (!enabled || !gameObject.active)
            return;
        Transform next = null;
        switch (key)
        {
            case KeyCode.UpArrow: next = selectOnUp; break;
            case KeyCode.DownArrow: next = selectOnDown; break;
            case KeyCode.RightArrow: next = selectOnRight; break;
            case KeyCode.LeftArrow: next = selectOnLeft; break;
            case KeyCode.Tab:
                if (Input.GetKey(KeyCode.LeftShift) || Input.GetKey(KeyCode.RightShift))
                    next = First(selectOnLeft, selectOnUp, selectOnDown, selectOnRight);
                else
                    next = First(selectOnRight, selectOnDown, selectOnUp, selectOnLeft);
                break;
        }
        if (next != null)
            UICamera.selectedObject = next.gameObject;
    }

    static Transform First(Transform a, Transform b, Transform c, Transform d)
    {
        if (a != null)
            return a;
        if (b != null)
            return b;
        return c != null ? c : d;
    }
}
