// The records screen's table: for each world's levels 1 to 5 the best time and the best points
// the levels have stored, or a dash where a level has none yet. The records panel also serves a
// focused level's records, where its three goal marks show instead: the table shows only while
// the records screen is open, the goal marks only while it is not. Filled when the menu starts
// and again each time the table comes in (a progress reset may have cleared the records).
using System.Globalization;
using VeltaEngine;

public class MenuRecordsList : MonoBehaviour
{
    public GameObject hub;
    public GameObject table;

    const string kNone = "-";
    MenuController menu;
    bool shown;

    void Start()
    {
        menu = hub != null ? hub.GetComponent<MenuController>() : null;
        FillRecords();
        Show(false);
    }

    void Update()
    {
        bool open = menu != null && menu.screenOpen8;
        if (open != shown)
        {
            if (open)
                FillRecords();
            Show(open);
        }
    }

    void Show(bool open)
    {
        shown = open;
        if (table != null)
            table.SetActiveRecursively(open);
        for (int k = 1; k <= 3; k++)
        {
            GameObject goal = GameObject.Find(GameLiterals.menuGoalDisplayPrefix + k);
            UIAtlasSprite mark = goal != null ? (UIAtlasSprite)goal.GetComponent(typeof(UIAtlasSprite)) : null;
            if (mark != null)
                mark.enabled = !open;
        }
    }

    public virtual void FillRecords()
    {
        for (int world = 1; world <= 3; world++)
            for (int level = 1; level <= 5; level++)
            {
                string name = GameLiterals.levelNamePrefix + world + GameLiterals.levelNameJoin + level;
                float time = PlayerPrefs.GetFloat(name + GameLiterals.recordTimeSuffix);
                float points = PlayerPrefs.GetFloat(name + GameLiterals.recordScoreSuffix);
                string cell = GameLiterals.menuRecordCellPrefix + world + GameLiterals.levelNameJoin + level;
                SetText(cell + GameLiterals.menuRecordTimeSuffix, time > 0 ? LevelManager.ClockText(time) : kNone);
                SetText(cell + GameLiterals.menuRecordPointsSuffix, points > 0 ? points.ToString("0", CultureInfo.InvariantCulture) : kNone);
            }
    }

    static void SetText(string objectName, string text)
    {
        GameObject found = GameObject.Find(objectName);
        UITextWidget widget = found != null ? (UITextWidget)found.GetComponent(typeof(UITextWidget)) : null;
        if (widget != null)
            widget.text = text;
    }

    public virtual void Main() {}
}
