// A text field that restores its text from the preference store at start and writes it back when
// it goes away; an empty key neither reads nor writes.
using VeltaEngine;

public class UITextInputSaved : UITextInput
{
    public string preferenceKey;

    bool mSaved;

    protected override void Start()
    {
        Init();
        if (!string.IsNullOrEmpty(preferenceKey) && PlayerPrefs.HasKey(preferenceKey))
            text = PlayerPrefs.GetString(preferenceKey);
    }

    // The player writes the preferences out after the quit message and before it destroys the
    // scene, so the text is saved on quit; a component destroyed earlier saves on its way out.
    void OnApplicationQuit() { Save(); }

    void OnDestroy() { Save(); }

    void Save()
    {
        if (mSaved)
            return;
        mSaved = true;
        if (!string.IsNullOrEmpty(preferenceKey))
            PlayerPrefs.SetString(preferenceKey, text);
    }
}
