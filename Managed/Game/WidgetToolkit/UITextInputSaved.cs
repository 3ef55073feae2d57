using VeltaEngine;

// A text field that restores its text from the preference store at start and writes it back when
// it goes away; an empty key neither reads nor writes.
public class UITextInputSaved : UITextInput
{
    public string preferenceKey;

    protected override void Start()
    {
        Init();
        if (!string.IsNullOrEmpty(preferenceKey) && PlayerPrefs.HasKey(preferenceKey))
            text = PlayerPrefs.GetString(preferenceKey);
    }

    void OnDestroy()
    {
        if (!string.IsNullOrEmpty(preferenceKey))
            PlayerPrefs.SetString(preferenceKey, text);
    }
}
