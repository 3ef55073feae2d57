// Added to the level template by the level flow tests. The scene's copy takes the run's settings
// from FLOW_SETUP (comma-separated words, below) at awake, plays the timed steps of FLOW_STEPS
// ("TIME STEP;TIME STEP", a step being a handler name sent to the flow's object, or
// Type.field=value for a static of GameGlobals, LevelManager or GameFlowController, slider=S,
// playcam=1 to switch the play rig's camera on, mode=N to start the start-of-play routine in mode
// N, panel=N to tween the panels of mode N, or send=OBJECT:MESSAGE to send a message to an object)
// and logs at the end of every frame one "FlowFrame FRAME key=value ..." line of the flow's
// state. Recorder copies on the message targets log every message they receive, one
// "FlowMessage TIME OBJECT NAME ARGUMENT" line each (the control messages carry the control label
// as it reads when they arrive). A recorder in place of the scene's transition controller logs
// each transition it is asked for, "FlowTransition TIME KIND FIRST SECOND SECONDS", and plays it;
// a watcher that outlives the level logs "FlowScene TIME NAME" for each scene loaded after it.
//
// Words: choiceA..choiceE (one choice flag), large (the large-screen layout), progress=V (the
// saved force upgrade), page2 (the selected page that keeps the force factors), thrust=F (the
// force factors before set-up), sound=S, music=M, source=S, control=C, control2=C, optN=V (the
// option values), tilt=T (the saved calibration), flag37, notransition (the
// transition camera renamed away), profile=NAME (the profile name), word45=NAME and value46=V
// (the scene and choice of an automatic run), missing=NAME (an object renamed away), plain (the
// intro camera draws its background colour only).
using System;
using System.Collections;
using System.Globalization;
using System.Reflection;
using VeltaEngine;

public class LevelFlowProbe : MonoBehaviour
{
    static readonly string[] kRecorded = { GameLiterals.flowLevelManagerObject, GameLiterals.flowPausableObjectA, GameLiterals.audioSceneObjectName,
                                           GameLiterals.audioObjectName, GameLiterals.flowTargetObject };
    static bool s_AddingRecorder;
    static int s_Frames;
    static string[] s_Words = new string[0];
    bool m_Recorder;
    string[] m_Steps = new string[0];
    int m_NextStep;
    GameFlowController m_Flow;
    // Found once: the transitions make camera objects inactive, and lookups see active ones only.
    Camera m_Main, m_Intro, m_Play;

    void Awake()
    {
        m_Recorder = s_AddingRecorder;
        if (m_Recorder)
            return;
        s_Words = (Environment.GetEnvironmentVariable("FLOW_SETUP") ?? "").Split(',');
        m_Steps = (Environment.GetEnvironmentVariable("FLOW_STEPS") ?? "").Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries);
        GameGlobals.choiceFlagA = Has("choiceA");
        GameGlobals.choiceFlagB = Has("choiceB");
        GameGlobals.choiceFlagC = Has("choiceC");
        GameGlobals.choiceFlagD = Has("choiceD");
        GameGlobals.choiceFlagE = Has("choiceE");
        GameGlobals.largeScreenDevice = Has("large");
        GameGlobals.deviceLayoutValue = 1;
        GameGlobals.selectedPage = Has("page2") ? 2 : 1;
        GameGlobals.thrustFactor = GameGlobals.extraForceFactor = Number("thrust", 1);
        if (Word("progress") != null)
            PlayerPrefs.SetFloat(GameLiterals.flowForceUpgradeKey, Number("progress", 0));
        if (Word("tilt") != null)
            PlayerPrefs.SetFloat(GameLiterals.tiltKey, Number("tilt", 0));
        // The interface's language as a choice in the menu would have stored it.
        if (Word("language") != null)
            PlayerPrefs.SetString(ToolkitLiterals.kLanguageKey, Word("language"));
        GameGlobals.soundSetting = Number("sound", 1);
        GameGlobals.musicSetting = Number("music", 1);
        GameGlobals.musicSourceSetting = Number("source", 2);
        GameGlobals.controlSetting = Number("control", 1);
        GameGlobals.controlSetting2 = Number("control2", 1);
        GameGlobals.optionValue1 = Number("opt1", 1);
        GameGlobals.optionValue2 = Number("opt2", 1);
        GameGlobals.optionValue3 = Number("opt3", 1);
        GameGlobals.optionValue4 = Number("opt4", 1);
        GameGlobals.optionOn1 = GameGlobals.optionValue1 == 1;
        GameGlobals.optionOn2 = GameGlobals.optionValue2 == 1;
        GameGlobals.optionOn3 = GameGlobals.optionValue3 == 1;
        GameGlobals.optionOn4 = GameGlobals.optionValue4 == 1;
        GameGlobals.flag37 = Has("flag37");
        if (Word("profile") != null)
            GameGlobals.languageName = Word("profile");
        GameGlobals.word45 = Word("word45");
        GameGlobals.value46 = Number("value46", 0);
        // An object of the flow's contract, renamed before the flow starts.
        if (Word("missing") != null)
            GameObject.Find(Word("missing")).name = Word("missing") + "Renamed";
        if (Has("notransition"))
            GameObject.Find(GameLiterals.flowTransitionCameraObject).name = "TransitionCameraRenamed";
        GameObject watcher = new GameObject("FlowSceneWatcher");
        watcher.AddComponent<FlowSceneWatcher>();
        DontDestroyOnLoad(watcher);
        // The shadow statics as loaded, for the awake below.
        ShadowProjectorA.shadowsEnabled = false;
        ShadowProjectorA.useAltMaterials = false;
        ShadowProjectorA.textureSize = 512;
        m_Flow = GameObject.Find("FlowController").GetComponent<GameFlowController>();
        // The flow's own awake may have come first: it runs again with the run's choice.
        m_Flow.SetupPlayCameras();
    }

    void Start()
    {
        if (m_Recorder)
            return;
        s_AddingRecorder = true;
        foreach (string name in kRecorded)
        {
            GameObject target = GameObject.Find(name);
            if (target != null)
                target.AddComponent<LevelFlowProbe>();
        }
        s_AddingRecorder = false;
        m_Main = GameObject.Find(GameLiterals.flowMainCameraObject).camera;
        m_Intro = GameObject.Find(GameLiterals.flowIntroCameraObject).camera;
        m_Play = GameObject.Find(GameLiterals.flowPlayCameraRigObject).camera;
        if (Has("plain"))
        {
            // The panels over a plain background: the course's opponents move with time.
            m_Intro.cullingMask = 0;
            m_Intro.backgroundColor = new Color(0.2f, 0.2f, 0.25f, 1);
        }

        // The recorder takes the controller's place before the flow's first transition.
        GameObject transitions = ScreenTransitionController.instance.gameObject;
        ScreenTransitionController.instance = null;
        FlowTransitionRecorder recorder = transitions.AddComponent<FlowTransitionRecorder>();
        ScreenTransitionController.instance = recorder;
        recorder.enabled = false;
    }

    void Update()
    {
        if (m_Recorder)
            return;
        while (m_NextStep < m_Steps.Length)
        {
            string[] parts = m_Steps[m_NextStep].Trim().Split(' ');
            if (Time.time + 0.0001f < float.Parse(parts[0], CultureInfo.InvariantCulture))
                break;
            ++m_NextStep;
            RunStep(parts[1]);
        }
    }

    void RunStep(string step)
    {
        Debug.Log("FlowStep " + F(Time.time) + " " + step);
        int eq = step.IndexOf('=');
        if (eq < 0)
        {
            m_Flow.gameObject.SendMessage(step);
            return;
        }
        string key = step.Substring(0, eq), value = step.Substring(eq + 1);
        if (key == "playcam")
        {
            GameObject.Find(GameLiterals.flowPlayCameraRigObject).camera.enabled = value == "1";
            return;
        }
        if (key == "mode")
        {
            m_Flow.StartCoroutine_Auto(m_Flow.StartPlayRoutine(int.Parse(value, CultureInfo.InvariantCulture)));
            return;
        }
        if (key == "panel")
        {
            m_Flow.TweenPanels(int.Parse(value, CultureInfo.InvariantCulture));
            return;
        }
        if (key == "send")
        {
            int colon = value.IndexOf(':');
            GameObject.Find(value.Substring(0, colon)).SendMessage(value.Substring(colon + 1));
            return;
        }
        if (key == "slider")
        {
            GameObject.Find(GameLiterals.flowCalibrationSliderObject).GetComponent<UIValueSlider>().sliderValue =
                float.Parse(value, CultureInfo.InvariantCulture);
            return;
        }
        int dot = key.IndexOf('.');
        Type type = typeof(GameGlobals).Assembly.GetType(key.Substring(0, dot));
        FieldInfo field = type.GetField(key.Substring(dot + 1), BindingFlags.Public | BindingFlags.Static);
        if (field.FieldType == typeof(bool))
            field.SetValue(null, value == "1");
        else if (field.FieldType == typeof(string))
            field.SetValue(null, value == "-" ? "" : value);
        else
            field.SetValue(null, float.Parse(value, CultureInfo.InvariantCulture));
    }

    void LateUpdate()
    {
        if (m_Recorder)
            return;
        ++s_Frames;
        GameFlowController f = m_Flow;
        Camera main = m_Main;
        float[] cull = main.layerCullDistances;
        string cullText = "";
        for (int i = 0; i < cull.Length; i++)
            if (cull[i] != 0)
                cullText += (cullText.Length > 0 ? "," : "") + i + ":" + F(cull[i]);
        Debug.Log("FlowFrame " + s_Frames + " time=" + F(Time.time) + " rate=" + Application.targetFrameRate + " shadows=" +
                  B(ShadowProjectorA.shadowsEnabled) + "/" + ShadowProjectorA.textureSize + "/" + B(ShadowProjectorA.useAltMaterials) +
                  " shadowMap=" + ShadowMap() +
                  " f638=" + B(LevelManager.flag638) + " f639=" + B(LevelManager.flag639) + " off=" + F(f.offscreenX) + "," + F(f.offscreenY) +
                  " mainCam=" + B(main.enabled) + " fov=" + F(main.fieldOfView) + " cull=" + (cullText.Length > 0 ? cullText : "-") +
                  " intro=" + B(m_Intro.enabled) +
                  " rig=" + (f.panelRig != null ? B(f.panelRig.active) + "/" + B(f.panelRig.camera.enabled) + "/" + F(f.panelRig.camera.depth) + "/" +
                                                     F(f.panelRig.camera.orthographicSize) : "-") +
                  " panelCam=" + (f.panelCamera != null ? B(f.panelCamera.gameObject.active) + "/" + F(f.panelCamera.depth) : "-") +
                  " play=" + B(m_Play.enabled) + " overlay=" + B(f.playOverlay != null && f.playOverlay.active) +
                  " backdrop=" + B(f.resultBackdrop != null && f.resultBackdrop.active) + " ready=" + B(f.panelsReady) + " f590=" +
                  B(LevelManager.flag590) + " f589=" + B(LevelManager.flag589) + " f593=" + B(LevelManager.flag593) + " f404=" + B(GameFlowController.flag404) +
                  " f626=" + B(LevelManager.flag626) + " f833=" + B(HudController.flag833) + " f79=" + B(GameGlobals.flag79) + " f77=" + B(GameGlobals.flag77) + " f78=" + B(GameGlobals.flag78) + " f832=" + B(HudController.flag832) +
                  " f76=" + B(GameGlobals.flag76) + " f40=" + B(GameGlobals.flag40) + " f41=" + B(GameGlobals.flag41) + " f44=" + B(GameGlobals.flag44) +
                  " choices=" + B(GameGlobals.choiceFlagA) + B(GameGlobals.choiceFlagB) + B(GameGlobals.choiceFlagC) + B(GameGlobals.choiceFlagD) +
                  B(GameGlobals.choiceFlagE) + " f81=" + B(GameGlobals.flag81) + " next=" + (GameGlobals.nextSceneName ?? "-") +
                  " thrust=" + F(GameGlobals.thrustFactor) + " extra=" + F(GameGlobals.extraForceFactor) + " main=" + X(GameLiterals.flowMainPanelObject) +
                  " second=" + X(GameLiterals.flowSecondPanelObject) + " third=" + X(GameLiterals.flowThirdPanelObject) + " result=" +
                  Y(GameLiterals.flowResultPanelObject) + " resultExtra=" + Y(GameLiterals.flowResultExtraPanelObject) + " resultAlt=" +
                  Y(GameLiterals.flowAltResultPanelObject) + " shiftX=" + X(GameLiterals.flowLargeScreenShiftXObject) + " shiftY=" +
                  Y(GameLiterals.flowLargeScreenShiftYObjectA) + "," + Y(GameLiterals.flowLargeScreenShiftYObjectB) + " corner=" +
                  Corner() + " rootHeight=" + GameObject.Find(GameLiterals.flowPanelRootObject).GetComponent<UIRootScaler>().manualHeight +
                  " sound=" + F(GameGlobals.soundSetting) + "/" + Sprite(GameLiterals.flowSoundToggleObject) + "/" + Saved(GameLiterals.soundKey) +
                  " music=" + F(GameGlobals.musicSetting) + "/" + F(GameGlobals.musicSourceSetting) + "/" + Sprite(GameLiterals.flowMusicToggleObject) + "/" +
                  Sprite(GameLiterals.flowLibraryToggleObject) + "/" + Saved(GameLiterals.musicKey) + " control=" + F(GameGlobals.controlSetting) + "/" +
                  B(GameGlobals.controlSettingFlag) + "/" + Label(GameLiterals.flowControlLabelObject) + "/" + Saved(GameLiterals.controlKey) +
                  " control2=" + F(GameGlobals.controlSetting2) + "/" + Label(GameLiterals.flowControl2LabelObject) + "/" + Saved(GameLiterals.control2Key) +
                  " opt1=" + Option(GameGlobals.optionValue1, GameGlobals.optionOn1, GameLiterals.flowOption1ToggleObject, GameLiterals.option1Key) +
                  " opt2=" + Option(GameGlobals.optionValue2, GameGlobals.optionOn2, GameLiterals.flowOption2ToggleObject, GameLiterals.option2Key) +
                  " opt3=" + Option(GameGlobals.optionValue3, GameGlobals.optionOn3, GameLiterals.flowOption3ToggleObject, GameLiterals.option3Key) +
                  " opt4=" + Option(GameGlobals.optionValue4, GameGlobals.optionOn4, GameLiterals.flowOption4ToggleObject, GameLiterals.option4Key) +
                  " opt4target=" + B(GameObject.Find(GameLiterals.flowOption4TargetObject) != null) + " tilt=" + F(GameGlobals.tiltCalibration) + "/" +
                  Saved(GameLiterals.tiltKey) + " slider=" + F(GameObject.Find(GameLiterals.flowCalibrationSliderObject).GetComponent<UIValueSlider>().sliderValue) +
                  " warning=" + B(GameObject.Find(GameLiterals.flowHudObject).GetComponent<HudController>().warningSprite.enabled) + " tweens=" + Tweens());
    }

    static readonly string[] kFlowTweenKeys = { GameLiterals.flowTweenXArg, GameLiterals.flowTweenYArg, GameLiterals.flowTweenTimeArg,
                                                GameLiterals.flowTweenEaseArg, GameLiterals.flowTweenIsLocalArg, GameLiterals.flowTweenSpaceArg,
                                                GameLiterals.flowTweenCompleteTargetArg, GameLiterals.flowTweenCompleteArg };

    // The tweens running on the flow's panels, newest first: panel:target:time:ease:callback:N, N
    // being the number of entries of the argument table the flow built.
    string Tweens()
    {
        string text = "";
        foreach (System.Collections.Hashtable args in TweenEngine.registry)
        {
            GameObject target = (GameObject)args["object"];
            if (target == null || !target.name.StartsWith("Flow", StringComparison.Ordinal))
                continue;
            object to = args.ContainsKey(GameLiterals.flowTweenXArg) ? args[GameLiterals.flowTweenXArg] : args[GameLiterals.flowTweenYArg];
            int entries = 0;
            foreach (string key in kFlowTweenKeys)
                entries += args.ContainsKey(key) ? 2 : 0;
            text += (text.Length > 0 ? ";" : "") + target.name + ":" + Convert.ToSingle(to).ToString("0.##", CultureInfo.InvariantCulture) + ":" +
                    F(Convert.ToSingle(args[GameLiterals.flowTweenTimeArg])) + ":" + args[GameLiterals.flowTweenEaseArg] + ":" +
                    (args.ContainsKey(GameLiterals.flowTweenCompleteArg) ? args[GameLiterals.flowTweenCompleteArg] : "-") + ":" + entries;
        }
        return text.Length > 0 ? text : "-";
    }

    static string X(string name) { return F(GameObject.Find(name).transform.localPosition.x); }
    static string Y(string name) { return F(GameObject.Find(name).transform.localPosition.y); }

    static string Corner()
    {
        Transform t = GameObject.Find(GameLiterals.flowLargeScreenCornerObject).transform;
        return F(t.localScale.x) + "," + F(t.localScale.y) + "@" + F(t.localPosition.x) + "," + F(t.localPosition.y);
    }

    static string Sprite(string name) { return GameObject.Find(name).GetComponent<UIAtlasSprite>().spriteName; }
    static string Label(string name) { return GameObject.Find(name).GetComponent<UITextWidget>().text.Replace(" ", "_"); }
    static string Saved(string key) { return PlayerPrefs.HasKey(key) ? F(PlayerPrefs.GetFloat(key)) : "none"; }

    static string Option(float value, bool on, string widget, string key)
    {
        return F(value) + "/" + B(on) + "/" + Sprite(widget) + "/" + Saved(key);
    }

    // The recorders' receivers.
    void OnFlowPlayPaused() { Record(GameLiterals.flowPlayPausedMessage, "-"); }
    void OnFlowPlayResumed() { Record(GameLiterals.flowPlayResumedMessage, "-"); }
    void OnFlowResultClosed() { Record(GameLiterals.flowResultClosedMessage, "-"); }
    void OnFlowLevelNotify() { Record(GameLiterals.flowLevelNotifyMessage, "-"); }
    void OnFlowPause() { Record(GameLiterals.flowPauseObjectsMessage, "-"); }
    void OnFlowResume() { Record(GameLiterals.flowResumeObjectsMessage, "-"); }
    void OnControlOn() { Record(GameLiterals.flowControlOnMessage, Label(GameLiterals.flowControlLabelObject)); }
    void OnControlOff() { Record(GameLiterals.flowControlOffMessage, Label(GameLiterals.flowControlLabelObject)); }
    void OnFlowPausedNotify() { Record(GameLiterals.flowPausedNotifyMessage, "-"); }
    void OnFlowRestart() { Record(GameLiterals.flowRestartMessage, "-"); }
    void OnOption1On() { Record(GameLiterals.flowOption1OnMessage, "-"); }
    void OnOption1Off() { Record(GameLiterals.flowOption1OffMessage, "-"); }
    void SelectTrackForState(SignalArgB state) { Record(GameLiterals.hudSoundEventMessage, ((int)state).ToString(CultureInfo.InvariantCulture)); }
    void MusicLibraryRoutine(SignalArgA command) { Record(GameLiterals.musicCommandMessage, ((int)command).ToString(CultureInfo.InvariantCulture)); }

    void Record(string message, string argument)
    {
        if (m_Recorder)
            Debug.Log("FlowMessage " + F(Time.time) + " " + gameObject.name + " " + message + " " + argument);
    }

    public static bool Has(string word) { return Array.IndexOf(s_Words, word) >= 0; }

    static string Word(string key)
    {
        foreach (string word in s_Words)
            if (word.StartsWith(key + "=", StringComparison.Ordinal))
                return word.Substring(key.Length + 1);
        return null;
    }

    static float Number(string key, float fallback)
    {
        string word = Word(key);
        return word != null ? float.Parse(word, CultureInfo.InvariantCulture) : fallback;
    }

    public static string B(bool value) { return value ? "1" : "0"; }
    // The side of the body's shadow picture once its projector set itself up, "-" without one.
    static string ShadowMap()
    {
        ShadowProjectorA shadow = (ShadowProjectorA)VeltaEngine.Object.FindObjectOfType(typeof(ShadowProjectorA));
        return shadow != null && shadow.initialised ? shadow.shadowTexture.width.ToString(CultureInfo.InvariantCulture) : "-";
    }
    public static string F(float value) { return value.ToString("0.####", CultureInfo.InvariantCulture); }
}

// Logs each transition the flow asks for and plays it as the scene's controller would.
public class FlowTransitionRecorder : ScreenTransitionController
{
    static void Log(string kind, Camera first, Camera second, float seconds)
    {
        Debug.Log("FlowTransition " + LevelFlowProbe.F(Time.time) + " " + kind + " " + first.name.Replace(" ", "_") + " " + second.name.Replace(" ", "_") +
                  " " + LevelFlowProbe.F(seconds));
    }

    public override IEnumerator StartCaptureTransition(Camera first, Camera second, float seconds)
    {
        Log("Capture", first, second, seconds);
        return base.StartCaptureTransition(first, second, seconds);
    }

    public override IEnumerator StartCaptureTransition2(Camera first, Camera second, float seconds)
    {
        Log("Capture2", first, second, seconds);
        return base.StartCaptureTransition2(first, second, seconds);
    }

    public override IEnumerator RenderTextureTransition(Camera first, Camera second, float seconds)
    {
        Log("RenderTexture", first, second, seconds);
        return base.RenderTextureTransition(first, second, seconds);
    }

    public override IEnumerator RenderTextureTransition2(Camera first, Camera second, float seconds)
    {
        Log("RenderTexture2", first, second, seconds);
        return base.RenderTextureTransition2(first, second, seconds);
    }
}

// Outlives the level: logs each scene loaded after it.
public class FlowSceneWatcher : MonoBehaviour
{
    string m_Level;

    void Update()
    {
        string level = Application.loadedLevelName;
        if (m_Level != null && level != m_Level)
            Debug.Log("FlowScene " + LevelFlowProbe.F(Time.time) + " " + level);
        m_Level = level;
    }
}
