using VeltaEngine;

// The hand-over from the end of a run to the level's flow. The level manager's result routines
// tell the tracking object that the run is over; this component on that object opens the flow's
// result view: the panel view comes over the play (its rig on, the render-texture transition),
// the result panels come down, and the result view counts as reached. The result view is one of
// the flow's panel views, so the panels are marked open: the result panels' buttons then pass the
// flow's panel guard once a panel has arrived, and the HUD's pause corner stays shut meanwhile.
// The result panels show the run's time and points (a race's place in place of its points) in the
// interface language; the level's own
// result panel, which told the run's outcome during the ride, goes down below the screen, so
// that it does not show through the result panels.
public class ResultViewLink : MonoBehaviour
{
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
        ShowTheRun();
        GameObject level = GameObject.Find(GameLiterals.levelObjectName);
        if (level != null && level.GetComponent<LevelManager>() != null)
            level.GetComponent<LevelManager>().TweenFoundObject();
        flow.StartCoroutine(flow.TransitionThenResultCameraRoutine());
        flow.TweenResultPanel();
        flow.SetFlowState();
    }

    // The run's time (what its clock counted, up from 0 or down from the mode's limit) and its
    // points on both result panels, whichever of them comes down.
    static void ShowTheRun()
    {
        GameObject found = GameObject.Find(GameLiterals.levelObjectName);
        LevelManager level = found != null ? found.GetComponent<LevelManager>() : null;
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
        }
    }

    static void SetText(string objectName, string text)
    {
        GameObject found = GameObject.Find(objectName);
        UITextWidget label = found != null ? found.GetComponent<UITextWidget>() : null;
        if (label != null)
            label.text = text;
    }
}
