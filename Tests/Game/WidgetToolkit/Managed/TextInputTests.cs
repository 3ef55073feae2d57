// Records what a text field sends to its own object: "changed TEXT " and "submit TEXT ".
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    public class TextInputRecorder : MonoBehaviour
    {
        public static string journal = "";
        public static string currentAtSubmit = "";
        void OnInputChanged(UITextInput input) { journal += "changed " + input.text + " "; }
        void OnKey(KeyCode key) { journal += "key " + (int)key + " "; }
        void OnSubmit()
        {
            journal += "submit " + GetComponent<UITextInput>().text + " ";
            currentAtSubmit = UITextInput.current != null ? UITextInput.current.name : "none";
        }
    }

    // Gives the test a preference store of its own (removed by the native side afterwards).
    public static class TextInputNative
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void UseFreshPreferences();

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern int KeyboardType(object keyboard);
    }

    // Text fields, validators, text lists and the tooltip in the script runtime. The native side
    // picks the platform code before MakeField (text arrives as OnInput messages off the touch
    // platforms) and runs frames between the tooltip's steps.
    public static class TextInputTests
    {
        const int kLayer = 9;
        static readonly Color kGrey = new Color(0.5f, 0.5f, 0.5f, 1f);
        static readonly Color kGreen = new Color(0.2f, 1f, 0.2f, 1f);
        static List<Object> s_Made = new List<Object>();
        static UITextInput s_Field;
        static UITooltipPopup s_Tooltip;

        static T Keep<T>(T made) where T : Object
        {
            s_Made.Add(made);
            return made;
        }

        public static void Clear()
        {
            UICamera.selectedObject = null;
            foreach (Object made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            s_Field = null;
            s_Tooltip = null;
            TextInputRecorder.journal = "";
            TextInputRecorder.currentAtSubmit = "";
        }

        static string Journal()
        {
            string journal = TextInputRecorder.journal;
            TextInputRecorder.journal = "";
            return journal;
        }

        static UITextWidget MakeLabel(string name, GameObject parent, string text, float scale)
        {
            GameObject go = Keep(new GameObject(name));
            go.layer = kLayer;
            if (parent != null)
                go.transform.parent = parent.transform;
            go.transform.localScale = new Vector3(scale, scale, 1f);
            UITextWidget label = go.AddComponent<UITextWidget>();
            label.font = FontTextTests.MakeFont(name + " Font");
            label.text = text;
            return label;
        }

        // A camera with its interface camera, and a field on its layer whose label shows "Name"
        // in grey; text arrives as OnInput messages.
        public static void MakeField()
        {
            GameObject holder = Keep(new GameObject("Field Camera"));
            Camera camera = holder.AddComponent<Camera>();
            camera.cullingMask = 1 << kLayer;
            holder.AddComponent<UICamera>();
            GameObject go = Keep(new GameObject("Field"));
            go.layer = kLayer;
            UITextWidget label = MakeLabel("Field Label", go, "Name", 20f);
            label.color = kGrey;
            s_Field = go.AddComponent<UITextInput>();
            s_Field.activeColor = kGreen;
            go.AddComponent<TextInputRecorder>();
            s_Field.Init();
        }

        public static void SelectField() { Select(); }
        public static string FieldJournal() { return Journal(); }

        static void Select()
        {
            s_Field.selected = true;
            Check.True(s_Field.selected, "selected");
        }

        static void Type(string text) { s_Field.gameObject.SendMessage("OnInput", text); }

        public static void SevenLettersBeyondFiveCharactersKeepFive()
        {
            s_Field.maxChars = 5;
            Select();
            Check.Equal("", s_Field.text, "starts empty over the default text");
            Check.Equal("|", s_Field.label.text, "only the caret");
            Check.True(s_Field.label.color == kGreen, "active colour");
            Type("abcdefg");
            Check.Equal("changed a changed ab changed abc changed abcd changed abcde changed abcdef changed abcdefg ", Journal(), "seven changes");
            Check.Equal("abcde", s_Field.text, "cut at the label update");
            Check.Equal("abcde|", s_Field.label.text, "shown with the caret");
        }

        public static void EnterSubmitsWhatCameBeforeAndDropsTheRest()
        {
            Select();
            Type("ab\rcd");
            Check.Equal("changed a changed ab submit ab ", Journal(), "submitted before the rest");
            Check.Equal("Field", TextInputRecorder.currentAtSubmit, "current while submitting");
            Check.True(UITextInput.current == null, "current afterwards");
            Check.True(!s_Field.selected, "deselected");
            Check.Equal("ab", s_Field.label.text, "shown without the caret");
            Check.True(s_Field.eventReceiver == s_Field.gameObject, "the own object receives");
            // A line feed submits as well.
            Select();
            Type("x\ny");
            Check.Equal("changed abx submit abx ", Journal(), "line feed");
        }

        public static void BackspacesAndControlCharacters()
        {
            Select();
            Type("\b");
            Check.Equal("", Journal(), "a backspace on an empty text sends nothing");
            Type("a\tb\u0001\u001bc\u007f");
            Check.Equal("changed a changed ab changed abc changed abc\u007f ", Journal(), "control characters below 32 ignored");
            Type("\b\b");
            Check.Equal("changed abc changed ab ", Journal(), "two deletions");
            Check.Equal("ab|", s_Field.label.text, "shown");
        }

        public static void ARejectingValidatorKeepsTheTextEmpty()
        {
            s_Field.validator = (text, ch) => (char)0;
            Select();
            Type("abc");
            Check.Equal("", Journal(), "nothing sent");
            Check.Equal("", s_Field.text, "empty");
            s_Field.validator = (text, ch) => char.ToUpperInvariant(ch);
            Type("ab");
            Check.Equal("AB", s_Field.text, "changed by the validator");
        }

        public static void DeselectingAnEmptyPasswordFieldShowsTheReadableDefault()
        {
            s_Field.isPassword = true;
            Select();
            Check.True(s_Field.label.password, "masked while selected");
            Check.True(s_Field.label.showLastPasswordChar, "caret visible");
            s_Field.selected = false;
            Check.Equal("Name", s_Field.label.text, "default text");
            Check.True(s_Field.label.color == kGrey, "default colour");
            Check.True(!s_Field.label.password, "readable");
            Check.True(!s_Field.label.showLastPasswordChar, "no last character");
            // With text the mask stays on after the selection.
            Select();
            Type("pw");
            s_Field.selected = false;
            Check.Equal("pw", s_Field.label.text, "the text");
            Check.True(s_Field.label.password, "still masked");
            Check.Equal("**", s_Field.label.processedText, "masked text");
        }

        public static void SettingTheText()
        {
            s_Field.text = "";
            Check.Equal("Name", s_Field.label.text, "empty shows the default");
            Check.True(s_Field.label.color == kGrey, "in the default colour");
            s_Field.text = "Ada";
            Check.Equal("Ada", s_Field.label.text, "the value");
            Check.True(s_Field.label.color == kGreen, "in the active colour");
            Select();
            Check.Equal("Ada", s_Field.text, "selection keeps a text that differs from the default");
            s_Field.text = "Bo";
            Check.Equal("Bo|", s_Field.label.text, "with the caret while selected");
        }

        // The label's 60 pixels hold six letters of 10 at scale 20 (3 units of the font).
        public static void ASingleLineFieldShowsTheEndOfTheText()
        {
            s_Field.label.lineWidth = 60;
            s_Field.label.maxLineCount = 1;
            Select();
            Type("aaaa bbbb");
            Check.Equal("bbbb|", s_Field.label.text, "last line");
            s_Field.label.maxLineCount = 0;
            Type("c");
            Check.Equal("aaaa\nbbbbc|", s_Field.label.text, "wrapped when multi-line");
        }

        // On this device the keyboard is polled instead: typed messages change nothing.
        // Selection opens the keyboard with the text and the field's keyboard type.
        public static void OnTheTouchPlatformMessagesAreIgnored()
        {
            s_Field.keyboardType = 4;
            s_Field.text = "12";
            Select();
            Type("abc");
            Check.Equal("", Journal(), "nothing typed");
            Check.Equal("12", s_Field.text, "unchanged");
            Check.True(s_Field.keyboard != null, "keyboard opened");
            Check.Equal("12", s_Field.keyboard.text, "with the text");
            Check.Equal(4, TextInputNative.KeyboardType(s_Field.keyboard), "and the type");
            s_Field.selected = false;
        }

        public static void ALabelLessFieldDoesNothingOnSelection()
        {
            GameObject go = Keep(new GameObject("Bare Field"));
            go.layer = kLayer;
            UITextInput bare = go.AddComponent<UITextInput>();
            bare.Init();
            bare.text = "kept";
            bare.selected = true;
            go.SendMessage("OnInput", "x");
            Check.Equal("keptx", bare.text, "typing changes only the text");
            bare.selected = false;
        }

        static UITextInputSaved MakeSaved(string key, int maxChars)
        {
            GameObject go = Keep(new GameObject("Saved " + key));
            go.layer = kLayer;
            MakeLabel("Saved Label " + key, go, "Saved", 20f);
            UITextInputSaved saved = go.AddComponent<UITextInputSaved>();
            saved.preferenceKey = key;
            saved.maxChars = maxChars;
            typeof(UITextInputSaved).GetMethod("Start", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(saved, null);
            return saved;
        }

        // A stored text longer than the field's limit loads whole and is cut at the first label
        // update; the quit saves once; an empty key neither reads nor writes.
        public static void SavedFields()
        {
            TextInputNative.UseFreshPreferences();
            PlayerPrefs.SetString("TextInputTestsKey", "a longer text");
            UITextInputSaved saved = MakeSaved("TextInputTestsKey", 4);
            Check.Equal("a longer text", saved.text, "loaded whole");
            saved.UpdateLabel();
            Check.Equal("a lo", saved.text, "cut at the label update");
            saved.gameObject.SendMessage("OnApplicationQuit");
            Check.Equal("a lo", PlayerPrefs.GetString("TextInputTestsKey"), "saved on quit");
            saved.text = "later";
            Object.DestroyImmediate(saved.gameObject);
            Check.Equal("a lo", PlayerPrefs.GetString("TextInputTestsKey"), "saved once");

            UITextInputSaved missing = MakeSaved("TextInputTestsMissing", 0);
            Check.Equal("", missing.text, "a missing key leaves the text");
            Check.Equal("Saved", missing.label.text, "and the default shown");

            UITextInputSaved keyless = MakeSaved("", 0);
            keyless.text = "typed";
            keyless.gameObject.SendMessage("OnApplicationQuit");
            Object.DestroyImmediate(keyless.gameObject);
            Check.True(!PlayerPrefs.HasKey(""), "nothing written without a key");
        }

        struct ValidatorCase
        {
            public UIValidatorLogic logic;
            public string typed;
            public string expected;
        }

        // Each character typed into the text built so far.
        public static void ValidatorCases()
        {
            GameObject go = Keep(new GameObject("Validated"));
            UIInputValidator validator = go.AddComponent<UIInputValidator>();
            ValidatorCase[] cases =
            {
                new ValidatorCase { logic = UIValidatorLogic.None, typed = "a -'?", expected = "a -'?" },
                new ValidatorCase { logic = UIValidatorLogic.Integer, typed = "-12-a.3", expected = "-123" },
                new ValidatorCase { logic = UIValidatorLogic.Float, typed = "-12.3.-4", expected = "-12.34" },
                new ValidatorCase { logic = UIValidatorLogic.Alphanumeric, typed = "aZ9 _\u00e4-", expected = "aZ9" },
                new ValidatorCase { logic = UIValidatorLogic.Username, typed = "Pa 9_Q", expected = "pa9q" },
                new ValidatorCase { logic = UIValidatorLogic.Name, typed = "o'nEil", expected = "O'neil" },
                new ValidatorCase { logic = UIValidatorLogic.Name, typed = "o'Nei'l", expected = "O'Neil" },
                new ValidatorCase { logic = UIValidatorLogic.Name, typed = "ann  b' c", expected = "Ann B'c" },
                new ValidatorCase { logic = UIValidatorLogic.Name, typed = "a' b", expected = "A'b" },
                new ValidatorCase { logic = (UIValidatorLogic)9, typed = "a1", expected = "" },
            };
            foreach (ValidatorCase c in cases)
            {
                validator.logic = c.logic;
                string text = "";
                foreach (char ch in c.typed)
                {
                    char result = validator.Validate(text, ch);
                    if (result != 0)
                        text += result;
                }
                Check.Equal(c.expected, text, c.logic + " " + c.typed);
            }
            validator.logic = UIValidatorLogic.Integer;
            validator.enabled = false;
            Check.Equal((int)'x', (int)validator.Validate("", 'x'), "a disabled validator passes everything");
        }

        // Installed on the field's start: a Username field turns capitals small.
        public static void AValidatorInstallsItselfOnTheField()
        {
            UIInputValidator validator = s_Field.gameObject.AddComponent<UIInputValidator>();
            validator.logic = UIValidatorLogic.Username;
            typeof(UIInputValidator).GetMethod("Start", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(validator, null);
            Select();
            Type("Ab c");
            Check.Equal("abc", s_Field.text, "filtered");
        }

        // Text lists: a label of scale 20 with the test font, 100 pixels high; each entry is one
        // word, so one line.
        static UITextFit MakeList(UITextFit.Style style)
        {
            GameObject go = Keep(new GameObject("Text List"));
            go.layer = kLayer;
            MakeLabel("Text List Label", go, "", 20f);
            UITextFit list = go.AddComponent<UITextFit>();
            list.style = style;
            list.maxWidth = 1000f;
            list.maxHeight = 100f;
            return list;
        }

        static string Lines(int first, int last)
        {
            string text = "";
            for (int i = first; i <= last; ++i)
                text += (text.Length > 0 ? "\n" : "") + "line" + i;
            return text;
        }

        static void AddLines(UITextFit list, int count)
        {
            for (int i = 1; i <= count; ++i)
                list.Add("line" + i);
        }

        public static void TheFiftyFirstEntryDropsTheFirst()
        {
            UITextFit list = MakeList(UITextFit.Style.Text);
            Check.Equal(0, list.textLabel.lineWidth, "the label does not wrap");
            AddLines(list, 50);
            UITextFitCache first = list.paragraphs[0];
            Check.Equal(50, list.totalLines, "fifty lines");
            list.Add("line51");
            Check.Equal(50, list.paragraphs.Count, "fifty kept");
            Check.Equal("line2", list.paragraphs[0].text, "the first dropped");
            Check.True(ReferenceEquals(first, list.paragraphs[49]), "its entry reused");
            Check.Equal(50, list.totalLines, "lines of the kept entries");
            Check.Equal(Lines(2, 6), list.textLabel.text, "the first five kept");
            list.Add("line52", false);
            Check.Equal("line3", list.paragraphs[0].text, "the next dropped");
            Check.Equal(Lines(2, 6), list.textLabel.text, "shown lines unchanged without an update");
            list.Clear();
            Check.Equal(0, list.paragraphs.Count, "cleared");
            Check.Equal("", list.textLabel.text, "nothing shown");
        }

        public static void FiveLinesShowAndTheOffsetPullsBack()
        {
            UITextFit list = MakeList(UITextFit.Style.Text);
            AddLines(list, 12);
            Check.Equal(Lines(1, 5), list.textLabel.text, "five lines of 20 in 100");
            list.scrollOffset = 10f;
            list.UpdateVisibleText();
            ToolkitChecks.Exactly(7f, list.scrollOffset, "pulled back");
            Check.Equal(Lines(8, 12), list.textLabel.text, "the last screenful");
            list.scrollOffset = 3f;
            list.UpdateVisibleText();
            Check.Equal(Lines(4, 8), list.textLabel.text, "from line 4");
            // A long entry wraps into lines of its own at the width (60 pixels: six letters).
            list.maxWidth = 60f;
            list.Add("aaaa bbbb");
            Check.Equal(2, list.paragraphs[12].lines.Length, "wrapped once");
            Check.Equal(14, list.totalLines, "counted");
        }

        public static void ChatCountsFromTheEnd()
        {
            UITextFit list = MakeList(UITextFit.Style.Chat);
            AddLines(list, 12);
            Check.Equal(Lines(8, 12), list.textLabel.text, "the newest at the bottom");
            list.scrollOffset = 3f;
            list.UpdateVisibleText();
            Check.Equal(Lines(5, 9), list.textLabel.text, "three back");
        }

        public static void TheWheelScrollsOnlyASelectedList()
        {
            UITextFit list = MakeList(UITextFit.Style.Text);
            AddLines(list, 12);
            list.scrollOffset = 3f;
            list.UpdateVisibleText();
            list.gameObject.SendMessage("OnScroll", 0.1f);
            ToolkitChecks.Exactly(3f, list.scrollOffset, "unselected: nothing");
            list.gameObject.SendMessage("OnSelect", true);
            list.gameObject.SendMessage("OnScroll", 0.1f);
            ToolkitChecks.Near(2f, list.scrollOffset, 1e-5f, "one line up");
            Check.Equal(Lines(3, 7), list.textLabel.text, "shown");
            for (int i = 0; i < 4; ++i)
                list.gameObject.SendMessage("OnScroll", 0.1f);
            ToolkitChecks.Exactly(0f, list.scrollOffset, "never below 0");
            list.gameObject.SendMessage("OnScroll", -0.2f);
            ToolkitChecks.Near(2f, list.scrollOffset, 1e-5f, "down two");
            list.supportScrollWheel = false;
            list.gameObject.SendMessage("OnScroll", 0.1f);
            ToolkitChecks.Near(2f, list.scrollOffset, 1e-5f, "wheel off");
        }

        public static void AListWithoutFontKeepsEntriesWithoutLines()
        {
            GameObject go = Keep(new GameObject("Fontless List"));
            GameObject child = Keep(new GameObject("Fontless Label"));
            child.transform.parent = go.transform;
            UITextWidget label = child.AddComponent<UITextWidget>();
            label.text = "kept";
            UITextFit list = go.AddComponent<UITextFit>();
            list.Add("one");
            Check.Equal(1, list.paragraphs.Count, "stored");
            Check.True(list.paragraphs[0].lines == null, "no lines");
            Check.Equal(0, list.totalLines, "none counted");
            Check.Equal("kept", label.text, "nothing shown");
        }

        // The tooltip: a text label 10 pixels right of and 4 below the corner of a background
        // without borders, all below one object; no camera draws its layer. Its start runs in
        // the next frame.
        public static void MakeTooltip()
        {
            GameObject go = Keep(new GameObject("Tooltip"));
            go.layer = 12;
            go.transform.localPosition = new Vector3(5f, 6f, 0f);
            s_Tooltip = go.AddComponent<UITooltipPopup>();
            GameObject back = Keep(new GameObject("Tooltip Background"));
            back.layer = 12;
            back.transform.parent = go.transform;
            s_Tooltip.background = back.AddComponent<UIAtlasSprite>();
            UITextWidget label = MakeLabel("Tooltip Text", go, "", 20f);
            label.gameObject.layer = 12;
            label.cachedTransform.localPosition = new Vector3(10f, -4f, 0f);
            s_Tooltip.textLabel = label;
            Check.True(UITooltipPopup.instance == s_Tooltip, "the instance");
        }

        public static void TooltipStarted()
        {
            Check.True(s_Tooltip.uiCamera == null, "no camera");
            Check.Equal(2, s_Tooltip.widgets.Length, "both widgets");
            ToolkitChecks.Exactly(0f, s_Tooltip.textLabel.color.a, "text hidden at start");
            ToolkitChecks.Exactly(0f, s_Tooltip.background.color.a, "background hidden at start");
            ToolkitChecks.Near(new Vector3(5f, 6f, 0f), s_Tooltip.restPosition, 0f, "rest at the start position");
        }

        // "abc" is 30 by 20 pixels: the background is 30 + 2 x 10 wide and 20 + 2 x 4 high.
        public static Vector3 BackgroundSize() { return s_Tooltip.background.cachedTransform.localScale; }

        public static void ShowTooltip() { UITooltipPopup.ShowText("abc"); }
        public static void HideTooltip() { UITooltipPopup.ShowText(""); }

        public static float TooltipAlpha() { return s_Tooltip.currentAlpha; }
        public static float TooltipTarget() { return s_Tooltip.targetAlpha; }
        public static float LabelAlpha() { return s_Tooltip.textLabel.color.a; }
        public static Vector3 TooltipPosition() { return s_Tooltip.transform.localPosition; }
        public static Vector3 TooltipRest() { return s_Tooltip.restPosition; }

        // The widgets are left alone once the fade ended: a colour set now stays.
        public static void MarkLabel()
        {
            Color c = s_Tooltip.textLabel.color;
            c.a = 0.5f;
            s_Tooltip.textLabel.color = c;
        }

        public static void ShowWithoutInstanceDoesNothing()
        {
            Check.True(UITooltipPopup.instance == null, "no instance");
            UITooltipPopup.ShowText("nobody");
        }
    }
}
