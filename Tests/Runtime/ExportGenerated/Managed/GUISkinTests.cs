// Binding tests of GUISkin: its styles, custom styles and damaged data.
using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public static class GUISkinNative
    {
        // Stores the array into the skin's custom-style field without the runtime's type check,
        // as damaged data could.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StoreCustomStyles(GUISkin skin, object[] entries);
    }

    // Skins: style lookups, custom styles, the skin of a pass and drawing with bad skins.
    public static class GUISkinTests
    {
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;
        const BindingFlags kInstance = BindingFlags.Instance | BindingFlags.NonPublic;

        static readonly string[] kKeys = {
            "box", "button", "toggle", "label", "window", "textfield", "textarea", "horizontalslider",
            "horizontalsliderthumb", "verticalslider", "verticalsliderthumb", "horizontalscrollbar",
            "horizontalscrollbarthumb", "horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton",
            "verticalscrollbar", "verticalscrollbarthumb", "verticalscrollbarupbutton",
            "verticalscrollbardownbutton", "scrollview" };

        static object CallStatic(Type type, string name, params object[] arguments)
        {
            MethodInfo method = type.GetMethod(name, kStatic);
            Check.True(method != null, "method " + name);
            return method.Invoke(null, arguments);
        }

        static void SetCustomStyles(GUISkin skin, GUIStyle[] styles)
        {
            typeof(GUISkin).GetField("m_CustomStyles", kInstance).SetValue(skin, styles);
        }

        static GUIStyle Named(string name)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            return style;
        }

        static GUIStyle ErrorStyle { get { return (GUIStyle)typeof(GUISkin).GetProperty("errorStyle", kStatic).GetValue(null, null); } }

        public static GUISkin MakeSkin() { return ScriptableObject.CreateInstance<GUISkin>(); }

        // Every built-in style is found under its key in any letter case and carries that key as
        // its name; an unknown name finds nothing, and asking for it gives the one error style.
        public static void LookupsIgnoreCaseAndUnknownNamesGiveTheErrorStyle(GUISkin skin)
        {
            Check.True(skin.settings != null, "settings");
            GUIStyle[] custom = (GUIStyle[])typeof(GUISkin).GetField("m_CustomStyles", kInstance).GetValue(skin);
            Check.True(custom != null && custom.Length == 1 && custom[0] == null, "one null custom style after construction");
            foreach (string key in kKeys)
            {
                PropertyInfo property = null;
                foreach (PropertyInfo candidate in typeof(GUISkin).GetProperties())
                    if (candidate.Name.ToLower() == key)
                        property = candidate;
                Check.True(property != null, "a property for " + key);
                GUIStyle style = (GUIStyle)property.GetValue(skin, null);
                Check.True(style != null, key + " exists");
                Check.Equal(key, style.name, "name of " + key);
                Check.True(skin.FindStyle(key.ToUpper()) == style, key + " in upper case");
                Check.True(skin.FindStyle(char.ToUpper(key[0]) + key.Substring(1)) == style, key + " capitalised");
            }
            Check.True(skin.FindStyle("nothing") == null, "an unknown name");
            Check.True(skin.FindStyle(null) == null, "no name");
            GUIStyle first = skin.GetStyle("Nothing");
            Check.True(first == ErrorStyle && skin.GetStyle("Nothing") == first, "one error style");
            Check.True(first.normal.textColor == new Color(1, 0, 0, 1), "red text");
            Check.True(first.stretchHeight, "the error style stretches its height");
        }

        // Custom styles are keyed by their lower-cased names: later entries replace earlier ones,
        // one may replace a built-in style, null entries are passed over. The cache stays as
        // built.
        public static void CustomStylesAreFoundByName(GUISkin skin)
        {
            GUIStyle early = Named("Fancy"), late = Named("FANCY"), button = Named("Button"), unnamed = Named(null);
            SetCustomStyles(skin, new GUIStyle[] { early, null, late, button, unnamed });
            Check.True(skin.FindStyle("fancy") == late, "the later of two equal names");
            Check.True(skin.FindStyle("button") == button, "a custom style replaces a built-in one");
            Check.True(skin.button != button && skin.button.name == "button", "the built-in field keeps its style");
            Check.True(skin.FindStyle("") == unnamed, "a style without a name is found under the empty name");
            early.name = "renamed";
            Check.True(skin.FindStyle("renamed") == null, "the cache is not rebuilt");
        }

        public static void NoCustomStylesAtAll(GUISkin skin)
        {
            SetCustomStyles(skin, null);
            Check.True(skin.FindStyle("label") == skin.label, "built-in styles without a custom array");
        }

        // An entry that is not a style stops the lookup with an invalid cast.
        public static void ANonStyleEntryIsAnInvalidCast(GUISkin skin)
        {
            GUISkinNative.StoreCustomStyles(skin, new object[] { Named("fine"), "not a style" });
            Check.Throws<InvalidCastException>(() => skin.FindStyle("fine"), "the cast of the entry");
        }

        static int s_Changes;
        static void CountChange() { s_Changes++; }

        // MakeCurrent makes the skin current, then calls the skin-changed callback.
        public static void MakeCurrentCallsTheCallback(GUISkin skin)
        {
            FieldInfo callback = typeof(GUISkin).GetField("m_SkinChanged", kStatic);
            s_Changes = 0;
            callback.SetValue(null, Delegate.CreateDelegate(callback.FieldType, typeof(GUISkinTests).GetMethod("CountChange", kStatic)));
            try
            {
                skin.MakeCurrent();
                Check.True(typeof(GUISkin).GetField("current", kStatic).GetValue(null) == (object)skin, "current");
                Check.Equal(1, s_Changes, "callback calls");
            }
            finally
            {
                callback.SetValue(null, null);
            }
        }

        static void Begin(EventType type, object list)
        {
            Event evt = new Event();
            evt.type = type;
            typeof(Event).GetField("m_MousePosition", kInstance).SetValue(evt, new Vector2(15, 15));
            CallStatic(typeof(GUIUtility), "SetBeginGUIArguments", evt, 0, 0, false, list);
            CallStatic(typeof(GUIUtility), "BeginGUI");
        }

        static void End(object list) { CallStatic(typeof(GUIUtility), "EndGUI", false, false, list); }

        static GUISkin Current { get { return (GUISkin)typeof(GUISkin).GetField("current", kStatic).GetValue(null); } }

        // Each pass starts with the built-in skin; a skin assigned becomes current, and null or a
        // destroyed skin selects the built-in one again. Only skin 0 exists.
        public static void APassStartsWithTheBuiltinSkin(GUISkin builtIn)
        {
            Check.True(CallStatic(typeof(GUIUtility), "LoadSkin", 0) == (object)builtIn, "skin 0");
            Check.True(CallStatic(typeof(GUIUtility), "LoadSkin", 1) == null, "skin 1");
            Check.True(CallStatic(typeof(GUIUtility), "LoadSkin", -4) == null, "a negative skin");
            Check.True(CallStatic(typeof(GUIUtility), "LoadSkin", 4000) == null, "a skin past the table");
            GUISkin other = MakeSkin();
            object list = GUIReflection.MakeIDList();
            Begin(EventType.Layout, list);
            try
            {
                Check.True(GUI.skin == builtIn && Current == builtIn, "the built-in skin");
                GUI.skin = other;
                Check.True(GUI.skin == other && Current == other, "an assigned skin");
                GUI.skin = null;
                Check.True(GUI.skin == builtIn && Current == builtIn, "null selects the built-in skin");
                VeltaEngine.Object.DestroyImmediate(other);
                GUI.skin = other;
                Check.True(GUI.skin == builtIn, "a destroyed skin selects the built-in skin");
            }
            finally
            {
                End(list);
            }
            Check.Throws<ArgumentException>(() => { GUISkin unused = GUI.skin; }, "outside a pass");
        }

        // Sizes and offsets no skin should carry, given to the skin's button and label.
        public static void MakeWild(GUISkin skin)
        {
            GUIStyle wild = skin.button;
            wild.padding = new EdgeOffsets();
            wild.padding.left = int.MaxValue;
            wild.padding.right = int.MinValue;
            wild.margin.top = -1000000000;
            wild.overflow.bottom = int.MaxValue;
            wild.border.left = int.MaxValue;
            wild.fixedWidth = float.MaxValue;
            wild.fixedHeight = float.NaN;
            wild.contentOffset = new Vector2(1e30f, -1e30f);
            wild.clipOffset = new Vector2(float.NaN, float.PositiveInfinity);
            wild.fontSize = int.MaxValue;
            wild.wordWrap = true;
            skin.label.fixedHeight = -5;
            skin.label.padding.left = -1000000;
            skin.label.fontSize = -40;
            skin.label.border.right = 1 << 30;
        }

        // The skin overloads of the controls, and measuring in the wild styles.
        public static void DrawAndMeasure(GUISkin skin)
        {
            GUI.Label(new Rect(0, 0, 100, 20), "label");
            GUI.Box(new Rect(0, 0, 1e30f, -1e30f), "box");
            Check.Equal(false, GUI.Button(new Rect(10, 10, 100, 20), "button"), "an idle button");
            GUI.Button(new Rect(float.NaN, 0, float.PositiveInfinity, 20), new ControlContent("x"));
            GUI.Label(new Rect(0, 0, 10, 10), (Texture)null);
            foreach (GUIStyle style in new GUIStyle[] { skin.button, skin.label })
            {
                IntPtr record = (IntPtr)typeof(GUIStyle).GetField("m_Ptr", kInstance).GetValue(style);
                CallStatic(typeof(GUIStyle), "Internal_CalcSize", record, "Some text to measure", null, null);
                CallStatic(typeof(GUIStyle), "Internal_CalcHeight", record, "Some text to measure", null, 37f);
                CallStatic(typeof(GUIStyle), "Internal_CalcMinMaxWidth", record, "Some text", null, null, null);
            }
        }

        // A skin without styles (they are made as a lookup makes them) and styles with absurd
        // sizes and offsets draw and measure without harm.
        public static void BadSkinsDrawAndMeasure(GUISkin empty)
        {
            MakeWild(empty);
            object list = GUIReflection.MakeIDList();
            foreach (EventType type in new EventType[] { EventType.Layout, EventType.Repaint })
            {
                Begin(type, list);
                try
                {
                    GUI.skin = empty;
                    DrawAndMeasure(empty);
                }
                finally
                {
                    End(list);
                }
            }
        }

        // Values a skin carries for the read-back test.
        public static void FillSkin(GUISkin skin)
        {
            SetCustomStyles(skin, new GUIStyle[] { Named("Fancy") });
            skin.button.fixedWidth = 40;
            skin.button.padding.left = 7;
            skin.button.normal.textColor = new Color(0.25f, 0.5f, 0.75f, 1);
            skin.label.wordWrap = true;
            skin.FindStyle("fancy").margin.right = 9;
        }

        // What FillSkin stored, read back into a fresh skin (the cache is built by the lookups).
        public static GUIStyle CheckReadSkin(GUISkin skin)
        {
            Check.Equal(40f, skin.button.fixedWidth, "fixed width");
            Check.Equal(7, skin.button.padding.left, "padding");
            Check.True(skin.button.normal.textColor == new Color(0.25f, 0.5f, 0.75f, 1), "text colour");
            Check.True(skin.label.wordWrap, "word wrap");
            Check.True(skin.box.stretchWidth && !skin.box.stretchHeight, "a style left as made");
            GUIStyle fancy = skin.FindStyle("FANCY");
            Check.True(fancy != null, "the custom style");
            Check.Equal(9, fancy.margin.right, "its margin");
            Check.Equal(-1f, (float)typeof(GUISettings).GetField("m_CursorFlashSpeed", kInstance).GetValue(skin.settings), "settings");
            // A look read from data re-applies its style when it changes.
            skin.button.hover.textColor = new Color(1, 0, 1, 1);
            return skin.button;
        }
    }
}

namespace BindingTests
{
    // One button in the skin in force (the built-in one), for the frames drawn on Mesa.
    public class GUISkinButtonBehaviour : VeltaEngine.MonoBehaviour
    {
        public static string skinName;
        public static bool wild;

        void OnGUI()
        {
            skinName = GUI.skin != null ? GUI.skin.name : null;
            if (wild)
            {
                GUISkinTests.MakeWild(GUI.skin);
                GUISkinTests.DrawAndMeasure(GUI.skin);
                return;
            }
            GUI.Button(new Rect(8, 16, 48, 32), "Hi");
        }

        public static string SkinName() { return skinName; }
        public static void SetWild(bool on) { wild = on; }
    }
}
