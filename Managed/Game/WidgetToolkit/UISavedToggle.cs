// Keeps a check toggle's state, or which toggle of a group below it is on, in the preferences:
// restored when enabled, saved when disabled, when the game quits and on every click of a group
// member.
using VeltaEngine;

public class UISavedToggle : MonoBehaviour
{
    public string keyName;

    public string key { get { return string.IsNullOrEmpty(keyName) ? ToolkitLiterals.kSavedTogglePrefix + name : keyName; } }

    void OnEnable()
    {
        string s = PlayerPrefs.GetString(key);
        if (string.IsNullOrEmpty(s))
            return;
        UICheckToggle own = GetComponent<UICheckToggle>();
        if (own != null)
        {
            own.isChecked = s == ToolkitLiterals.kSavedToggleOn;
            return;
        }
        foreach (UICheckToggle toggle in GetComponentsInChildren<UICheckToggle>(true))
        {
            UIEventCallbacks callbacks = UIEventCallbacks.Get(toggle.gameObject);
            // Taken off first, so that enabling again never subscribes twice.
            callbacks.onClick -= Save;
            callbacks.onClick += Save;
            toggle.isChecked = toggle.name == s;
        }
        Debug.Log(s);
    }

    void OnDisable() { Save(null); }

    // The player writes the preferences out after this message and only then takes the scene
    // down, so a save left to OnDisable would be lost when the game quits.
    void OnApplicationQuit() { Save(null); }

    public void Save(GameObject go)
    {
        UICheckToggle own = GetComponent<UICheckToggle>();
        if (own != null)
        {
            PlayerPrefs.SetString(key, own.isChecked ? ToolkitLiterals.kSavedToggleOn : ToolkitLiterals.kSavedToggleOff);
            return;
        }
        foreach (UICheckToggle toggle in GetComponentsInChildren<UICheckToggle>(true))
        {
            if (toggle.isChecked)
            {
                PlayerPrefs.SetString(key, toggle.name);
                return;
            }
        }
    }
}
