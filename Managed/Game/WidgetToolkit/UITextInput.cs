// An editable text field over a text label: active while it is the interface camera's selected
// object. On the touch platforms the on-screen keyboard is opened on selection and polled every
// frame; elsewhere typed text arrives as OnInput messages. Enter or the keyboard's done submits
// the text by a named message and ends the selection.
using VeltaEngine;

public class UITextInput : MonoBehaviour
{
    // Returns the character to append, or 0 to reject it.
    public delegate char Validator(string currentText, char nextChar);

    // The field whose submit message is being sent; none at all other times.
    public static UITextInput current;

    const int kTouchPlatformA = 8;
    const int kTouchPlatformB = 11;
    const char kBackspace = (char)8;
    const char kReturn = (char)13;
    const char kLineFeed = (char)10;
    const char kFirstPrintable = (char)32;

    public UITextWidget label;
    public string caret = ToolkitLiterals.kTextInputCaret;
    public Validator validator;
    public GameObject eventReceiver;
    public string submitMessage = ToolkitLiterals.kTextInputSubmitMessage;
    public string defaultText = "";
    public TouchScreenKeyboard keyboard;
    public int maxChars = 0;
    public int keyboardType = 0;
    public bool isPassword = false;
    public Color activeColor = Color.white;
    public Color defaultColor = Color.white;

    protected string mText = "";

    public string text
    {
        get { return mText; }
        set
        {
            mText = value;
            if (label == null)
                return;
            string shown = string.IsNullOrEmpty(value) ? defaultText : value;
            bool isSelected = selected;
            label.encoding = false;
            label.text = isSelected ? shown + caret : shown;
            label.showLastPasswordChar = isSelected;
            label.color = isSelected || shown != defaultText ? activeColor : defaultColor;
        }
    }

    public bool selected
    {
        get { return UICamera.selectedObject == gameObject; }
        set
        {
            if (value)
                UICamera.selectedObject = gameObject;
            else if (UICamera.selectedObject == gameObject)
                UICamera.selectedObject = null;
        }
    }

    static bool IsTouchPlatform()
    {
        int platform = Application.platform;
        return platform == kTouchPlatformA || platform == kTouchPlatformB;
    }

    public void Init()
    {
        if (label == null)
            label = GetComponentInChildren<UITextWidget>();
        if (label != null)
        {
            defaultText = label.text;
            defaultColor = label.color;
            label.encoding = false;
        }
    }

    protected virtual void Start() { Init(); }

    void OnEnable()
    {
        if (UICamera.IsHighlighted(gameObject))
            OnSelect(true);
    }

    void OnDisable()
    {
        if (UICamera.IsHighlighted(gameObject))
            OnSelect(false);
    }

    void OnSelect(bool isSelected)
    {
        if (label == null || !enabled || !gameObject.active)
            return;
        if (isSelected)
        {
            mText = label.text == defaultText ? "" : label.text;
            label.color = activeColor;
            if (isPassword)
                label.password = true;
            if (IsTouchPlatform())
            {
                keyboard = TouchScreenKeyboard.Open(mText, (TouchScreenKeyboardType)keyboardType);
            }
            else
            {
                Input.imeCompositionMode = IMECompositionMode.On;
                Transform t = label.cachedTransform;
                Vector3 offset = label.pivotOffset;
                offset.y += label.relativeSize.y;
                offset = t.TransformPoint(offset);
                if (UICamera.currentCamera != null)
                {
                    Vector3 screen = UICamera.currentCamera.WorldToScreenPoint(offset);
                    Input.compositionCursorPos = new Vector2(screen.x, screen.y);
                }
            }
            UpdateLabel();
        }
        else
        {
            if (keyboard != null)
                keyboard.active = false;
            if (string.IsNullOrEmpty(mText))
            {
                label.text = defaultText;
                label.color = defaultColor;
                if (isPassword)
                    label.password = false;
            }
            else
            {
                label.text = mText;
            }
            label.showLastPasswordChar = false;
            Input.imeCompositionMode = IMECompositionMode.Off;
        }
    }

    void OnInput(string input)
    {
        if (!selected || !enabled || !gameObject.active || IsTouchPlatform() || input == null)
            return;
        foreach (char c in input)
        {
            if (c == kBackspace)
            {
                if (mText.Length > 0)
                {
                    mText = mText.Substring(0, mText.Length - 1);
                    SendMessage(ToolkitLiterals.kTextInputChangedMessage, this, SendMessageOptions.DontRequireReceiver);
                }
            }
            else if (c == kReturn || c == kLineFeed)
            {
                Submit();
                return;
            }
            else if (c >= kFirstPrintable)
            {
                char accepted = validator != null ? validator(mText, c) : c;
                if (accepted != 0)
                {
                    mText += accepted;
                    SendMessage(ToolkitLiterals.kTextInputChangedMessage, this, SendMessageOptions.DontRequireReceiver);
                }
            }
        }
        UpdateLabel();
    }

    void Update()
    {
        if (keyboard == null)
            return;
        string typed = keyboard.text;
        if (mText != typed)
        {
            mText = "";
            foreach (char c in typed)
            {
                char accepted = validator != null ? validator(mText, c) : c;
                if (accepted != 0)
                    mText += accepted;
            }
            if (mText != typed)
                keyboard.text = mText;
            UpdateLabel();
        }
        if (keyboard.done)
        {
            keyboard = null;
            Submit();
        }
    }

    void Submit()
    {
        current = this;
        if (eventReceiver == null)
            eventReceiver = gameObject;
        if (!string.IsNullOrEmpty(submitMessage))
            eventReceiver.SendMessage(submitMessage, SendMessageOptions.DontRequireReceiver);
        current = null;
        selected = false;
    }

    public void UpdateLabel()
    {
        if (maxChars > 0 && mText.Length > maxChars)
            mText = mText.Substring(0, maxChars);
        if (label == null || label.font == null)
            return;
        bool isSelected = selected;
        string shown = isSelected ? mText + (Input.compositionString ?? "") + caret : mText;
        label.encoding = false;
        shown = label.font.WrapText(shown, label.lineWidth / label.cachedTransform.localScale.x, 0, false, UIBitmapFont.SymbolStyle.None);
        if (label.maxLineCount == 1)
        {
            string[] lines = shown.Split(kLineFeed);
            shown = lines[lines.Length - 1];
        }
        label.text = shown;
        label.showLastPasswordChar = isSelected;
    }
}
