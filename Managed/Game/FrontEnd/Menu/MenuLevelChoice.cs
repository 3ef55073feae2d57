// The level screen's own words. Each world's level buttons show whether their level is open: a
// locked level's button is dimmed and crossed, its number kept. The rows of cubes under the
// worlds (a cube for each level) show the same: the hub gives the cubes of levels 2 to 4 their
// open or locked texture; those of levels 1 and 5 keep the scene's texture, which this component
// tints: bright when open, dark when locked. The rows are drawn only with the level screens
// (the larger screens' wider view would show them at the edge of the others), and their words
// stand at the rows wherever the device's view puts them. A tap on a locked level says
// what opens it, for a few seconds. The start panel names the level it starts and shows that
// level's best time and points. It reads only the hub's focus and the stored progress; the
// hub's operations stay the buttons' targets (the buttons also tell this component about a tap,
// with themselves as the argument). The widgets are found at awake, before the menu's start
// parks the world panels inactive.
using System.Globalization;
using VeltaEngine;

public class MenuLevelChoice : MonoBehaviour
{
    public GameObject hub;
    public float noteSeconds = 3;

    const int kWorlds = 3;
    const int kLevels = 5;
    const string kNone = "-";
    static readonly Color kOpenColor = new Color(0.55f, 0.75f, 0.95f, 1);
    static readonly Color kLockedColor = new Color(0.30f, 0.30f, 0.34f, 1);
    static readonly Color kFirstCube = new Color(1, 1, 1, 1);
    static readonly Color kLastCube = new Color(1, 0.55f, 1, 1);
    static readonly Color kLockedCube = new Color(0.38f, 0.38f, 0.42f, 1);
    const int kInterfaceLayer = 8;
    const float kNameDrop = 26;
    const float kCaptionRise = 24;

    MenuController menu;
    UIAtlasSprite[,] buttons = new UIAtlasSprite[kWorlds + 1, kLevels + 1];
    UIAtlasSprite[,] marks = new UIAtlasSprite[kWorlds + 1, kLevels + 1];
    Renderer[,] cubes = new Renderer[kWorlds + 1, kLevels + 1];
    int[,] shownState = new int[kWorlds + 1, kLevels + 1];   // 0 not yet shown, 1 open, 2 locked
    UITextWidget[] notes = new UITextWidget[kWorlds + 1];
    Transform[] rowNames = new Transform[kWorlds + 1];
    Transform rowCaption;
    UITextWidget[] rowTexts = new UITextWidget[kWorlds + 2];
    bool rowsShown = true;
    UITextWidget title;
    UITextWidget records;
    string shownLevel;
    string shownLanguage;
    float noteUntil = -1;

    // The level whose start panel the menu opens once its level screen is back, as the player's
    // own taps would (its world, then its start): set by the demo when it leaves for the menu, so
    // a new player lands where the level the demo stood in for starts. Null when there is none.
    public static string startPanelOnReturn;
    int returnWorld, returnLevel;

    void Awake()
    {
        for (int w = 1; w <= kWorlds; w++)
        {
            for (int n = 1; n <= kLevels; n++)
            {
                buttons[w, n] = SpriteOf(LevelButtonName(w, n));
                marks[w, n] = SpriteOf(GameLiterals.menuLevelLockPrefix + w + GameLiterals.levelNameJoin + n);
                if (n == 1 || n == kLevels)
                {
                    GameObject cube = GameObject.Find(GameLiterals.menuLevelButtonPrefix + w + GameLiterals.levelNameJoin + n);
                    cubes[w, n] = cube != null ? cube.renderer : null;
                }
            }
            notes[w] = TextOf(GameLiterals.menuLevelNotePrefix + w);
            GameObject rowName = GameObject.Find(GameLiterals.menuProgressWorldPrefix + w);
            rowNames[w] = rowName != null ? rowName.transform : null;
        }
        GameObject caption = GameObject.Find(GameLiterals.menuProgressCaptionObject);
        rowCaption = caption != null ? caption.transform : null;
        for (int w = 1; w <= kWorlds; w++)
            rowTexts[w] = rowNames[w] != null ? (UITextWidget)rowNames[w].GetComponent(typeof(UITextWidget)) : null;
        rowTexts[kWorlds + 1] = rowCaption != null ? (UITextWidget)rowCaption.GetComponent(typeof(UITextWidget)) : null;
        title = TextOf(GameLiterals.menuStartTitleObject);
        records = TextOf(GameLiterals.menuStartRecordsObject);
    }

    void Start()
    {
        menu = hub != null ? hub.GetComponent<MenuController>() : null;
        ShowNote(0, null);
        string level = startPanelOnReturn;
        startPanelOnReturn = null;
        if (level == null || !ParseLevelName(level, out returnWorld, out returnLevel))
            returnWorld = returnLevel = 0;
    }

    void Update()
    {
        OpenReturnStartPanel();
        MarkLevels();
        PlaceRows();
        ShowStartPanel();
        if (noteUntil >= 0 && Time.time > noteUntil)
            ShowNote(0, null);
    }

    // A level button's tap: a locked level says what opens it; an open one clears the note.
    public void ExplainLevel(GameObject button)
    {
        int world, level;
        if (button == null || !ParseLevel(button.name, out world, out level))
            return;
        if (LevelOpen(world, level))
        {
            ShowNote(0, null);
            return;
        }
        ShowNote(world, string.Format(Text(GameLiterals.menuLockedNoteKey), level, level - 1));
    }

    // Level 1 of each world is always open; the others once stored open (1) or done (2), or
    // every level in the menu's all-open mode.
    public static bool LevelOpen(int world, int level)
    {
        if (level == 1 || GameGlobals.selectedPage == 2)
            return true;
        float state = PlayerPrefs.GetFloat(GameLiterals.levelNamePrefix + world + GameLiterals.levelNameJoin + level + GameLiterals.recordStateSuffix);
        return state == 1 || state == 2;
    }

    void MarkLevels()
    {
        for (int w = 1; w <= kWorlds; w++)
            for (int n = 1; n <= kLevels; n++)
            {
                int state = LevelOpen(w, n) ? 1 : 2;
                if (state == shownState[w, n])
                    continue;
                shownState[w, n] = state;
                if (buttons[w, n] != null)
                    buttons[w, n].color = state == 1 ? kOpenColor : kLockedColor;
                if (marks[w, n] != null)
                    marks[w, n].enabled = state == 2;
                if (cubes[w, n] != null)
                    MarkCube(cubes[w, n], n, state == 1);
            }
    }

    // Each world's name under its row of cubes, the caption over the middle row, by the rows'
    // places in the menu camera's view; the caption while the start panel is out of the way.
    void PlaceRows()
    {
        if (menu == null || menu.hiddenGroup6 == null || menu.menuCamera == null || cubes[1, 1] == null)
            return;
        bool shown = menu.hiddenGroup6.active;
        if (shown != rowsShown)
        {
            rowsShown = shown;
            for (int w = 1; w <= kWorlds; w++)
                for (int n = 1; n <= kLevels; n++)
                {
                    GameObject cube = GameObject.Find(GameLiterals.menuLevelButtonPrefix + w + GameLiterals.levelNameJoin + n);
                    if (cube != null && cube.renderer != null)
                        cube.renderer.enabled = shown;
                }
            foreach (UITextWidget text in rowTexts)
                if (text != null)
                    text.enabled = shown;
        }
        // The start panel comes up over the caption's place: the caption gives way to it.
        UITextWidget caption = rowTexts[kWorlds + 1];
        bool captionShown = shown && !StartPanelIn();
        if (caption != null && caption.enabled != captionShown)
            caption.enabled = captionShown;
        if (!shown)
            return;
        UICamera interfaceCamera = UICamera.FindCameraForLayer(kInterfaceLayer);
        Camera ui = interfaceCamera != null ? interfaceCamera.camera : null;
        if (ui == null)
            return;
        for (int w = 1; w <= kWorlds; w++)
        {
            if (cubes[w, 1] == null || cubes[w, kLevels] == null)
                continue;
            Vector3 middle = (cubes[w, 1].transform.position + cubes[w, kLevels].transform.position) * 0.5f;
            Vector3 onScreen = menu.menuCamera.WorldToScreenPoint(middle);
            if (rowNames[w] != null)
                Place(rowNames[w], ui, onScreen, -kNameDrop);
            if (w == 2 && rowCaption != null)
                Place(rowCaption, ui, onScreen, kCaptionRise);
        }
    }

    bool StartPanelIn()
    {
        return menu.panelBottomB != null && menu.panelBottomB.transform.localPosition.y > menu.offscreenBottomY * 0.5f;
    }

    // The label at the screen point, moved up by rise in the interface's own units.
    static void Place(Transform label, Camera ui, Vector3 screenPoint, float rise)
    {
        Vector3 world = ui.ScreenToWorldPoint(new Vector3(screenPoint.x, screenPoint.y, 0));
        Vector3 local = label.parent != null ? label.parent.InverseTransformPoint(world) : world;
        label.localPosition = new Vector3(local.x, local.y + rise, label.localPosition.z);
    }

    // The tint of the cube's own material: its texture stays the one the scene gives it.
    static void MarkCube(Renderer cube, int level, bool open)
    {
        cube.materials[0].color = !open ? kLockedCube : level == 1 ? kFirstCube : kLastCube;
    }

    // The focused level's name and records, written again when the focus or the language
    // changes (a ride's records arrive with a new menu scene).
    void ShowStartPanel()
    {
        if (menu == null || title == null || records == null)
            return;
        int world = (int)menu.focusedItem;
        int level = (int)menu.focusedPage;
        if (world < 1 || world > kWorlds || level < 1 || level > kLevels)
            return;
        string name = GameLiterals.levelNamePrefix + world + GameLiterals.levelNameJoin + level;
        UILocalization language = UILocalization.GetInstance();
        string languageName = language != null ? language.currentLanguage : null;
        if (name == shownLevel && languageName == shownLanguage)
            return;
        shownLevel = name;
        shownLanguage = languageName;
        title.text = string.Format(Text(GameLiterals.menuStartTitleKey), world, level);
        float time = PlayerPrefs.GetFloat(name + GameLiterals.recordTimeSuffix);
        float points = PlayerPrefs.GetFloat(name + GameLiterals.recordScoreSuffix);
        records.text = string.Format(Text(GameLiterals.menuStartRecordsKey), time > 0 ? LevelManager.ClockText(time) : kNone,
                                     points > 0 ? points.ToString("0", CultureInfo.InvariantCulture) : kNone);
    }

    void ShowNote(int world, string text)
    {
        for (int w = 1; w <= kWorlds; w++)
            if (notes[w] != null)
            {
                notes[w].text = w == world ? text : "";
                notes[w].enabled = w == world;
            }
        noteUntil = world != 0 ? Time.time + noteSeconds : -1;
    }

    static string LevelButtonName(int world, int level)
    {
        return level == 1 ? GameLiterals.menuFirstLevelButtonPrefix + world : GameLiterals.menuPageButtonPrefix + world + GameLiterals.levelNameJoin + level;
    }

    // The hub's own steps, each once the one before it has come to rest: the level screen's
    // arrival, the world's focus, then the start of the level (the records spot of level 1, the
    // page of the others).
    void OpenReturnStartPanel()
    {
        if (returnWorld == 0 || menu == null || menu.groupsAnimating)
            return;
        if (menu.screenOpen4 && !menu.screenOpen5 && (int)menu.focusedItem != returnWorld)
        {
            if (returnWorld == 1)
                menu.FocusItem1();
            else if (returnWorld == 2)
                menu.FocusItem2();
            else
                menu.FocusItem3();
        }
        else if (menu.screenOpen5 && (int)menu.focusedItem == returnWorld)
        {
            if (returnLevel == 1)
                menu.FocusItems();
            else if (returnLevel == 2)
                menu.ShowPageRecords1();
            else if (returnLevel == 3)
                menu.ShowPageRecords2();
            else if (returnLevel == 4)
                menu.ShowPageRecords3();
            else
                menu.ShowPageRecords4();
            returnWorld = returnLevel = 0;
        }
    }

    // "World" + world + "-" + level, for a world and level the screen has.
    static bool ParseLevelName(string name, out int world, out int level)
    {
        world = level = 0;
        for (int w = 1; w <= kWorlds; w++)
            for (int n = 1; n <= kLevels; n++)
                if (name == GameLiterals.levelNamePrefix + w + GameLiterals.levelNameJoin + n)
                {
                    world = w;
                    level = n;
                    return true;
                }
        return false;
    }

    static bool ParseLevel(string name, out int world, out int level)
    {
        world = level = 0;
        for (int w = 1; w <= kWorlds; w++)
            for (int n = 1; n <= kLevels; n++)
                if (name == LevelButtonName(w, n))
                {
                    world = w;
                    level = n;
                    return true;
                }
        return false;
    }

    static string Text(string key)
    {
        UILocalization language = UILocalization.GetInstance();
        return language != null ? language.Get(key) : key;
    }

    static UIAtlasSprite SpriteOf(string objectName)
    {
        GameObject found = GameObject.Find(objectName);
        return found != null ? (UIAtlasSprite)found.GetComponent(typeof(UIAtlasSprite)) : null;
    }

    static UITextWidget TextOf(string objectName)
    {
        GameObject found = GameObject.Find(objectName);
        return found != null ? (UITextWidget)found.GetComponent(typeof(UITextWidget)) : null;
    }
}
