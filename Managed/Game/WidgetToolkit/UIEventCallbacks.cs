// The listeners' signatures: the object that received the event first, then its argument.
using VeltaEngine;

public delegate void UIVoidHandler(GameObject go);
public delegate void UIBoolHandler(GameObject go, bool state);
public delegate void UIFloatHandler(GameObject go, float delta);
public delegate void UIVectorHandler(GameObject go, Vector2 delta);
public delegate void UIObjectHandler(GameObject go, GameObject other);
public delegate void UIStringHandler(GameObject go, string text);

// Turns the interface messages an object receives into delegate calls, so that code can listen
// to an object's events without a component of its own. `parameter` is a free value listeners
// keep with their subscriptions.
public class UIEventCallbacks : MonoBehaviour
{
    public object parameter;

    public UIVoidHandler onSubmit;
    public UIVoidHandler onClick;
    public UIVoidHandler onDoubleClick;
    public UIBoolHandler onHover;
    public UIBoolHandler onPress;
    public UIBoolHandler onSelect;
    public UIFloatHandler onScroll;
    public UIVectorHandler onDrag;
    public UIObjectHandler onDrop;
    public UIStringHandler onInput;

    void OnSubmit() { if (onSubmit != null) onSubmit(gameObject); }
    void OnClick() { if (onClick != null) onClick(gameObject); }
    void OnDoubleClick() { if (onDoubleClick != null) onDoubleClick(gameObject); }
    void OnHover(bool isOver) { if (onHover != null) onHover(gameObject, isOver); }
    void OnPress(bool isPressed) { if (onPress != null) onPress(gameObject, isPressed); }
    void OnSelect(bool selected) { if (onSelect != null) onSelect(gameObject, selected); }
    void OnScroll(float delta) { if (onScroll != null) onScroll(gameObject, delta); }
    void OnDrag(Vector2 delta) { if (onDrag != null) onDrag(gameObject, delta); }
    void OnDrop(GameObject go) { if (onDrop != null) onDrop(gameObject, go); }
    void OnInput(string text) { if (onInput != null) onInput(gameObject, text); }

    // The object's callbacks, added when it has none.
    public static UIEventCallbacks Get(GameObject go)
    {
        UIEventCallbacks callbacks = go.GetComponent<UIEventCallbacks>();
        if (callbacks == null)
            callbacks = go.AddComponent<UIEventCallbacks>();
        return callbacks;
    }

    public static void Add(GameObject go) { Get(go); }
}
