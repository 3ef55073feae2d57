// The one language table of the interface: the current language's entries, loaded from a text
// asset of the list (or a resource of that name), switched by name and announced to every
// interface hierarchy with the language-changed message. The component's object outlives level
// loads; a second one in a later scene removes its own object. The language chosen at launch is
// read from the preference store under the game state's language key; the toolkit never
// writes it.
using System.Collections.Generic;
using VeltaEngine;

public class UILocalization : MonoBehaviour
{
    static UILocalization mInstance;

    public string startingLanguage;
    public TextAsset[] languages;

    Dictionary<string, string> mDictionary = new Dictionary<string, string>();
    string mLanguage;

    public static UILocalization instance { get { return mInstance; } }

    // The active instance, else the scene's, else a new one on an object of its own.
    public static UILocalization GetInstance()
    {
        if (mInstance == null)
        {
            mInstance = Object.FindObjectOfType(typeof(UILocalization)) as UILocalization;
            if (mInstance == null)
            {
                GameObject go = new GameObject(ToolkitLiterals.kLocalizationObject);
                Object.DontDestroyOnLoad(go);
                mInstance = go.AddComponent<UILocalization>();
            }
        }
        return mInstance;
    }

    public Dictionary<string, string> dictionary { get { return mDictionary; } }

    public string languageName { get { return mLanguage; } }

    // The first language that can be set: the stored one, the starting one, the first listed.
    public string currentLanguage
    {
        get
        {
            if (string.IsNullOrEmpty(mLanguage))
            {
                currentLanguage = PlayerPrefs.GetString(ToolkitLiterals.kLanguageKey);
                if (string.IsNullOrEmpty(mLanguage))
                {
                    currentLanguage = startingLanguage;
                    if (string.IsNullOrEmpty(mLanguage) && languages != null && languages.Length > 0 && languages[0] != null)
                        currentLanguage = languages[0].name;
                }
            }
            return mLanguage;
        }
        set
        {
            if (mLanguage == value)
                return;
            startingLanguage = value;
            if (!string.IsNullOrEmpty(value))
            {
                if (languages != null)
                    foreach (TextAsset asset in languages)
                        if (asset != null && asset.name == value)
                        {
                            Load(asset);
                            return;
                        }
                TextAsset resource = Resources.Load(value, typeof(TextAsset)) as TextAsset;
                if (resource != null)
                {
                    Load(resource);
                    return;
                }
            }
            // Untranslated from now on: every key shows itself; the name stays.
            mDictionary.Clear();
        }
    }

    void Awake()
    {
        if (mInstance == null)
        {
            mInstance = this;
            DontDestroyOnLoad(gameObject);
        }
        else
            Destroy(gameObject);
    }

    void Start()
    {
        if (!string.IsNullOrEmpty(startingLanguage))
            currentLanguage = startingLanguage;
    }

    void OnEnable()
    {
        if (mInstance == null)
            mInstance = this;
    }

    void OnDestroy()
    {
        if (mInstance == this)
            mInstance = null;
    }

    void Load(TextAsset asset)
    {
        mLanguage = asset.name;
        mDictionary = new ByteLineReader(asset).ReadDictionary();
        UIRootScaler.Broadcast(ToolkitLiterals.kLanguageChangedMessage, this);
    }

    // The key itself when the language lacks it.
    public string Get(string key)
    {
        string value;
        if (key != null && mDictionary.TryGetValue(key, out value))
            return value;
        return key;
    }
}
