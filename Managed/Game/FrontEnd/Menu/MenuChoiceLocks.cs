// The model screen's locks: while the rider or the suit on show is locked (the hub's flags, set
// when the choice is applied), a lock sign stands beside its caption and a line under it says
// what opens it. A locked choice is shown but not kept, so the words say why the next ride
// wears the last open one. The item button's tap, which the hub refuses then, puts a line
// under the button for a few seconds saying which choice to make first. It only reads the
// hub's flags.
using VeltaEngine;

public class MenuChoiceLocks : MonoBehaviour
{
    public GameObject hub;

    MenuController menu;
    UIAtlasSprite modelSign, skinSign;
    UITextWidget modelNote, skinNote, refusalNote;
    int shown = -1;   // bit 1 the model's lock shown, bit 2 the skin's
    string shownLanguage;
    float refusalEnd = -1;   // when the refusal's line goes, -1 while it is not shown

    const float kRefusalSeconds = 3;

    void Awake()
    {
        modelSign = Widget<UIAtlasSprite>(GameLiterals.menuModelLockMarkObject);
        skinSign = Widget<UIAtlasSprite>(GameLiterals.menuSkinLockMarkObject);
        modelNote = Widget<UITextWidget>(GameLiterals.menuModelLockNoteObject);
        skinNote = Widget<UITextWidget>(GameLiterals.menuSkinLockNoteObject);
        refusalNote = Widget<UITextWidget>(GameLiterals.menuItemsRefusalNoteObject);
        HideRefusal();
    }

    // The item button's second message (after the hub's own): only a refusal shows.
    public void ShowItemsRefusal()
    {
        if (menu == null || refusalNote == null || !(menu.modelLocked || menu.skinLocked))
            return;
        UILocalization language = UILocalization.GetInstance();
        string key = menu.modelLocked ? GameLiterals.menuItemsRefusedModelKey : GameLiterals.menuItemsRefusedSkinKey;
        refusalNote.text = language != null ? language.Get(key) : key;
        refusalNote.enabled = true;
        refusalEnd = Time.time + kRefusalSeconds;
    }

    void HideRefusal()
    {
        refusalEnd = -1;
        if (refusalNote == null)
            return;
        refusalNote.text = "";
        refusalNote.enabled = false;
    }

    void Start() { menu = hub != null ? hub.GetComponent<MenuController>() : null; }

    void Update()
    {
        if (menu == null)
            return;
        int state = (menu.modelLocked ? 1 : 0) | (menu.skinLocked ? 2 : 0);
        UILocalization language = UILocalization.GetInstance();
        string languageName = language != null ? language.currentLanguage : null;
        if (refusalEnd >= 0 && (Time.time >= refusalEnd || state != shown || languageName != shownLanguage))
            HideRefusal();
        if (state == shown && languageName == shownLanguage)
            return;
        shown = state;
        shownLanguage = languageName;
        Show(modelSign, modelNote, menu.modelLocked, GameLiterals.menuModelLockedKey, language);
        Show(skinSign, skinNote, menu.skinLocked, GameLiterals.menuSkinLockedKey, language);
    }

    static void Show(UIAtlasSprite sign, UITextWidget note, bool locked, string key, UILocalization language)
    {
        if (sign != null)
            sign.enabled = locked;
        if (note == null)
            return;
        note.text = locked ? (language != null ? language.Get(key) : key) : "";
        note.enabled = locked;
    }

    static T Widget<T>(string objectName) where T : Component
    {
        GameObject found = GameObject.Find(objectName);
        return found != null ? (T)found.GetComponent(typeof(T)) : null;
    }
}
