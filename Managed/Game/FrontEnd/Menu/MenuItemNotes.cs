// The item screen's words on each item: a locked item's button takes no touch (the screen's
// building turns its collider off), so a tap area of its own stands in while it is locked and
// says which win opens it; an owned item's tap wears it and the note says so. Locked items'
// names are dimmed. It reads the buttons' colliders and the stored progress only.
using System.Globalization;
using VeltaEngine;

public class MenuItemNotes : MonoBehaviour
{
    public float noteSeconds = 4;

    const int kButtons = 10;
    // The item counter each button opens at, by button (the screen's unlock order).
    static readonly float[] kThresholds = {2, 10, 4, 1, 7, 5, 9, 6, 3, 8};
    static readonly Color kOwnedName = new Color(1, 1, 1, 1);
    static readonly Color kLockedName = new Color(0.6f, 0.6f, 0.65f, 1);

    Collider[] buttons = new Collider[kButtons + 1];
    Collider[] lockTaps = new Collider[kButtons + 1];
    UITextWidget[] names = new UITextWidget[kButtons + 1];
    MenuItemChoice[] choices = new MenuItemChoice[kButtons + 1];
    int[] shown = new int[kButtons + 1];   // 0 not yet shown, 1 owned, 2 locked
    UITextWidget note;
    float noteUntil = -1;

    void Awake()
    {
        for (int j = 1; j <= kButtons; j++)
        {
            GameObject button = GameObject.Find(GameLiterals.menuItemButtonPrefix + j);
            if (button != null)
            {
                buttons[j] = button.collider;
                choices[j] = (MenuItemChoice)button.GetComponent(typeof(MenuItemChoice));
            }
            GameObject tap = GameObject.Find(GameLiterals.menuItemLockTapPrefix + j);
            lockTaps[j] = tap != null ? tap.collider : null;
            GameObject label = GameObject.Find(GameLiterals.menuItemNamePrefix + j);
            names[j] = label != null ? (UITextWidget)label.GetComponent(typeof(UITextWidget)) : null;
        }
        GameObject line = GameObject.Find(GameLiterals.menuItemNoteObject);
        note = line != null ? (UITextWidget)line.GetComponent(typeof(UITextWidget)) : null;
    }

    void Start() { ShowNote(null); }

    void Update()
    {
        for (int j = 1; j <= kButtons; j++)
        {
            if (buttons[j] == null)
                continue;
            int state = buttons[j].enabled ? 1 : 2;
            if (state == shown[j])
                continue;
            shown[j] = state;
            if (lockTaps[j] != null)
                lockTaps[j].enabled = state == 2;
            if (names[j] != null)
                names[j].color = state == 1 ? kOwnedName : kLockedName;
        }
        if (noteUntil >= 0 && Time.time > noteUntil)
            ShowNote(null);
    }

    // A tap on a locked item's stand-in area (its argument: that area).
    public virtual void ExplainItem(GameObject tap)
    {
        int j = ButtonOf(tap, GameLiterals.menuItemLockTapPrefix);
        if (j == 0)
            return;
        float won = PlayerPrefs.GetFloat(GameLiterals.itemCounterKey);
        ShowNote(string.Format(Text(GameLiterals.menuItemLockedKey), ItemText(j), Whole(kThresholds[j - 1]), Whole(won)));
    }

    // A tap on an owned item (its button sends this beside its choice; its argument: the button).
    public virtual void ExplainOwnedItem(GameObject button)
    {
        int j = ButtonOf(button, GameLiterals.menuItemButtonPrefix);
        if (j != 0)
            ShowNote(string.Format(Text(GameLiterals.menuItemOwnedKey), ItemText(j)));
    }

    string ItemText(int j) { return choices[j] != null ? Whole(choices[j].item) : Whole(j); }

    static int ButtonOf(GameObject source, string prefix)
    {
        if (source == null)
            return 0;
        for (int j = 1; j <= kButtons; j++)
            if (source.name == prefix + j)
                return j;
        return 0;
    }

    void ShowNote(string text)
    {
        if (note == null)
            return;
        note.text = text != null ? text : "";
        note.enabled = text != null;
        noteUntil = text != null ? Time.time + noteSeconds : -1;
    }

    static string Whole(float value) { return value.ToString("0", CultureInfo.InvariantCulture); }

    static string Text(string key)
    {
        UILocalization language = UILocalization.GetInstance();
        return language != null ? language.Get(key) : key;
    }
}
