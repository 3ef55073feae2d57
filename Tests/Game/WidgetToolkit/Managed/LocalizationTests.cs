// Native help of the localization tests: a text asset of the given name and bytes.
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text;
using VeltaEngine;

namespace BindingTests
{
    public static class LocalizationNative
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TextAsset MakeTextAsset(string name, byte[] bytes);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseFreshPreferences();
    }

    // Counts the language switches that reach an interface hierarchy.
    public class LanguageProbe : MonoBehaviour
    {
        public static int switches = 0;
        void OnLanguageChanged(UILocalization loc) { ++switches; }
    }

    // Language files read by the line reader, the localization's switching and look-ups, and the
    // localized text on a label and on a sprite.
    public static class LocalizationTests
    {
        static List<Object> s_Made = new List<Object>();

        static T Keep<T>(T made) where T : Object
        {
            s_Made.Add(made);
            return made;
        }

        public static void Clear()
        {
            foreach (Object made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            UILocalization stray = UILocalization.instance;
            if (stray != null)
                Object.DestroyImmediate(stray.gameObject);
            ToolkitChecks.SetField(typeof(UILocalization), "mInstance", null);
            LanguageProbe.switches = 0;
        }

        static byte[] Bytes(string text) { return Encoding.UTF8.GetBytes(text); }

        static Dictionary<string, string> Read(byte[] bytes) { return new ByteLineReader(bytes).ReadDictionary(); }

        struct FileCase
        {
            public string text;
            public string entries;   // "key>value|..." in key order
        }

        static string Describe(Dictionary<string, string> d)
        {
            List<string> keys = new List<string>(d.Keys);
            keys.Sort(System.StringComparer.Ordinal);
            StringBuilder sb = new StringBuilder();
            foreach (string k in keys)
                sb.Append(k).Append('>').Append(d[k]).Append('|');
            return sb.ToString();
        }

        public static void LanguageFileLines()
        {
            FileCase[] cases =
            {
                new FileCase { text = "a = 1\r\n\nb=x=y", entries = "a>1|b>x=y|" },
                new FileCase { text = "a==b\n", entries = "a>=b|" },
                new FileCase { text = "=x\nx=\nplain\n", entries = "" },
                new FileCase { text = " = v\nk =  \t\n", entries = ">v|k>|" },
                new FileCase { text = "\ufeffFirst = One\nFirst = Again", entries = "First>Again|" },
                new FileCase { text = "\t\tTabbed=\\n kept", entries = "Tabbed>\\n kept|" },
                new FileCase { text = "", entries = "" },
            };
            foreach (FileCase c in cases)
                Check.Equal(c.entries, Describe(Read(Bytes(c.text))), "\"" + c.text + "\"");

            ByteLineReader reader = new ByteLineReader(Bytes("one\r\ntwo"));
            Check.Equal("one", reader.ReadLine(), "first line");
            Check.Equal("two", reader.ReadLine(), "the last line needs no terminator");
            Check.True(reader.ReadLine() == null && !reader.canRead, "the end");
            Check.True(!new ByteLineReader((byte[])null).canRead, "no bytes");
        }

        public static void BrokenUtf8KeepsTheOtherLines()
        {
            byte[] bytes = { (byte)'a', (byte)'=', 0xC3, 0x28, (byte)'\n', (byte)'b', (byte)'=', (byte)'2', (byte)'\n', 0xFF, (byte)'=', (byte)'3' };
            Dictionary<string, string> d = Read(bytes);
            Check.Equal("\ufffd(", d["a"], "replacement character");
            Check.Equal("2", d["b"], "the next line");
            Check.Equal("3", d["\ufffd"], "a broken key");
        }

        static UILocalization MakeLocalization(string name, params TextAsset[] languages)
        {
            GameObject go = Keep(new GameObject(name));
            UILocalization loc = go.AddComponent<UILocalization>();
            loc.languages = languages;
            return loc;
        }

        static TextAsset Language(string name, string text) { return Keep(LocalizationNative.MakeTextAsset(name, Bytes(text))); }

        public static void SwitchingLanguages()
        {
            LocalizationNative.UseFreshPreferences();
            GameObject root = Keep(new GameObject("Language Root"));
            root.AddComponent<UIRootScaler>();
            Keep(new GameObject("Language Listener")).transform.parent = root.transform;
            root.transform.GetChild(0).gameObject.AddComponent<LanguageProbe>();
            TextAsset english = Language("English", "Start = Start\nQuit = Quit");
            TextAsset german = Language("German", "Start = Los\nQuit = Ende");
            UILocalization loc = MakeLocalization("Localization", english, german);
            Check.True(UILocalization.instance == loc, "the instance");
            Check.Equal("English", loc.currentLanguage, "the first listed without a stored language");
            Check.Equal(1, LanguageProbe.switches, "one switch announced");
            loc.currentLanguage = "English";
            Check.Equal(1, LanguageProbe.switches, "the same language does nothing");
            loc.currentLanguage = "German";
            Check.Equal("Los", loc.Get("Start"), "translated");
            Check.Equal("Missing", loc.Get("Missing"), "an unknown key shows itself");
            Check.Equal(2, LanguageProbe.switches, "announced");
            loc.currentLanguage = "Klingon";
            Check.Equal("German", loc.languageName, "the name stays");
            Check.Equal(0, loc.dictionary.Count, "the entries go");
            Check.Equal("Start", loc.Get("Start"), "untranslated");
            Check.Equal("Klingon", loc.startingLanguage, "remembered as asked");
        }

        // The language chosen at launch, stored under the game state's key, is the first one.
        public static void TheStoredLanguageComesFirst()
        {
            LocalizationNative.UseFreshPreferences();
            Check.Equal(GameLiterals.languageKey, ToolkitLiterals.kLanguageKey, "one key");
            PlayerPrefs.SetString(GameLiterals.languageKey, GameLiterals.alternativeLanguageName);
            UILocalization loc = MakeLocalization("Stored", Language(GameLiterals.defaultLanguageName, "Hello = Hello"),
                                                  Language(GameLiterals.alternativeLanguageName, "Hello = Hallo"));
            Check.Equal(GameLiterals.alternativeLanguageName, loc.currentLanguage, "the stored language");
            Check.Equal("Hallo", loc.Get("Hello"), "its entries");
        }

        public static void ASecondInstanceRemovesItself()
        {
            UILocalization first = MakeLocalization("First Localization", Language("English", "a = 1"));
            UILocalization second = MakeLocalization("Second Localization", Language("German", "a = 2"));
            Check.True(UILocalization.instance == first && second != null, "the first stays the instance");
        }

        public static void OnlyTheFirstInstanceIsLeft()
        {
            Check.True(GameObject.Find("Second Localization") == null, "the second object is gone");
            Check.True(UILocalization.instance != null && UILocalization.instance.name == "First Localization", "the first stays");
        }

        public static void LocalizedLabelsAndSprites()
        {
            LocalizationNative.UseFreshPreferences();
            TextAsset english = Language("English", "Greeting = Hello\nIcon Sprite = Cross");
            TextAsset german = Language("German", "Greeting = Hallo\nIcon Sprite = Dot");
            UILocalization loc = MakeLocalization("Localization", english, german);
            UIBitmapFont font = FontTextTests.MakeFont("Localized Font");
            GameObject labelObject = Keep(new GameObject("Label"));
            UITextWidget label = labelObject.AddComponent<UITextWidget>();
            label.font = font;
            label.text = "Greeting";
            UILocalizedText localized = labelObject.AddComponent<UILocalizedText>();
            localized.SendMessage("Start");
            Check.Equal("Hello", label.text, "translated at start");
            Check.Equal("Greeting", localized.key, "the built text became the key");
            loc.currentLanguage = "German";
            localized.SendMessage("OnLanguageChanged", loc);
            Check.Equal("Hallo", label.text, "translated again");

            GameObject iconObject = Keep(new GameObject("Icon Sprite"));
            UIAtlasSprite icon = iconObject.AddComponent<UIAtlasSprite>();
            UILocalizedText byName = iconObject.AddComponent<UILocalizedText>();
            byName.SendMessage("Start");
            Check.Equal("Dot", icon.spriteName, "a sprite takes its name from the object's name");
        }
    }
}
