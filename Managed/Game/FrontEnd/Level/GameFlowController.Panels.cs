using System.Collections;
using VeltaEngine;

// The flow panels' and the result panel's tweens, and the result view's arrangement.
public partial class GameFlowController
{
    Hashtable Arrival(string axis, float seconds, string callback)
    {
        return TweenEngine.BuildArgs(axis, 0, GameLiterals.flowTweenTimeArg, seconds, GameLiterals.flowTweenEaseArg,
                                     GameLiterals.flowPanelInEaseText, GameLiterals.flowTweenIsLocalArg, true, GameLiterals.flowTweenSpaceArg,
                                     GameLiterals.flowTweenSpaceText, GameLiterals.flowTweenCompleteTargetArg, gameObject,
                                     GameLiterals.flowTweenCompleteArg, callback);
    }

    static Hashtable Departure(string axis, float to)
    {
        return TweenEngine.BuildArgs(axis, to, GameLiterals.flowTweenTimeArg, kPanelSeconds, GameLiterals.flowTweenEaseArg,
                                     GameLiterals.flowPanelOutEaseText, GameLiterals.flowTweenIsLocalArg, true, GameLiterals.flowTweenSpaceArg,
                                     GameLiterals.flowTweenSpaceText);
    }

    Hashtable DepartureWithCallback(float to, string callback)
    {
        return TweenEngine.BuildArgs(GameLiterals.flowTweenXArg, to, GameLiterals.flowTweenTimeArg, kPanelSeconds, GameLiterals.flowTweenEaseArg,
                                     GameLiterals.flowPanelOutEaseText, GameLiterals.flowTweenIsLocalArg, true, GameLiterals.flowTweenSpaceArg,
                                     GameLiterals.flowTweenSpaceText, GameLiterals.flowTweenCompleteTargetArg, gameObject,
                                     GameLiterals.flowTweenCompleteArg, callback);
    }

    static void Launch(string panel, Hashtable args) { TweenEngine.MoveTo(GameObject.Find(panel), args); }

    void ArriveX(string panel, string callback) { Launch(panel, Arrival(GameLiterals.flowTweenXArg, kPanelSeconds, callback)); }

    public virtual void TweenPanels(int mode)
    {
        if (!setupDone)
            return;
        switch (mode)
        {
            case 0:
                ArriveX(GameLiterals.flowMainPanelObject, GameLiterals.flowMainPanelInMessage);
                break;
            case 1:
                Launch(GameLiterals.flowMainPanelObject, DepartureWithCallback(-offscreenX, GameLiterals.flowMainPanelOutMessage));
                break;
            case 2:
                Launch(GameLiterals.flowMainPanelObject, DepartureWithCallback(-offscreenX, GameLiterals.flowMainPanelOutAltMessage));
                break;
            case 3:
                ArriveX(GameLiterals.flowMainPanelObject, GameLiterals.flowMainPanelInMessage);
                Launch(GameLiterals.flowSecondPanelObject, Departure(GameLiterals.flowTweenXArg, -offscreenX));
                break;
            case 4:
                ArriveX(GameLiterals.flowSecondPanelObject, GameLiterals.flowSecondPanelInMessage);
                Launch(GameLiterals.flowMainPanelObject, Departure(GameLiterals.flowTweenXArg, offscreenX));
                break;
            case 5:
                calibrationPanelIn = true;
                ArriveX(GameLiterals.flowThirdPanelObject, GameLiterals.flowThirdPanelInMessage);
                Launch(GameLiterals.flowSecondPanelObject, Departure(GameLiterals.flowTweenXArg, -offscreenX));
                break;
            case 6:
                calibrationPanelIn = false;
                ArriveX(GameLiterals.flowSecondPanelObject, GameLiterals.flowSecondPanelInMessage);
                Launch(GameLiterals.flowThirdPanelObject, Departure(GameLiterals.flowTweenXArg, offscreenX));
                break;
        }
    }

    public virtual void SetFlowState() { flag404 = true; }

    public virtual void ArrangeResultObjects()
    {
        if (!setupDone)
            return;
        if (GameObject.Find(GameLiterals.flowResultPanelObject) == null)
            return;
        SetLocalY(GameLiterals.flowResultPanelObject, offscreenY);
        SetLocalY(GameLiterals.flowResultExtraPanelObject, offscreenY);
        SetLocalY(GameLiterals.flowAltResultPanelObject, offscreenY);
        resultBackdrop.SetActiveRecursively(false);
    }

    public virtual void TweenResultPanel()
    {
        if (!setupDone)
            return;
        resultBackdrop.SetActiveRecursively(true);
        string panel = (GameGlobals.levelEndFlag && !GameGlobals.choiceFlagC) || GameGlobals.flag37 ? GameLiterals.flowResultPanelObject
                                                                                                      : GameLiterals.flowAltResultPanelObject;
        Launch(panel, Arrival(GameLiterals.flowTweenYArg, kPanelSeconds, GameLiterals.flowResultShownMessage));
        if (!GameGlobals.choiceFlagA && !GameGlobals.flag37)
        {
            // A failed run leaves the next level closed: the panel then offers the restart alone,
            // or its next button would load a level the player has not opened.
            if (resultNextButton != null)
                resultNextButton.SetActiveRecursively(NextLevelOpen());
            Launch(GameLiterals.flowResultExtraPanelObject,
                   TweenEngine.BuildArgs(GameLiterals.flowTweenYArg, 0, GameLiterals.flowTweenTimeArg, kExtraResultSeconds,
                                         GameLiterals.flowTweenEaseArg, GameLiterals.flowPanelInEaseText, GameLiterals.flowTweenIsLocalArg, true,
                                         GameLiterals.flowTweenSpaceArg, GameLiterals.flowTweenSpaceText));
        }
    }

    // The scene change's next scene is open: the level key's level is unlocked or done (no key
    // leads to the menu, the demo to the level the player chose).
    static bool NextLevelOpen()
    {
        if (string.IsNullOrEmpty(LevelManager.levelKeyPrefix) || DemoLeadsOn())
            return true;
        float unlock = PlayerPrefs.GetFloat(LevelManager.levelKeyPrefix + GameLiterals.unlockSuffix);
        return unlock == 1 || unlock == 2;
    }
}
