using System;
using System.Globalization;
using VeltaEngine;

// Added to the first level by the level tests: it plays the part of the neighbours a run needs
// that the level does not hold yet. Before any start-up it keeps the wheels' ground contact from
// the body's height (what the body orientation writes); once the level is built it starts a run
// as the flow controller would (play begun, steering live, the clock running) and holds the
// accelerator as the heads-up display would. The input script's accelerometer lines tilt. Every
// tenth frame it logs "LevelPlayProbe <frame> <name> <value>" lines.
// LEVEL_PLAY_PROBE picks the run: "tilt" (tilt control, counting up), "countdown" (a 1.5 s
// countdown of a race, choice A, that runs out), "missing" (a selected model that does not exist).
public class LevelPlayProbe : MonoBehaviour
{
    string m_Mode;
    int m_Frame;
    Transform m_Body;
    bool m_Started;

    static string F(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }

    void Awake()
    {
        m_Mode = Environment.GetEnvironmentVariable("LEVEL_PLAY_PROBE") ?? "tilt";
        m_Body = GameObject.Find(GameLiterals.levelObjectName).transform;
        LevelManager.flag682 = true;
        // The launch scene's choice of language, for the level's label texts.
        GameGlobals.languageName = GameLiterals.defaultLanguageName;
        // The tilt calibration as launch saves it: the level flow's options screen takes it back.
        PlayerPrefs.SetFloat(GameLiterals.tiltKey, 1);
        GameGlobals.choiceFlagA = m_Mode == "countdown";
        if (m_Mode == "missing")
        {
            // With the short frame and the free ride of choice E as well.
            GameGlobals.selectedModelName = GameLiterals.modelNamePrefix + "99";
            GameGlobals.flag73 = true;
            GameGlobals.choiceFlagE = true;
            GameGlobals.choiceFlagB = GameGlobals.choiceFlagC = GameGlobals.choiceFlagD = false;
            LevelManager.value597 = 777;
        }
    }

    void StartRun()
    {
        m_Started = true;
        GameGlobals.levelStartedFlag = true;
        GameGlobals.runInProgress = true;
        GameGlobals.controlSettingFlag = true;
        GameGlobals.tiltCalibration = 1;
        GameGlobals.thrustFactor = 1;
        LevelManager.flag593 = true;
        LevelManager.flag627 = true;
        if (m_Mode == "countdown")
        {
            LevelManager.flag639 = true;
            LevelManager.value597 = 150;
            LevelManager.value596 = 1;
            LevelManager.value595 = 0;
        }
        else
            LevelManager.flag638 = true;
        GameObject.Find("ChaseRig").SendMessage("ResetOffsets");
    }

    void Update()
    {
        LevelManager.flag682 = m_Body.position.y < 1.5f;
        HudController.flag828 = m_Mode != "countdown";
        if (!m_Started)
        {
            StartRun();
            return;
        }
        m_Frame++;
        if (m_Frame % 10 != 0)
            return;
        Log("body", F(m_Body.position.x) + " " + F(m_Body.position.z) + " " + F(m_Body.eulerAngles.y));
        Log("clock", ((UITextWidget)GameObject.Find(GameLiterals.timerLabelObjectName).GetComponent(typeof(UITextWidget))).text);
        Log("gauge", ((UIAtlasSprite)GameObject.Find(GameLiterals.speedGaugeObjectName).GetComponent(typeof(UIAtlasSprite))).spriteName);
        Transform rig = GameObject.Find("ChaseRig").transform;
        Transform pivot = GameObject.Find(GameLiterals.cameraPivotObjectName).transform;
        Log("rig", F(rig.position.x) + " " + F(rig.position.z) + " " + F(rig.eulerAngles.y) + " " + F(pivot.localPosition.y) + " " +
                       F(pivot.localPosition.z));
        Log("state", GameGlobals.runInProgress + " " + GameGlobals.runEnded + " " + LevelManager.flag625 + " " + LevelManager.flag637);
        Log("title", ((UITextWidget)GameObject.Find(GameLiterals.resultTitleObjectName).GetComponent(typeof(UITextWidget))).text);
        Transform holder = GameObject.Find(GameLiterals.modelHolderObjectName).transform;
        string model = "none";
        foreach (Transform child in holder)
            model = child.name;
        Log("model", model);
        Log("skin", GameObject.Find(GameLiterals.skinObjectName) != null ? "present" : "none");
        Log("quality", QualitySettings.GetQualityLevel().ToString(CultureInfo.InvariantCulture));
        Log("distance", F(LevelManager.value608));
        Log("choices", GameGlobals.choiceFlagC + " " + F(LevelManager.value597));
        Transform a = GameObject.Find(GameLiterals.attachmentObjectNameA).transform;
        Transform c = GameObject.Find(GameLiterals.attachmentObjectNameC).transform;
        Log("attachments", F(a.localPosition.z) + " " + F(a.localScale.z) + " " + F(c.localPosition.z) + " " + F(c.localScale.z));
    }

    void Log(string name, string value) { Debug.Log("LevelPlayProbe " + m_Frame + " " + name + " " + value); }
}
