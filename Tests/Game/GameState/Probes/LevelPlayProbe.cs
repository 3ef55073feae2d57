// Added to the first level by the level tests: it plays the part of the neighbours a run needs
// that the level does not hold yet. The body starts at rest on its wheels, which confirm the
// ground only on their second frame (and clear the contact on the first), so until both have
// confirmed it at the end of a frame the probe keeps the contact set, as the level would have it
// at the start of a run; from then on the wheels report it. Once the level is built it starts a
// run as the flow controller would (play begun, steering live, the clock running) and holds the
// accelerator as the heads-up display would. The input script's accelerometer lines tilt. Every
// tenth frame it logs "LevelPlayProbe <frame> <name> <value>" lines.
// LEVEL_PLAY_PROBE picks the run: "tilt" (tilt control, counting up), "countdown" (a 1.5 s
// countdown of a race, choice A, that runs out), "missing" (a selected model that does not exist),
// "record" (the tilt run with the simulation running and recording on, as the level's start and
// the heads-up display turn them on at the countdown, into a rewind list made empty as the pause
// screen makes it; at the end of every tenth frame it logs the list's count, its last line and
// what that line should hold), "trick" (that run with a manoeuvre in the air, logging the
// manoeuvre's angle, the rider's and the body's heading every frame).
using System;
using System.Collections;
using System.Globalization;
using VeltaEngine;
using VeltaScript.Lang;

public class LevelPlayProbe : MonoBehaviour
{
    string m_Mode;
    int m_Frame;
    Transform m_Body;
    bool m_Started;
    bool m_WheelsDown;

    static string F(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }

    void Awake()
    {
        m_Mode = Environment.GetEnvironmentVariable("LEVEL_PLAY_PROBE") ?? "tilt";
        m_Body = GameObject.Find(GameLiterals.levelObjectName).transform;
        LevelManager.flag682 = LevelManager.flag683 = true;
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
        if (m_Mode == "record" || m_Mode == "trick")
        {
            // The start tap taken and the simulation running, as the heads-up display and the
            // level's start leave them after the countdown.
            HudController.flag849 = false;
            LevelManager.flag589 = true;
            PauseController.word911 = new DynamicArray();
            PauseController.word912 = 0;
            GameGlobals.flag81 = true;
            StartCoroutine(LogRecordRoutine());
        }
    }

    static string F(Vector3 value) { return F(value.x) + " " + F(value.y) + " " + F(value.z); }

    // After every script of the frame, so the last line is this frame's.
    IEnumerator LogRecordRoutine()
    {
        while (true)
        {
            yield return new WaitForEndOfFrame();
            if (m_Frame % 10 != 0)
                continue;
            Log("count", PauseController.word912 + " " + PauseController.word911.Count);
            Log("line", (string)PauseController.word911[PauseController.word911.Count - 1]);
            Log("spins", F(GameGlobals.value60) + " " + F(GameGlobals.value61));
            Log("rigbody", F(GameObject.Find(GameLiterals.rigFollowObjectName).transform.position));
            Transform crash = GameObject.Find(GameLiterals.poseBodyObjectName).transform;
            Log("crashbody", F(crash.position));
            Log("contact", LevelManager.flag682 + " " + LevelManager.flag683);
        }
    }

    // Thrown up at frame 20; once the wheels have lost the ground, a vertical-swipe manoeuvre
    // as the level manager starts it for a held swipe, released at once so that it ends with its
    // first loop.
    void Trick()
    {
        if (m_Frame == 20)
        {
            m_Body.position = m_Body.position + new Vector3(0, 12, 0);
            m_Body.rigidbody.velocity = Vector3.zero;
        }
        if (m_Frame == 23)
        {
            Log("airborne", (!LevelManager.flag625).ToString());
            GameGlobals.controlSetting2 = 1;
            RotationDynamics.vector780 = Vector3.zero;
            LevelManager.flag663 = LevelManager.flag665 = LevelManager.flag664 = true;
        }
        if (m_Frame >= 23 && m_Frame <= 60)
            Log("trick", F(RotationDynamics.vector780.y) + " " + F(GameObject.Find(GameLiterals.animatorObjectName).transform.eulerAngles.y) + " " +
                             F(m_Body.eulerAngles.y) + " " + LevelManager.flag663);
    }

    void Update()
    {
        HudController.flag828 = m_Mode != "countdown";
        if (!m_Started)
        {
            StartRun();
            return;
        }
        m_Frame++;
        if (m_Mode == "trick")
            Trick();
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
        Log("height", F(m_Body.position.y));
        Log("position", ((UITextWidget)GameObject.Find(GameLiterals.positionLabelObjectName).GetComponent(typeof(UITextWidget))).text);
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

    void LateUpdate()
    {
        if (m_WheelsDown)
            return;
        m_WheelsDown = true;
        foreach (WheelSuspension wheel in FindObjectsOfType(typeof(WheelSuspension)))
            m_WheelsDown = m_WheelsDown && wheel.grounded && wheel.contact;
        LevelManager.flag682 = LevelManager.flag683 = true;
    }

    void Log(string name, string value) { Debug.Log("LevelPlayProbe " + m_Frame + " " + name + " " + value); }
}
