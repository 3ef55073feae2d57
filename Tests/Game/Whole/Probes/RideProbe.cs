using System;
using System.Globalization;
using VeltaEngine;

// Added to the game's first scene by the recorded play-throughs and kept across loads. It only
// watches: it stands in for a player who has seen the demo (stored at launch: the play-throughs
// are about the rides after it; the first launch's demo has tests of its own), logs one
// "RideProbe scene NAME frame F" line for each scene it sees, and in a level a "RideProbe state
// FRAME key=value ..." line every 10 frames: the body's place and speed, the run's flags, and the
// texts of the clock, points, result title and result value labels and of the flow's result
// panel's time and points (spaces as '_'); and one
// "RideProbe event NAME frame F" line when play begins (play), a landing is judged a crash
// (crash), the run is over (end) and the flow's result view opens (result). Every touch and tilt comes from the input script.
public class RideProbe : MonoBehaviour
{
    string m_Scene;
    int m_Frame;
    bool m_Play, m_Crash, m_End, m_Result;

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        PlayerPrefs.SetFloat(GameLiterals.demoSeenKey, 1);
    }

    void Update()
    {
        m_Frame++;
        if (Application.loadedLevelName != m_Scene)
        {
            m_Scene = Application.loadedLevelName;
            Debug.Log("RideProbe scene " + m_Scene + " frame " + m_Frame);
        }
        if (GameObject.Find(GameLiterals.levelObjectName) == null)
        {
            m_Play = m_Crash = m_End = m_Result = false;
            return;
        }
        m_Play = Rises(m_Play, LevelManager.flag593, "play");
        m_Crash = Rises(m_Crash, LevelManager.flag633, "crash");
        m_End = Rises(m_End, GameGlobals.runEnded, "end");
        m_Result = Rises(m_Result, LevelManager.flag590, "result");
        if (m_Frame % 10 == 0)
            LogState();
    }

    bool Rises(bool was, bool now, string name)
    {
        if (now && !was)
            Debug.Log("RideProbe event " + name + " frame " + m_Frame);
        return now;
    }

    static string Number(float value) { return value.ToString("0.##", CultureInfo.InvariantCulture); }

    static string Label(string name)
    {
        GameObject found = GameObject.Find(name);
        UITextWidget label = found != null ? found.GetComponent<UITextWidget>() : null;
        if (label == null)
            return "-";
        string text = label.text ?? "";
        return text.Length == 0 ? "_" : text.Replace(' ', '_');
    }

    void LogState()
    {
        Transform body = GameObject.Find(GameLiterals.levelObjectName).transform;
        Debug.Log("RideProbe state " + m_Frame + " scene=" + m_Scene + " z=" + Number(body.position.z) + " x=" + Number(body.position.x) +
                  " speed=" + Number(LevelManager.localVelocity.z) + " play=" + (LevelManager.flag593 ? 1 : 0) +
                  " running=" + (GameGlobals.runInProgress ? 1 : 0) + " ended=" + (GameGlobals.runEnded ? 1 : 0) +
                  " success=" + (GameGlobals.levelEndFlag ? 1 : 0) + " f590=" + (LevelManager.flag590 ? 1 : 0) +
                  " ground=" + (LevelManager.flag625 ? 1 : 0) + " crash=" + (LevelManager.flag633 ? 1 : 0) +
                  " resultView=" + (GameFlowController.flag404 ? 1 : 0) + " restarting=" + (GameGlobals.flag77 ? 1 : 0) + " thrust=" + (HudController.flag828 ? 1 : 0) +
                  " clock=" + Label(GameLiterals.timerLabelObjectName) + " points=" + Label(GameLiterals.pointsLabelObjectName) +
                  " title=" + Label(GameLiterals.resultTitleObjectName) + " value=" + Label(GameLiterals.resultValueObjectName) +
                  " panelY=" + Number(GameObject.Find(GameLiterals.resultPanelObjectName).transform.localPosition.y) +
                  " runTime=" + Label(GameLiterals.flowResultPanelObject + GameLiterals.flowResultTimeSuffix) +
                  " runPoints=" + Label(GameLiterals.flowResultPanelObject + GameLiterals.flowResultPointsSuffix));
    }
}
