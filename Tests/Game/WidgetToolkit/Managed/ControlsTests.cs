// Writes down the change messages of toggles, sliders and drop-down lists.
using System.Collections.Generic;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    public class ControlsProbe : MonoBehaviour
    {
        public static string journal = "";
        void OnToggle(bool state) { journal += UICheckToggle.current.name + ":" + state + " "; }
        void OnSliderChange(float value)
        {
            Check.True(UIValueSlider.current != null, "the slider is current while it reports");
            journal += value.ToString("0.###") + " ";
        }
        void OnSelectionChange(string option) { journal += "[" + option + "] "; }
    }

    // The check toggle and its radio groups, the value slider with its colour blend, the saved
    // toggle and the drop-down list, over frames the native test runs.
    public static class ControlsTests
    {
        const string kAtlasShader = "Shader \"ToolkitTest/ControlsAtlas\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { Cull Off } } }";
        const int kLayer = 10;

        static List<Object> s_Made = new List<Object>();
        static Transform s_Group;
        static UIValueSlider s_Slider;
        static UIValueColorBlend s_Blend;
        static UIDropDownList s_List;

        static T Keep<T>(T made) where T : Object
        {
            s_Made.Add(made);
            return made;
        }

        static GameObject Make(string name, Transform parent)
        {
            GameObject go = new GameObject(name);
            go.layer = kLayer;
            if (parent != null)
                go.transform.parent = parent;
            else
                Keep(go);
            return go;
        }

        public static void Clear()
        {
            UICamera.selectedObject = null;
            UICamera.currentCamera = null;
            UICamera.currentPointer = null;
            foreach (Object made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            FontTextTests.Clear();
            s_Group = null;
            s_Slider = null;
            s_Blend = null;
            s_List = null;
            ControlsProbe.journal = "";
            Time.timeScale = 1f;
        }

        public static string Journal()
        {
            string text = ControlsProbe.journal;
            ControlsProbe.journal = "";
            return text;
        }

        // ---- Check toggles

        // Toggles named by the letters, all starting on, in one radio group (or none); the letters
        // in inactive are on inactive objects. Each has a check mark and reports to a probe.
        public static void MakeToggles(string names, string inactive, bool grouped)
        {
            s_Group = Make("Group", null).transform;
            GameObject probe = Make("Probe", null);
            probe.AddComponent<ControlsProbe>();
            foreach (char letter in names)
            {
                GameObject go = Make(letter.ToString(), s_Group);
                go.active = false;
                UICheckToggle toggle = go.AddComponent<UICheckToggle>();
                toggle.receiver = probe;
                // An inactive object does not wake, so its group is named outright.
                bool active = inactive.IndexOf(letter) < 0;
                toggle.useParentAsGroup = grouped && active;
                if (grouped && !active)
                    toggle.groupRoot = s_Group;
                BoxWidget mark = Make("Mark", go.transform).AddComponent<BoxWidget>();
                toggle.checkMark = mark;
                go.active = active;
            }
        }

        static UICheckToggle Toggle(string name) { return s_Group.Find(name).GetComponent<UICheckToggle>(); }

        public static void ClickToggle(string name) { s_Group.Find(name).gameObject.SendMessage("OnClick", SendMessageOptions.DontRequireReceiver); }

        public static void AllowUncheck(string name) { Toggle(name).allowUncheck = true; }

        public static void PresetOff(string name) { Toggle(name).isChecked = false; }

        // Each toggle as its letter and 1 or 0, then its mark's alpha.
        public static string ToggleStates()
        {
            List<string> parts = new List<string>();
            foreach (UICheckToggle toggle in s_Group.GetComponentsInChildren<UICheckToggle>(true))
                parts.Add(toggle.name + (toggle.isChecked ? "1" : "0") + "/" + toggle.checkMark.alpha.ToString("0.##"));
            return string.Join(" ", parts);
        }

        // ---- Value slider and colour blend

        // A horizontal slider at the origin on a 100 x 20 box from x 0, its foreground a widget
        // 200 x 20 and a thumb; with a colour blend on a second widget.
        public static void MakeSlider(int steps, bool withForeground)
        {
            GameObject go = Make("Slider", null);
            BoxCollider box = go.AddComponent<BoxCollider>();
            box.center = new Vector3(50f, 0f, 0f);
            box.size = new Vector3(100f, 20f, 1f);
            go.active = false;
            s_Slider = go.AddComponent<UIValueSlider>();
            s_Slider.numberOfSteps = steps;
            s_Slider.receiver = Make("Probe", null);
            s_Slider.receiver.AddComponent<ControlsProbe>();
            if (withForeground)
            {
                BoxWidget fg = Make("Foreground", go.transform).AddComponent<BoxWidget>();
                fg.pivot = UIWidgetPivot.Left;
                fg.transform.localScale = new Vector3(200f, 20f, 1f);
                s_Slider.foreground = fg.transform;
                s_Slider.thumb = Make("Thumb", go.transform).transform;
                s_Blend = go.AddComponent<UIValueColorBlend>();
                BoxWidget tinted = Make("Tinted", go.transform).AddComponent<BoxWidget>();
                tinted.color = new Color(1f, 1f, 1f, 0.5f);
                s_Blend.widget = tinted;
            }
            go.active = true;
        }

        // A slider on a bare object: nothing to show and nothing to hit.
        public static void MakeBareSlider()
        {
            s_Slider = Make("Bare Slider", null).AddComponent<UIValueSlider>();
            s_Slider.receiver = Make("Probe", null);
            s_Slider.receiver.AddComponent<ControlsProbe>();
        }

        public static void SetSlider(float value) { s_Slider.sliderValue = value; }
        public static void ForceSlider() { s_Slider.ForceUpdate(); }
        public static void SliderKey(int key) { s_Slider.gameObject.SendMessage("OnKey", (KeyCode)key, SendMessageOptions.DontRequireReceiver); }
        public static float SliderValue() { return s_Slider.sliderValue; }
        public static float SliderRaw() { return s_Slider.rawValue; }

        public static string SliderLook()
        {
            Transform fg = s_Slider.foreground;
            return "fg=" + fg.localScale.x.ToString("0.##") + (fg.GetComponent<UIWidget>().enabled ? "+" : "-") + " thumb=" + s_Slider.thumb.localPosition.x.ToString("0.##");
        }

        public static Color BlendColor() { return s_Blend.widget.color; }

        public static void SetBlendColors(int count)
        {
            if (count == 2)
                s_Blend.colors = new Color[] { new Color(0f, 0f, 1f, 1f), new Color(1f, 1f, 0f, 0.2f) };
        }

        // An orthographic camera over the 640 x 960 screen, one unit per pixel, centred on the
        // origin, drawing the controls' layer; the pointer at pixel (x, y).
        public static void PointAt(float x, float y)
        {
            Camera camera = Make("Camera", null).AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 480f;
            camera.nearClipPlane = 1f;
            camera.farClipPlane = 300f;
            camera.cullingMask = 1 << kLayer;
            camera.transform.position = new Vector3(0f, 0f, -100f);
            camera.gameObject.AddComponent<UICamera>();
            UICamera.currentCamera = camera;
            UICamera.currentPointer = new UICamera.MouseOrTouch();
            UICamera.currentPointer.position = new Vector2(x, y);
        }

        public static void PressSlider() { s_Slider.gameObject.SendMessage("OnPress", true, SendMessageOptions.DontRequireReceiver); }
        public static int PointerClickMode() { return (int)UICamera.currentPointer.clickMode; }

        // ---- Saved toggles

        public static void FreshPreferences() { ToolkitNative.UseFreshPreferences(); }
        public static void Store(string key, string value) { PlayerPrefs.SetString(key, value); }
        public static string Stored(string key) { return PlayerPrefs.GetString(key); }

        // A radio group of Low, Mid and High, all starting off, under a root with a saved toggle.
        public static void MakeSavedGroup()
        {
            MakeToggles("", "", true);
            foreach (string name in new string[] { "Low", "Mid", "High" })
            {
                GameObject go = Make(name, s_Group);
                UICheckToggle toggle = go.AddComponent<UICheckToggle>();
                toggle.groupRoot = s_Group;
                toggle.startsOn = false;
                toggle.checkMark = Make("Mark", go.transform).AddComponent<BoxWidget>();
            }
            s_Group.gameObject.active = false;
            UISavedToggle saved = s_Group.gameObject.AddComponent<UISavedToggle>();
            saved.keyName = "Test Quality";
            s_Group.gameObject.active = true;
        }

        public static void MakeSavedToggle(string name)
        {
            MakeToggles("", "", false);
            GameObject go = Make(name, s_Group);
            go.active = false;
            UICheckToggle toggle = go.AddComponent<UICheckToggle>();
            toggle.checkMark = Make("Mark", go.transform).AddComponent<BoxWidget>();
            go.AddComponent<UISavedToggle>();
            go.active = true;
        }

        public static void DisableSaved()
        {
            foreach (UISavedToggle saved in s_Group.GetComponentsInChildren<UISavedToggle>(true))
                saved.enabled = false;
        }

        public static int ClickSubscribers(string name)
        {
            UIEventCallbacks callbacks = s_Group.Find(name).GetComponent<UIEventCallbacks>();
            return callbacks == null || callbacks.onClick == null ? 0 : callbacks.onClick.GetInvocationList().Length;
        }

        public static void EnableSavedAgain()
        {
            UISavedToggle saved = s_Group.GetComponent<UISavedToggle>();
            saved.enabled = false;
            saved.enabled = true;
        }

        public static void ClickAndSave(string name)
        {
            GameObject go = s_Group.Find(name).gameObject;
            go.SendMessage("OnClick", SendMessageOptions.DontRequireReceiver);
        }

        // ---- Drop-down list

        static void SetField(object target, string name, object value)
        {
            System.Type type = target.GetType();
            FieldInfo field = null;
            for (; field == null && type != null; type = type.BaseType)
                field = type.GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            field.SetValue(target, value);
        }

        static object GetField(object target, string name)
        {
            System.Type type = target.GetType();
            FieldInfo field = null;
            for (; field == null && type != null; type = type.BaseType)
                field = type.GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            return field.GetValue(target);
        }

        static UIAtlasSpriteInfo Entry(string name, Rect outer, Rect inner)
        {
            UIAtlasSpriteInfo info = new UIAtlasSpriteInfo();
            info.name = name;
            info.outer = outer;
            info.inner = inner;
            return info;
        }

        // A panel with a 120 x 30 button whose top-left corner is at (x, y), carrying a list of
        // the options (separated by "|") with a framed background (border 4) and a highlight
        // (border 2 x 1). The list reports to a probe.
        public static void MakeList(string options, float x, float y, int placement)
        {
            GameObject root = Make("List Panel", null);
            root.AddComponent<UIWidgetPanel>();
            GameObject go = Make("List", root.transform);
            go.active = false;
            BoxWidget face = go.AddComponent<BoxWidget>();
            face.pivot = UIWidgetPivot.TopLeft;
            go.transform.localPosition = new Vector3(x, y, 0f);
            go.transform.localScale = new Vector3(120f, 30f, 1f);
            s_List = go.AddComponent<UIDropDownList>();
            GameObject atlasObject = Make("Controls Atlas", null);
            UITextureAtlas atlas = atlasObject.AddComponent<UITextureAtlas>();
            Material m = Keep(new Material(kAtlasShader));
            PanelNative.GiveMainTexture(m, Keep(new Texture2D(256, 128)));
            SetField(atlas, "mMaterial", m);
            atlas.spriteList = new List<UIAtlasSpriteInfo> {
                Entry("Frame", new Rect(20, 0, 32, 32), new Rect(24, 4, 24, 24)),
                Entry("Bar", new Rect(60, 0, 16, 16), new Rect(62, 1, 12, 14)),
            };
            s_List.atlas = atlas;
            s_List.font = FontTextTests.MakeFont("List Font");
            s_List.backgroundSpriteName = "Frame";
            s_List.highlightSpriteName = "Bar";
            s_List.placement = (UIDropDownList.Placement)placement;
            s_List.options = new List<string>(options.Split('|'));
            s_List.receiver = Make("Probe", null);
            s_List.receiver.AddComponent<ControlsProbe>();
            go.active = true;
        }

        public static void SetListSelection(string option) { s_List.selection = option; }
        public static void ClickList() { s_List.gameObject.SendMessage("OnClick", SendMessageOptions.DontRequireReceiver); }
        public static void ListKey(int key) { s_List.gameObject.SendMessage("OnKey", (KeyCode)key, SendMessageOptions.DontRequireReceiver); }
        public static bool ListOpen() { return s_List.isOpen; }
        public static string ListSelection() { return s_List.selection; }

        static GameObject Popup() { return (GameObject)GetField(s_List, "popupRoot"); }

        public static int OptionRows() { return ((List<UITextWidget>)GetField(s_List, "optionLabels")).Count; }

        public static bool PopupExists() { return GameObject.Find(ToolkitLiterals.kDropDownPopupObject) != null; }

        // Where the pop-up hangs relative to the button: its root's y, and the background's size.
        public static string PopupPlace()
        {
            GameObject popup = Popup();
            UIAtlasSprite background = (UIAtlasSprite)GetField(s_List, "popupBackground");
            Vector3 scale = background.transform.localScale;
            return "y=" + popup.transform.localPosition.y.ToString("0.##") + " x=" + popup.transform.localPosition.x.ToString("0.##") +
                   " size=" + scale.x.ToString("0.##") + "x" + scale.y.ToString("0.##");
        }

        // The highlight's place against the selected option's label, and its colour.
        public static string HighlightPlace()
        {
            UIAtlasSprite highlight = (UIAtlasSprite)GetField(s_List, "popupHighlight");
            UITextWidget label = (UITextWidget)GetField(s_List, "highlightedLabel");
            Vector3 d = highlight.transform.localPosition - label.transform.localPosition;
            Color c = highlight.color;
            return label.text + " " + d.x.ToString("0.##") + "," + d.y.ToString("0.##") + " " + c.r.ToString("0.0000000") + "," + c.g + "," + c.b + "," + c.a;
        }

        // Every widget's alpha of the closing pop-up and whether any collider is still on.
        public static string ClosingPopup()
        {
            GameObject popup = GameObject.Find(ToolkitLiterals.kDropDownPopupObject);
            if (popup == null)
                return "gone";
            bool colliders = false;
            foreach (Collider col in popup.GetComponentsInChildren<Collider>())
                colliders |= col.enabled;
            float maxAlpha = 0f;
            foreach (UIWidget w in popup.GetComponentsInChildren<UIWidget>())
                maxAlpha = Mathf.Max(maxAlpha, w.alpha);
            return "alpha=" + maxAlpha.ToString("0.##") + " colliders=" + colliders;
        }

        public static void PressOption(int index)
        {
            List<UITextWidget> labels = (List<UITextWidget>)GetField(s_List, "optionLabels");
            labels[index].gameObject.SendMessage("OnPress", true, SendMessageOptions.DontRequireReceiver);
        }

        public static float WidestLabel()
        {
            float widest = 0f;
            foreach (UITextWidget label in (List<UITextWidget>)GetField(s_List, "optionLabels"))
                widest = Mathf.Max(widest, label.relativeSize.x * label.transform.localScale.x);
            return widest;
        }

        public static bool IsPlaying() { return Application.isPlaying; }

        static UITextureAtlas MakeAtlas()
        {
            UITextureAtlas atlas = Make("Swap Atlas", null).AddComponent<UITextureAtlas>();
            Material m = Keep(new Material(kAtlasShader));
            PanelNative.GiveMainTexture(m, Keep(new Texture2D(256, 128)));
            SetField(atlas, "mMaterial", m);
            atlas.spriteList = new List<UIAtlasSpriteInfo> {
                Entry("Normal", new Rect(0, 0, 16, 16), new Rect(0, 0, 16, 16)),
                Entry("Hover", new Rect(20, 0, 24, 24), new Rect(20, 0, 24, 24)),
                Entry("Pressed", new Rect(50, 0, 32, 8), new Rect(50, 0, 32, 8)),
            };
            return atlas;
        }

        // A release over the object shows the normal sprite, not the hover one; each swap takes
        // the new sprite's pixel size.
        public static string SpriteSwap()
        {
            GameObject go = Make("Swapped", null);
            UIAtlasSprite sprite = go.AddComponent<UIAtlasSprite>();
            sprite.atlas = MakeAtlas();
            sprite.spriteName = "Normal";
            UIButtonSpriteSwap swap = go.AddComponent<UIButtonSpriteSwap>();
            swap.normalSprite = "Normal";
            swap.hoverSprite = "Hover";
            swap.pressedSprite = "Pressed";
            go.SendMessage("Start", SendMessageOptions.DontRequireReceiver);
            List<string> parts = new List<string>();
            foreach (string step in new string[] { "OnHover:True", "OnPress:True", "OnPress:False", "OnHover:False" })
            {
                string[] message = step.Split(':');
                go.SendMessage(message[0], message[1] == "True", SendMessageOptions.DontRequireReceiver);
                parts.Add(sprite.spriteName + "/" + go.transform.localScale.x);
            }
            swap.enabled = false;
            go.SendMessage("OnHover", true, SendMessageOptions.DontRequireReceiver);
            parts.Add(sprite.spriteName);
            return string.Join(" ", parts);
        }

        // ---- Language selector

        static TextAsset Language(string name, string text) { return Keep(LocalizationNative.MakeTextAsset(name, System.Text.Encoding.UTF8.GetBytes(text))); }

        // A localization in German under a root, a localized drop-down with a label and a
        // language selector on it; the native test runs the frames that start them.
        public static void MakeLanguageSelector()
        {
            LocalizationNative.UseFreshPreferences();
            LanguageProbe.switches = 0;
            GameObject root = Make("Selector Root", null);
            root.AddComponent<UIRootScaler>();
            Make("Listener", root.transform).AddComponent<LanguageProbe>();
            UILocalization loc = Make("Selector Localization", null).AddComponent<UILocalization>();
            loc.languages = new TextAsset[] { Language("English", "Title = Options"), null, Language("German", "Title = Einstellungen\nEnglish = Englisch\nGerman = Deutsch") };
            loc.currentLanguage = "German";
            GameObject go = Make("Selector", root.transform);
            go.active = false;
            s_List = go.AddComponent<UIDropDownList>();
            s_List.localizeOptions = true;
            s_List.selectionLabel = Make("Selector Label", root.transform).AddComponent<UITextWidget>();
            s_List.selectionLabel.font = FontTextTests.MakeFont("Selector Font");
            go.AddComponent<UILanguageSelector>();
            go.active = true;
        }

        public static string SelectorState()
        {
            UILocalization loc = UILocalization.instance;
            return loc.currentLanguage + " " + string.Join("|", s_List.options.ToArray()) + " [" + s_List.selection + "] " + s_List.selectionLabel.text + " switches=" + LanguageProbe.switches +
                   " receiver=" + (s_List.receiver != null ? s_List.receiver.name : "none") + " message=" + s_List.messageName;
        }
    }
}
