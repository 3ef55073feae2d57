// Makes the drop-down list on its object a language chooser: the options are the languages the
// localization knows, and a pick switches the language.
using VeltaEngine;

public class UILanguageSelector : MonoBehaviour
{
    public UIDropDownList list;

    void Start()
    {
        list = GetComponent<UIDropDownList>();
        // Filled and set before the list reports to this component, so that showing the current
        // language switches nothing.
        UpdateList();
        if (list == null)
            return;
        list.receiver = gameObject;
        list.messageName = ToolkitLiterals.kLanguageSelectionMessage;
    }

    public void UpdateList()
    {
        UILocalization loc = UILocalization.instance;
        if (list == null || loc == null || loc.languages == null)
            return;
        list.options.Clear();
        foreach (TextAsset language in loc.languages)
            if (language != null)
                list.options.Add(language.name);
        list.selection = loc.currentLanguage;
    }

    void OnLanguageSelection(string language)
    {
        UILocalization loc = UILocalization.instance;
        if (loc != null)
            loc.currentLanguage = language;
    }
}
