// The hand-over from the end of a run to the level's flow. The level manager's result routines
// tell the tracking object that the run is over; this component on that object opens the flow's
// result view: the panel view comes over the play (its rig on, the render-texture transition),
// the result panels come down, and the result view counts as reached. The result view is one of
// the flow's panel views, so the panels are marked open: the result panels' buttons then pass the
// flow's panel guard once a panel has arrived, and the HUD's pause corner stays shut meanwhile.
// The result panels show the run's time and points (a race's place in place of its points) in the
// interface language, and what the run earned (a first success, an opened level, a stage, a
// record): the level's result text, which its own result panel held. That panel goes down below
// the screen for the whole result view, so that it does not show through the result panels.
using System.Collections;
using VeltaEngine;

public class ResultViewLink : MonoBehaviour
{
    LevelManager level;

    void OnRunEnd()
    {
        // A result view that is already up, or panels that are open, keep the screen as it is.
        if (GameFlowController.flag404 || LevelManager.flag590)
            return;
        GameObject found = GameObject.Find(GameLiterals.flowControllerObject);
        GameFlowController flow = found != null ? found.GetComponent<GameFlowController>() : null;
        if (flow == null || !flow.setupDone)
        {
            Debug.LogError("Result view: the level scene has no ready " + GameLiterals.flowControllerObject);
            return;
        }
        LevelManager.flag590 = true;
        GameObject levelObject = GameObject.Find(GameLiterals.levelObjectName);
        level = levelObject != null ? levelObject.GetComponent<LevelManager>() : null;
        ShowTheRun(level);
        if (level != null)
        {
            level.TweenFoundObject();
            // The end of a run that ran out of time fills and slides in the level's result panel
            // after telling us: a tenth of a second later (while the result view's transition
            // still covers the screen), a panel on its way up is sent down again (the newer tween
            // wins). Only then: every tween draws on the scripts' random numbers.
            StartCoroutine(ResultPanelDownRoutine());
        }
        flow.StartCoroutine(flow.TransitionThenResultCameraRoutine());
        flow.TweenResultPanel();
        flow.SetFlowState();
    }

    IEnumerator ResultPanelDownRoutine()
    {
        yield return new WaitForSeconds(0.1f);
        GameObject panel = GameObject.Find(GameLiterals.resultPanelObjectName);
        if (level != null && panel != null && panel.transform.localPosition.y > LevelManager.kResultPanelTarget + 0.01f)
            level.TweenFoundObject();
    }

    // The run's time (what its clock counted, up from 0 or down from the mode's limit) and its
    // points on both result panels, whichever of them comes down.
    static void ShowTheRun(LevelManager level)
    {
        if (level == null)
            return;
        float time = LevelManager.value597;
        if (GameGlobals.choiceFlagB)
            time = level.timeLimitB - time;
        else if (GameGlobals.choiceFlagD)
            time = level.timeLimitD - time;
        UILocalization texts = UILocalization.GetInstance();
        string timeText = texts.Get(GameLiterals.flowResultTimeWord) + " " + level.TimeText(Mathf.Max(time, 0));
        string pointsText = texts.Get(GameLiterals.flowResultPointsWord) + " " + level.BuildText(TrickScorer.value1077);
        // A race is told by its place: the one the position label showed as the run ended.
        if (GameGlobals.choiceFlagA)
        {
            GameObject place = GameObject.Find(GameLiterals.positionLabelObjectName);
            UITextWidget placeLabel = place != null ? place.GetComponent<UITextWidget>() : null;
            if (placeLabel != null)
                pointsText = placeLabel.text;
        }
        foreach (string panel in new[] { GameLiterals.flowResultPanelObject, GameLiterals.flowAltResultPanelObject })
        {
            SetText(panel + GameLiterals.flowResultTimeSuffix, timeText);
            SetText(panel + GameLiterals.flowResultPointsSuffix, pointsText);
            SetText(panel + GameLiterals.flowResultMessageSuffix, EarnedLines(level.resultValueText));
        }
    }

    // The result text's messages are sentences that each end in "!": up to two on the first line,
    // the rest (a stage reached) on the second, so that no message breaks across the lines.
    static string EarnedLines(string text)
    {
        text = text != null ? text.Trim() : "";
        int first = text.IndexOf("! ", System.StringComparison.Ordinal);
        int second = first >= 0 ? text.IndexOf("! ", first + 2, System.StringComparison.Ordinal) : -1;
        return second < 0 ? text : text.Substring(0, second + 1) + "\n" + text.Substring(second + 2);
    }

    static void SetText(string objectName, string text)
    {
        GameObject found = GameObject.Find(objectName);
        UITextWidget label = found != null ? found.GetComponent<UITextWidget>() : null;
        if (label != null)
            label.text = text;
    }
}
