// The GUI's text fields, text areas and password fields.
namespace VeltaEngine
{
    // Text fields, text areas and password fields. Text is not typed into the field: a touch opens
    // the on-screen keyboard, and while it is open the field shows and returns its text.
    public static partial class GUI
    {
        // The text control that opened the on-screen keyboard last.
        internal static int touchKeyboardControl = -1;

        public static string TextField(Rect position, string text, GUIStyle style) { return TextField(position, text, -1, style); }

        public static string TextField(Rect position, string text, int maxLength, GUIStyle style)
        {
            ControlContent content = ControlContent.SharedText(text);
            int id = GUIUtility.NextControlID(0, FocusKind.Keyboard, position);
            DoTextField(position, id, content, false, maxLength, style);
            return content.text;
        }

        public static string TextField(Rect position, ControlContent content, int maxLength, GUIStyle style)
        {
            ControlContent shared = ControlContent.SharedTextImage(content.text, content.image);
            int id = GUIUtility.NextControlID(0, FocusKind.Keyboard, position);
            DoTextField(position, id, shared, false, maxLength, style);
            return shared.text;
        }

        public static string TextArea(Rect position, string text, GUIStyle style) { return TextArea(position, text, -1, style); }

        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style)
        {
            ControlContent content = ControlContent.SharedText(text);
            int id = GUIUtility.NextControlID(0, FocusKind.Keyboard, position);
            DoTextField(position, id, content, true, maxLength, style);
            return content.text;
        }

        public static string PasswordField(Rect position, string password, ushort maskChar, GUIStyle style) { return PasswordField(position, password, maskChar, -1, style); }

        // Shows only mask characters; the new password is returned in the pass in which the
        // keyboard finished, the old one before. An earlier GUI.changed stays set.
        public static string PasswordField(Rect position, string password, ushort maskChar, int maxLength, GUIStyle style)
        {
            string shown = PasswordTextToShow(password, maskChar);
            ControlContent content = ControlContent.SharedText(shown);
            bool oldChanged = changed;
            changed = false;
            int id = GUIUtility.NextControlID(FocusKind.Keyboard);
            DoTextField(position, id, content, false, maxLength, style, password, (char)maskChar);
            string result = changed ? content.text : password;
            changed |= oldChanged;
            return result;
        }

        // The mask for the events that draw or open the keyboard, the password for the others.
        internal static string PasswordTextToShow(string password, ushort maskChar)
        {
            EventType type = Event.current.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return "".PadRight(password.Length, (char)maskChar);
            return password;
        }

        internal static void DoTextField(Rect position, int id, ControlContent content, bool multiline, int maxLength, GUIStyle style)
        {
            DoTextField(position, id, content, multiline, maxLength, style, null, '\0');
        }

        // The core of the text controls. secureText is the real password of a password field,
        // null otherwise; a password field's text is drawn masked, whatever the keyboard holds.
        internal static void DoTextField(Rect position, int id, ControlContent content, bool multiline, int maxLength, GUIStyle style, string secureText,
                                         char maskChar)
        {
            if (maxLength >= 0 && content.text != null && content.text.Length > maxLength)
                content.text = content.text.Substring(0, maxLength);
            GUIUtility.RequireInsideGUI();
            TextFieldEditor editor = (TextFieldEditor)GUIUtility.GetControlState(typeof(TextFieldEditor), id);
            editor.content.text = content.text;
            editor.SaveBackup();
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.isPasswordField = secureText != null;
            editor.ClampPos();
            Event evt = Event.current;
            switch (evt.type)
            {
                case EventType.MouseDown:
                    if (!position.Contains(evt.mousePosition))
                        break;
                    GUIUtility.captureControl = id;
                    if (touchKeyboardControl != -1 && touchKeyboardControl != id)
                    {
                        // Only an editor lets its keyboard go: the ID may belong to another kind of
                        // control by now, whose state must stay.
                        TextFieldEditor previous = (TextFieldEditor)GUIUtility.FindControlState(typeof(TextFieldEditor), touchKeyboardControl);
                        if (previous != null)
                            previous.keyboard = null;
                    }
                    touchKeyboardControl = id;
                    if (GUIUtility.keyboardControl != id)
                        GUIUtility.keyboardControl = id;
                    editor.keyboard = TouchScreenKeyboard.Open(secureText ?? content.text, TouchScreenKeyboardType.Default, true, multiline, secureText != null);
                    evt.Use();
                    break;
                case EventType.Repaint:
                {
                    bool fromKeyboard = false;
                    if (editor.keyboard != null)
                    {
                        string typed = editor.keyboard.text;
                        if (maxLength >= 0 && typed != null && typed.Length > maxLength)
                            typed = typed.Substring(0, maxLength);
                        content.text = typed;
                        fromKeyboard = true;
                        if (editor.keyboard.done)
                        {
                            editor.keyboard = null;
                            changed = true;
                        }
                    }
                    if (secureText != null && fromKeyboard)
                    {
                        // The caller gets the typed password; only its mask is drawn.
                        string typed = content.text;
                        content.text = "".PadRight(typed != null ? typed.Length : 0, maskChar);
                        style.Draw(position, content, id, false);
                        content.text = typed;
                    }
                    else
                        style.Draw(position, content, id, false);
                    break;
                }
            }
        }
    }
}
