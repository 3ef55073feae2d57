// A button that opens a pop-up list of options built on the fly from widgets: a nine-slice
// background, a highlight bar and one label per option. Hovering, pressing or the arrow keys
// move the highlight, pressing an option selects it; the selection shows in an optional label
// and goes to a receiver by a named message. The pop-up goes when the list loses the selection.
using System.Collections.Generic;
using VeltaEngine;

public class UIDropDownList : MonoBehaviour
{
    public enum Placement
    {
        Auto = 0,
        Above = 1,
        Below = 2,
    }

    const float kAnimationDuration = 0.15f;
    const float kHighlightDuration = 0.1f;

    public UITextureAtlas atlas;
    public UIBitmapFont font;
    public UITextWidget selectionLabel;
    public string backgroundSpriteName = "";
    public string highlightSpriteName = "";
    public List<string> options = new List<string>();
    public GameObject receiver;
    public string messageName = ToolkitLiterals.kDropDownMessage;
    public Placement placement = Placement.Auto;
    public Vector2 optionSpacing = new Vector2(4f, 4f);
    public float optionTextScale = 1f;
    public Color optionTextColor = Color.white;
    public Color backgroundColor = Color.white;
    public Color highlightColor = new Color(0.5960785f, 1f, 0.2f, 1f);
    public bool animateOpen = true;
    public bool localizeOptions = false;

    string selectedOption;
    UIWidgetPanel panel;
    GameObject popupRoot;
    UIAtlasSprite popupBackground;
    UIAtlasSprite popupHighlight;
    UITextWidget highlightedLabel;
    List<UITextWidget> optionLabels = new List<UITextWidget>();
    float backgroundTopBorder;

    public bool isOpen { get { return popupRoot != null; } }

    public string selection
    {
        get { return selectedOption; }
        set
        {
            if (selectedOption == value)
                return;
            selectedOption = value;
            if (selectionLabel != null)
                selectionLabel.text = Translate(value);
            if (receiver != null && !string.IsNullOrEmpty(messageName) && Application.isPlaying)
                receiver.SendMessage(messageName, selectedOption, SendMessageOptions.DontRequireReceiver);
        }
    }

    // Arrow keys are the list's own only while no enabled key navigation sits on its object.
    public bool handleEvents
    {
        get
        {
            UIKeySelect keys = GetComponent<UIKeySelect>();
            return keys == null || !keys.enabled;
        }
        set
        {
            UIKeySelect keys = GetComponent<UIKeySelect>();
            if (keys != null)
                keys.enabled = !value;
        }
    }

    string Translate(string text)
    {
        if (!localizeOptions || text == null)
            return text;
        UILocalization loc = UILocalization.GetInstance();
        return loc != null ? loc.Get(text) : text;
    }

    void Start()
    {
        if (string.IsNullOrEmpty(selectedOption))
        {
            if (options.Count > 0)
                selection = options[0];
            return;
        }
        // Set again so that the label shows it and the receiver hears it once at start.
        string kept = selectedOption;
        selectedOption = null;
        selection = kept;
    }

    void OnLanguageChanged(UILocalization loc)
    {
        if (localizeOptions && selectionLabel != null && loc != null)
            selectionLabel.text = loc.Get(selectedOption);
    }

    void Highlight(UITextWidget label, bool instant)
    {
        if (popupHighlight == null || label == null)
            return;
        UITweenBase sliding = label.GetComponent<UITweenBase>();
        if (sliding != null && sliding.enabled)
            return;
        highlightedLabel = label;
        Vector2 border = HighlightBorder();
        Vector3 target = label.cachedTransform.localPosition + new Vector3(-border.x, border.y, 0f);
        if (instant || !animateOpen)
            popupHighlight.cachedTransform.localPosition = target;
        else
            UIPositionTween.Begin(popupHighlight.gameObject, kHighlightDuration, target).method = UITweenMethod.EaseOut;
    }

    // The highlight sprite's left and top border in atlas units.
    Vector2 HighlightBorder()
    {
        UIAtlasSpriteInfo info = popupHighlight != null ? popupHighlight.sprite : null;
        if (info == null)
            return Vector2.zero;
        return new Vector2(info.inner.xMin - info.outer.xMin, info.inner.yMin - info.outer.yMin);
    }

    void OnItemHover(GameObject go, bool isOver)
    {
        if (isOver)
            Highlight(go.GetComponent<UITextWidget>(), false);
    }

    void OnItemPress(GameObject go, bool isPressed)
    {
        if (isPressed)
            Select(go.GetComponent<UITextWidget>(), true);
    }

    void Select(UITextWidget label, bool instant)
    {
        Highlight(label, instant);
        UIEventCallbacks callbacks = label != null ? label.GetComponent<UIEventCallbacks>() : null;
        selection = callbacks != null ? callbacks.parameter as string : null;
        foreach (UIButtonSound sound in GetComponents<UIButtonSound>())
            if (sound.trigger == UIMessageTrigger.Click)
                UIToolkitUtil.PlaySound(sound.clip, sound.volume, 1f);
    }

    void OnKey(KeyCode key)
    {
        if (!enabled || !gameObject.active || !handleEvents)
            return;
        int index = highlightedLabel != null ? optionLabels.IndexOf(highlightedLabel) : -1;
        if (key == KeyCode.UpArrow)
        {
            if (index > 0)
                Select(optionLabels[index - 1], false);
        }
        else if (key == KeyCode.DownArrow)
        {
            if (index + 1 < optionLabels.Count)
                Select(optionLabels[index + 1], false);
        }
        else if (key == KeyCode.Escape)
            OnSelect(false);
    }

    void OnSelect(bool isSelected)
    {
        if (isSelected || popupRoot == null)
            return;
        optionLabels.Clear();
        handleEvents = false;
        if (animateOpen)
        {
            foreach (UIWidget w in popupRoot.GetComponentsInChildren<UIWidget>())
            {
                Color c = w.color;
                c.a = 0f;
                UIColorTween.Begin(w.gameObject, kAnimationDuration, c).method = UITweenMethod.EaseOut;
            }
            foreach (Collider col in popupRoot.GetComponentsInChildren<Collider>())
                col.enabled = false;
            UpdateManager.AddDestroy(popupRoot, kAnimationDuration);
        }
        else
            UIToolkitUtil.Destroy(popupRoot);
        popupBackground = null;
        popupHighlight = null;
        popupRoot = null;
    }

    void OnClick()
    {
        if (popupRoot == null && atlas != null && font != null && options.Count > 1)
            Open();
        else
            OnSelect(false);
    }

    void Open()
    {
        optionLabels.Clear();
        handleEvents = true;
        if (panel == null)
            panel = UIWidgetPanel.Find(transform, true);
        Transform own = transform;
        Bounds bounds = UIGeometryMath.CalculateRelativeWidgetBounds(own.parent, own);

        popupRoot = new GameObject(ToolkitLiterals.kDropDownPopupObject);
        popupRoot.layer = gameObject.layer;
        Transform root = popupRoot.transform;
        root.parent = own.parent;
        root.localPosition = bounds.min;
        root.localRotation = Quaternion.identity;
        root.localScale = Vector3.one;

        popupBackground = UIToolkitUtil.AddSprite(popupRoot, atlas, backgroundSpriteName);
        popupBackground.pivot = UIWidgetPivot.TopLeft;
        popupBackground.depth = UIToolkitUtil.CalculateNextDepth(panel.gameObject);
        popupBackground.color = backgroundColor;
        Vector4 border = popupBackground.border;
        backgroundTopBorder = border.y;
        popupBackground.cachedTransform.localPosition = new Vector3(0f, border.y, 0f);

        popupHighlight = UIToolkitUtil.AddSprite(popupRoot, atlas, highlightSpriteName);
        popupHighlight.pivot = UIWidgetPivot.TopLeft;
        popupHighlight.color = highlightColor;
        Vector2 hl = HighlightBorder();

        float rowHeight = font.size * optionTextScale;
        float x = 0f;
        float y = -optionSpacing.y;
        foreach (string option in options)
        {
            UITextWidget label = UIToolkitUtil.AddWidget<UITextWidget>(popupRoot);
            label.pivot = UIWidgetPivot.TopLeft;
            label.font = font;
            label.text = Translate(option);
            label.color = optionTextColor;
            label.cachedTransform.localPosition = new Vector3(border.x, y, 0f);
            label.MakePixelPerfect();
            if (optionTextScale != 1f)
                label.cachedTransform.localScale = label.cachedTransform.localScale * optionTextScale;
            y -= rowHeight;
            y -= optionSpacing.y;
            x = Mathf.Max(x, label.relativeSize.x * rowHeight);

            UIEventCallbacks callbacks = UIEventCallbacks.Get(label.gameObject);
            callbacks.onHover = OnItemHover;
            callbacks.onPress = OnItemPress;
            callbacks.parameter = option;
            if (option == selectedOption)
                Highlight(label, true);
            optionLabels.Add(label);
        }

        // Never narrower than the button.
        x = Mathf.Max(x, bounds.size.x - border.x * 2f);
        foreach (UITextWidget label in optionLabels)
        {
            BoxCollider col = UIToolkitUtil.AddWidgetCollider(label.gameObject);
            col.center = new Vector3(x * 0.5f / rowHeight, -0.5f, col.center.z);
            col.size = new Vector3(x / rowHeight, (rowHeight + optionSpacing.y) / rowHeight, 1f);
            // The fitted collider began without depth, which the physics refused; switched off
            // and on it is built again with the row's depth, so the option can be hit.
            col.enabled = false;
            col.enabled = true;
        }

        x += border.x * 2f;
        y -= border.y;
        popupBackground.cachedTransform.localScale = new Vector3(x, border.y - y, 1f);
        popupHighlight.cachedTransform.localScale = new Vector3(x - border.x * 2f + hl.x * 2f, rowHeight + hl.y * 2f, 1f);

        bool above = placement == Placement.Above;
        if (placement == Placement.Auto)
        {
            UICamera cam = UICamera.FindCameraForLayer(gameObject.layer);
            if (cam != null && cam.cachedCamera != null)
                above = cam.cachedCamera.WorldToViewportPoint(own.position).y < 0.5f;
        }

        if (animateOpen)
        {
            float bottom = y + rowHeight;
            Animate(popupHighlight, above, bottom);
            foreach (UITextWidget label in optionLabels)
                Animate(label, above, bottom);
            AnimateColor(popupBackground);
            AnimateScale(popupBackground, above, bottom);
        }

        if (above)
            root.localPosition = new Vector3(bounds.min.x, bounds.max.y - y - border.y, bounds.min.z);
    }

    void AnimateColor(UIWidget widget)
    {
        Color c = widget.color;
        widget.alpha = 0f;
        UIColorTween.Begin(widget.gameObject, kAnimationDuration, c).method = UITweenMethod.EaseOut;
    }

    void AnimatePosition(UIWidget widget, bool above, float bottom)
    {
        Vector3 target = widget.cachedTransform.localPosition;
        Vector3 start = above ? new Vector3(target.x, bottom, target.z) : new Vector3(target.x, 0f, target.z);
        widget.cachedTransform.localPosition = start;
        UIPositionTween.Begin(widget.gameObject, kAnimationDuration, target).method = UITweenMethod.EaseOut;
    }

    void Animate(UIWidget widget, bool above, float bottom)
    {
        AnimateColor(widget);
        AnimatePosition(widget, above, bottom);
    }

    void AnimateScale(UIWidget widget, bool above, float bottom)
    {
        Transform t = widget.cachedTransform;
        float minHeight = font.size * optionTextScale + backgroundTopBorder * 2f;
        Vector3 target = t.localScale;
        t.localScale = new Vector3(target.x, minHeight, target.z);
        UIScaleTween.Begin(widget.gameObject, kAnimationDuration, target).method = UITweenMethod.EaseOut;
        if (above)
        {
            Vector3 p = t.localPosition;
            t.localPosition = new Vector3(p.x, p.y - target.y + minHeight, p.z);
            UIPositionTween.Begin(widget.gameObject, kAnimationDuration, p).method = UITweenMethod.EaseOut;
        }
    }
}
