using System.Collections;
using VeltaEngine;

// The level records: which levels are open, their names and the records of a page.
public partial class MenuController
{
    // Open (1) or completed (2), or every level in the all-open mode.
    static bool LevelOpen(int world, int level)
    {
        float state = PlayerPrefs.GetFloat(LevelName(world, level) + GameLiterals.recordStateSuffix);
        return state == 1 || state == 2 || GameGlobals.selectedPage == 2;
    }

    // Page 2 to 5 of the focused world: focused in any case, its records shown when it is open.
    void ShowPageRecords(int page)
    {
        if (groupsAnimating)
            return;
        focusedPage = page;
        bool[] focused = { focusedItem1, focusedItem2, focusedItem3 };
        for (int w = 1; w <= 3; w++)
            if (focused[w - 1] && LevelOpen(w, page))
            {
                modelTarget = GameObject.Find(GameLiterals.menuLevelMarkerPrefix + w + GameLiterals.levelNameJoin + page).transform.position;
                pivotTarget = pivotTargetD;
                ShowRecordLabels();
                return;
            }
    }

    // The record suffixes in the order the cloud merge and the clearing take them.
    static readonly string[] kRecordSuffixes = {
        GameLiterals.recordScoreSuffix, GameLiterals.recordGoal2Suffix, GameLiterals.recordTimeSuffix,
        GameLiterals.recordGoal1Suffix, GameLiterals.recordGoal3Suffix, GameLiterals.recordStateSuffix,
    };

    static string LevelName(int world, int level) { return GameLiterals.levelNamePrefix + world + GameLiterals.levelNameJoin + level; }

    // The focused world's focused level: prefix + world + separator + level.
    string FocusedLevelName()
    {
        return GameLiterals.levelNamePrefix + NumberText(focusedItem) + GameLiterals.levelNameJoin + NumberText(focusedPage);
    }
}
