// Beside a label or an atlas sprite: shows the current language's entry for its key (the
// object's name when the key is empty) at start, on every enable and on every language switch.
// A label that starts without a key keeps the text it was built with as its key.
using VeltaEngine;

public class UILocalizedText : MonoBehaviour
{
    public string key;

    string mLanguage;
    bool mStarted = false;

    void OnEnable()
    {
        if (mStarted)
            OnLanguageChanged(UILocalization.GetInstance());
    }

    void Start()
    {
        mStarted = true;
        OnLanguageChanged(UILocalization.GetInstance());
    }

    void OnLanguageChanged(UILocalization loc)
    {
        if (loc == null || mLanguage == loc.currentLanguage)
            return;
        UIWidget w = GetComponent<UIWidget>();
        if (w == null)
            return;
        UITextWidget label = w as UITextWidget;
        UIAtlasSprite sprite = w as UIAtlasSprite;
        if (string.IsNullOrEmpty(mLanguage) && string.IsNullOrEmpty(key) && label != null)
            key = label.text;
        string val = string.IsNullOrEmpty(key) ? loc.Get(name) : loc.Get(key);
        if (label != null)
            label.text = val;
        else if (sprite != null)
        {
            sprite.spriteName = val;
            sprite.MakePixelPerfect();
        }
        mLanguage = loc.currentLanguage;
    }
}
