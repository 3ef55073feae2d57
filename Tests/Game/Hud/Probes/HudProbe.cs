// Added to the level template by the heads-up display tests. The scene's copy takes the level
// state from HUD_SETUP (comma-separated words, below) on its first update, after the HUD's layout,
// and logs at the end of every frame one "HudFrame FRAME key=value ..." line with the HUD's
// statics, flags, finger ids and outputs. Recorder copies on the tap targets and the audio object
// log every message they receive, one "HudMessage FRAME TIME NAME ARGUMENT" line each.
//
// Words: scheme=N (the control setting), play (touch play on in normal play: the level started,
// on the ground, play flags 589/593/625/627), alt (the alternate play state 626 as well), speed=Z
// (the body's forward speed), choiceA, choiceE, opt2, opt3, gauge (control setting 2 = 2),
// turn=R (the rotation rate), flag663, flag37, flag38, armed (the start tap armed), ready (set-up
// done: the message tap may be taken), prompt (a level message waits), notify (a set-up notify
// object exists), ended (the level has ended), warn (the warning shown at 30 degrees), sentinel
// (the HUD's outputs set to 7 at the end of every frame), sendnudge (the action object put at
// x = 1.2 and the nudge's completion message sent to the HUD), hudonly (the main camera off and
// the HUD drawn over a plain background), missing=NAME (that object renamed before the layout),
// nointro (the intro camera put away before the start tap), air (the body in the air without the
// alternate state), areas (the message texts gone, as in play, and at frame 8, 11 in the air, one
// "HudArea STATE NAME RECEIVER X0 Y0 X1 Y1 SPRITE" line for every touch area of the state, in
// pixels from the bottom-left, and one "HudDrawn NAME SPRITE X0 Y0 X1 Y1" line for every control
// image drawn).
using System;
using System.Globalization;
using VeltaEngine;

public class HudProbe : MonoBehaviour
{
    static readonly string[] kRecorded = { GameLiterals.hudPauseTargetObject, GameLiterals.hudLevelPromptObject, GameLiterals.hudAutoRunObject,
                                           GameLiterals.hudCountdownEndObject, GameLiterals.audioObjectName };
    static bool s_AddingRecorder;
    static int s_Frames;
    static string[] s_Words = new string[0];
    bool m_Recorder;
    bool m_Applied;
    bool m_WheelsDown;
    HudController m_Hud;
    GameObject m_Intro;
    Camera m_Rig;

    void Awake()
    {
        m_Recorder = s_AddingRecorder;
        if (m_Recorder)
            return;
        s_Words = (Environment.GetEnvironmentVariable("HUD_SETUP") ?? "").Split(',');
        // The level is played on its own here: the device class the first scene would have set.
        GameGlobals.largeScreenDevice = (double)Screen.height / (double)Screen.width == 0.75;
        GameGlobals.controlSetting = Number("scheme", 1);
        // Loaded with the setting: tilt steering goes with the buttons of setting 1 only.
        GameGlobals.controlSettingFlag = GameGlobals.controlSetting == 1;
        GameGlobals.choiceFlagA = Has("choiceA");
        // The wheels' ground contact, which the level's own tick turns into flag625 from its
        // first tick on: the body rests on its wheels, and is in the air in the alternate state.
        // The wheels confirm the ground only on their second frame (clearing the contact on the
        // first), so KeepWheelContact holds it until they have.
        LevelManager.flag682 = LevelManager.flag683 = !Has("alt") && !Has("air");
        if (Has("notify"))
            new GameObject(GameLiterals.hudSetupNotifyObject);
        // The HUD's hand-over is timed alone: without its transition camera the level flow plays
        // no opening transition (in play that one has ended before the start tap is armed).
        GameObject.Find(GameLiterals.flowTransitionCameraObject).name = GameLiterals.flowTransitionCameraObject + "Away";
        // An object the layout needs, renamed before the HUD starts.
        string missing = Word("missing");
        if (missing != null)
            GameObject.Find(missing).name = missing + "Renamed";
    }

    void Start()
    {
        if (m_Recorder)
            return;
        // The HUD's timelines are counted in frames of 1/30 s; the level flow's awake asks for 60
        // frames a second on this device.
        Application.targetFrameRate = 30;
        s_AddingRecorder = true;
        foreach (string name in kRecorded)
            GameObject.Find(name).AddComponent<HudProbe>();
        if (Has("notify"))
            GameObject.Find(GameLiterals.hudSetupNotifyObject).AddComponent<HudProbe>();
        s_AddingRecorder = false;
        m_Hud = GameObject.Find(GameLiterals.hudObject).GetComponent<HudController>();
        // The result panel's labels, which the level's own set-up finds by name once it builds the
        // level: the HUD's start hand-over shows the level's records in them.
        LevelManager manager = GameObject.Find(GameLiterals.levelObjectName).GetComponent<LevelManager>();
        if (manager.resultTitleLabel == null)
            manager.resultTitleLabel = GameObject.Find(GameLiterals.resultTitleObjectName).GetComponent<UITextWidget>();
        if (manager.resultValueLabel == null)
            manager.resultValueLabel = GameObject.Find(GameLiterals.resultValueObjectName).GetComponent<UITextWidget>();
        m_Intro = GameObject.Find(GameLiterals.hudIntroCameraObject);
        m_Rig = GameObject.Find(GameLiterals.hudPlayCameraRigObject).camera;
        // The intro camera already put away (inactive, so not found by name).
        if (Has("nointro"))
            m_Intro.active = false;
        if (Has("hudonly"))
        {
            // The HUD and the level's interface alone over a plain background: the course's
            // opponents move with time.
            GameObject.Find(GameLiterals.hudMainCameraObject).camera.enabled = false;
            Camera level = GameObject.Find("LevelUICamera").camera;
            level.clearFlags = 2;
            level.backgroundColor = new Color(0.2f, 0.2f, 0.25f, 1);
        }
    }

    void Update()
    {
        if (m_Recorder || m_Applied || !m_Hud.enabled)
            return;
        m_Applied = true;
        bool play = Has("play");
        LevelManager.flag589 = play;
        LevelManager.flag593 = play;
        LevelManager.flag625 = play;
        LevelManager.flag627 = play;
        LevelManager.flag626 = Has("alt");
        GameGlobals.levelStartedFlag = play;
        GameGlobals.runEnded = Has("ended");
        // The body's own forward speed, which the level's tick reads back as its body-space
        // velocity; without the forward drag on the ground it stays as set, so the button's speed
        // edge is met exactly.
        LevelManager manager = GameObject.Find(GameLiterals.levelObjectName).GetComponent<LevelManager>();
        manager.body.velocity = manager.bodyTransform.TransformDirection(new Vector3(0, 0, Number("speed", 0)));
        manager.dragGrounded.z = 0;
        LevelManager.localVelocity = new Vector3(0, 0, Number("speed", 0));
        GameGlobals.choiceFlagE = Has("choiceE");
        GameGlobals.optionOn2 = Has("opt2");
        GameGlobals.optionOn3 = Has("opt3");
        GameGlobals.controlSetting2 = Has("gauge") ? 2 : 1;
        RotationDynamics.value792 = Number("turn", 0);
        LevelManager.flag663 = Has("flag663");
        GameGlobals.flag37 = Has("flag37");
        GameGlobals.flag38 = Has("flag38");
        GameGlobals.flag76 = false;
        HudController.flag833 = Has("armed");
        if (Has("ready"))
        {
            HudController.flag849 = false;
            HudController.flag832 = true;
            m_Hud.setupDone = true;
        }
        LevelManager.flag592 = Has("prompt");
        for (int i = 673; i <= 681; i++)
            typeof(LevelManager).GetField("flag" + i).SetValue(null, true);
        if (Has("warn"))
            m_Hud.ShowHudWarning(30, true);
        if (Has("areas"))
        {
            GameObject.Find(GameLiterals.hudMessageTitleObject).GetComponent<UITextWidget>().text = "";
            GameObject.Find(GameLiterals.hudMessageTextObject).GetComponent<UITextWidget>().text = "";
        }
        if (Has("sendnudge"))
        {
            m_Hud.actionObject.transform.localPosition = new Vector3(1.2f, 0.5f, 0.25f);
            m_Hud.gameObject.SendMessage(GameLiterals.hudNudgeMessage);
        }
    }

    // Until both wheels have confirmed the ground the contact stays as set at the start; in the
    // alternate state the body stays in the air whatever the wheels find under it.
    void KeepWheelContact()
    {
        if (m_WheelsDown)
            return;
        bool alt = Has("alt") || Has("air");
        m_WheelsDown = !alt;
        foreach (WheelSuspension wheel in FindObjectsOfType(typeof(WheelSuspension)))
            m_WheelsDown = m_WheelsDown && wheel.grounded && wheel.contact;
        LevelManager.flag682 = LevelManager.flag683 = !alt;
    }

    void LateUpdate()
    {
        if (m_Recorder)
            return;
        KeepWheelContact();
        ++s_Frames;
        HudController h = m_Hud;
        if (!h.enabled)
        {
            Debug.Log("HudFrame " + s_Frames + " time=" + F(Time.time) + " hud=off touches=" + Input.touchCount);
            return;
        }
        string clip = "-";
        foreach (string name in new[] { RotationDynamics.word804, RotationDynamics.word805, RotationDynamics.word806 })
            if (name != null && name.StartsWith("Extra", StringComparison.Ordinal))
                clip = name;
        RotationDynamics.value811 = 0;
        RotationDynamics.word804 = RotationDynamics.word805 = RotationDynamics.word806 = null;
        Debug.Log("HudFrame " + s_Frames + " time=" + F(Time.time) + " touches=" + Input.touchCount + " b828=" + B(HudController.flag828) + " b829=" +
                  B(HudController.flag829) + " b830=" + B(HudController.flag830) + " b839=" + B(HudController.flag839) +
                  " b846=" + B(HudController.flag846) + " b847=" + B(HudController.flag847) + " b849=" + B(HudController.flag849) +
                  " b832=" + B(HudController.flag832) + " right=" + B(h.rightControlActive) + " left=" + B(h.leftControlActive) +
                  " rightId=" + F(h.rightFingerId) + " leftId=" + F(h.leftFingerId) + " stickId=" + F(h.stickFingerId) +
                  " idle=" + B(h.hudIdle) + " setupDone=" + B(h.setupDone) + " jump=" + B(h.jumpButtonDown) + " upper=" +
                  B(h.upperButtonDown) + " lower=" + B(h.lowerButtonDown) + " jumpSprite=" + h.jumpButtonSprite.spriteName +
                  " upperSprite=" + h.upperButtonSprite.spriteName + " lowerSprite=" + h.lowerButtonSprite.spriteName +
                  " inputA=" + F(LevelManager.hudInputA) + " inputB=" + F(LevelManager.hudInputB) + " steerX=" +
                  F(LevelManager.touchSteerX) + " steerY=" + F(LevelManager.touchSteerY) + " drag=" + V(h.dragOutput) + " stick=" +
                  V(h.stickOutput) + " knob=" + V(HudController.value875) + " base=" + V(HudController.value876) + " rest=" +
                  V(HudController.word877) + " pause=" + B(GameGlobals.flag76) + " prompt=" + B(LevelManager.flag592) +
                  " playOn=" + B(LevelManager.flag589 && LevelManager.flag593) + " started=" + B(GameGlobals.levelStartedFlag) +
                  " flag81=" + B(GameGlobals.flag81) + " flag673=" + B(LevelManager.flag673) + " flag681=" + B(LevelManager.flag681) +
                  " warning=" + B(h.warningSprite.enabled) + "/" + h.warningSprite.spriteName + " gauge=" + B(h.gaugeSprite.enabled) +
                  "/" + F(h.gaugeSprite.transform.localScale.x) + "/" + F(h.gaugeSprite.transform.localScale.y) + " knobShown=" +
                  B(h.stickKnobSprite.enabled) + " clip=" + clip + " trail=" + B(h.fingerTrail.isPlaying) + " rate=" +
                  F(h.fingerTrail.emissionRate) + " countdown=" + CountdownText() + " layout=" + F(h.dragScale) + "/" + F(h.hudScale) +
                  "/" + F(h.cornerWidth) + "x" + F(h.cornerHeight) + "/" + F(h.jumpZoneRight) + "/" + F(h.rightButtonsLeft) + "/" +
                  F(h.lowerButtonTop) + "/" + F(h.upperButtonTop) + "/" + F(h.screenMidX) + " knobScale=" + V(h.stickKnob.localScale) +
                  " markerAt=" + V(h.fingerMarker.localPosition) + " heading=" + F(h.headingIndicator.transform.localEulerAngles.z) +
                  " action=" + (h.actionObject != null ? V3(h.actionObject.transform.localPosition) : "none") + " nudge=" + NudgeText() + " intro=" + B(m_Intro.active) + " rigDepth=" + F(m_Rig.depth) + " title=" +
                  Text(GameLiterals.hudMessageTitleObject) + " text=" + Text(GameLiterals.hudMessageTextObject) + " touchAt=" + TouchText());
        if (Has("areas") && s_Frames == (Has("air") ? kAirAreaFrame : kAreaFrame))
            LogAreas();
        // A value no frame tail writes: a frame that skips its tail leaves it.
        if (Has("sentinel"))
            LevelManager.hudInputA = LevelManager.hudInputB = 7;
    }

    const int kAreaFrame = 8;
    // In the air the trick pad shows only a moment after the body left the ground.
    const int kAirAreaFrame = 11;
    static readonly string[] kControls = { GameLiterals.hudJumpButtonObject, GameLiterals.hudLowerButtonObject, GameLiterals.hudUpperButtonObject,
                                           GameLiterals.hudStickBaseObject, GameLiterals.hudStickKnobObject, GameLiterals.hudPauseBadgeObject,
                                           GameLiterals.padSpriteObject1, GameLiterals.padSpriteObject2, GameLiterals.padSpriteObject3,
                                           GameLiterals.padSpriteObject4, GameLiterals.padSpriteObject5, GameLiterals.padSpriteObject6,
                                           GameLiterals.padSpriteObject7, GameLiterals.padSpriteObject8, GameLiterals.padFlipObjectA,
                                           GameLiterals.padFlipObjectB };

    // The touch areas of the state the run is in, each with the object that answers it (the one
    // that owns the zone's test, or the one the zone's message goes to) and the image drawn for
    // it; then every control image that is drawn, as the screen shows it.
    void LogAreas()
    {
        HudController h = m_Hud;
        float w = h.screenWidth, t = h.screenHeight;
        string state = LevelManager.flag625 ? "ground" : "air";
        Area(state, "pause", Receiver(GameLiterals.hudPauseTargetObject, GameLiterals.hudCornerPauseMessage), w - h.cornerWidth,
             t - h.cornerHeight, w, t, GameLiterals.hudPauseBadgeObject);
        if (LevelManager.flag625 && GameGlobals.controlSetting == 1)
        {
            string hud = Receiver(GameLiterals.hudObject, "UpdateHud");
            Area(state, "jump", hud, 0, 0, h.jumpZoneRight, t, GameLiterals.hudJumpButtonObject);
            Area(state, "speed", hud, h.rightButtonsLeft, h.lowerButtonBottom, w, h.lowerButtonTop, GameLiterals.hudLowerButtonObject);
            Area(state, "brake", hud, h.rightButtonsLeft, h.upperButtonBottom, w, h.upperButtonTop, GameLiterals.hudUpperButtonObject);
        }
        if (!LevelManager.flag625)
        {
            string pad = Receiver("TrickPad", "UpdatePad");
            Rect[] cells = { TrickPad.word982, TrickPad.word983, TrickPad.word984, TrickPad.word985, TrickPad.word986,
                             TrickPad.word987, TrickPad.word988, TrickPad.word989, TrickPad.word990, TrickPad.word991 };
            for (int i = 0; i < cells.Length; i++)
            {
                Rect c = cells[i];
                // The pad's rectangles count from the top-left.
                Area(state, "trick" + (i + 1), pad, c.x, t - c.y - c.height, c.x + c.width, t - c.y, kControls[6 + i]);
            }
        }
        foreach (string name in kControls)
        {
            GameObject found = GameObject.Find(name);
            UIAtlasSprite sprite = found != null ? found.GetComponent<UIAtlasSprite>() : null;
            if (sprite == null || !sprite.enabled)
                continue;
            Camera camera = GameObject.Find(found.layer == 9 ? "HudCamera" : "LevelUICamera").camera;
            Transform tr = found.transform;
            Vector3 a = camera.WorldToScreenPoint(tr.TransformPoint(-0.5f, -0.5f, 0));
            Vector3 b = camera.WorldToScreenPoint(tr.TransformPoint(0.5f, 0.5f, 0));
            Debug.Log("HudDrawn " + name + " " + sprite.spriteName + " " + F(Mathf.Min(a.x, b.x)) + " " + F(Mathf.Min(a.y, b.y)) + " " +
                      F(Mathf.Max(a.x, b.x)) + " " + F(Mathf.Max(a.y, b.y)));
        }
    }

    static void Area(string state, string name, string receiver, float x0, float y0, float x1, float y1, string sprite)
    {
        Debug.Log("HudArea " + state + " " + name + " " + receiver + " " + F(x0) + " " + F(y0) + " " + F(x1) + " " + F(y1) + " " + sprite);
    }

    // "OBJECT/CLASS" of the enabled component on the object that has the method; "-" when none.
    static string Receiver(string objectName, string method)
    {
        GameObject found = GameObject.Find(objectName);
        if (found == null)
            return "-";
        foreach (Component c in found.GetComponents(typeof(MonoBehaviour)))
        {
            MonoBehaviour behaviour = c as MonoBehaviour;
            if (behaviour != null && behaviour.enabled &&
                behaviour.GetType().GetMethod(method, System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.Public |
                                                          System.Reflection.BindingFlags.NonPublic) != null)
                return objectName + "/" + behaviour.GetType().Name;
        }
        return "-";
    }

    static string CountdownText()
    {
        UIAtlasSprite countdown = GameObject.Find(GameLiterals.hudCountdownObject).GetComponent<UIAtlasSprite>();
        return countdown.enabled ? countdown.spriteName + "@" + F(countdown.transform.localScale.x) : "off";
    }

    // The newest tween launched on the action object: its target x, time, easing, local flag and
    // completion message with its receiver.
    string NudgeText()
    {
        foreach (System.Collections.Hashtable args in TweenEngine.registry)
        {
            if (m_Hud.actionObject == null || (GameObject)args["object"] != m_Hud.actionObject)
                continue;
            return F((float)args[GameLiterals.hudTweenXArg]) + "/" + F((float)args[GameLiterals.hudTweenTimeArg]) + "/" +
                   args[GameLiterals.hudTweenEaseArg] + "/" + args[GameLiterals.hudTweenIsLocalArg] + "/" + args[GameLiterals.hudTweenCompleteArg] +
                   "@" + ((GameObject)args[GameLiterals.hudTweenCompleteTargetArg]).name;
        }
        return "-";
    }

    // A message text without its spaces; "-" when empty.
    static string Text(string name)
    {
        string text = GameObject.Find(name).GetComponent<UITextWidget>().text.Replace(" ", "");
        return text.Length > 0 ? text : "-";
    }

    static string TouchText()
    {
        string text = "";
        foreach (Touch touch in Input.touches)
            text += (text.Length > 0 ? ";" : "") + touch.touchId + ":" + F(touch.position.x) + "," + F(touch.position.y) + ":" + touch.phase;
        return text.Length > 0 ? text : "-";
    }

    // The recorders' receivers.
    void PauseFromCorner() { Record(GameLiterals.hudCornerPauseMessage, "-"); }
    void PromptTapped() { Record(GameLiterals.hudPromptTappedMessage, "-"); }
    void CountdownEnded() { Record(GameLiterals.hudCountdownEndMessage, "-"); }
    void HidePanels() { Record(GameLiterals.hudAutoRunSetupMessage, "-"); }
    void SlideAllPanels() { Record(GameLiterals.hudAutoRunStartMessage, "-"); }
    void HudSetupStarted() { Record(GameLiterals.hudSetupMessage, "-"); }
    void SelectTrackForState(SignalArgB state) { Record(GameLiterals.hudSoundEventMessage, ((int)state).ToString(CultureInfo.InvariantCulture)); }
    void MusicLibraryRoutine(SignalArgA command)
    {
        Record(GameLiterals.hudMusicCommandMessage, ((int)command).ToString(CultureInfo.InvariantCulture));
    }

    // The frame count is that of the frames ended before this message.
    void Record(string message, string argument)
    {
        if (m_Recorder)
            Debug.Log("HudMessage " + s_Frames + " " + F(Time.time) + " " + message + " " + argument);
    }

    static bool Has(string word) { return Array.IndexOf(s_Words, word) >= 0; }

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

    static string B(bool value) { return value ? "1" : "0"; }
    static string F(float value) { return value.ToString("0.####", CultureInfo.InvariantCulture); }
    static string V(Vector2 value) { return F(value.x) + "," + F(value.y); }
    static string V(Vector3 value) { return F(value.x) + "," + F(value.y); }
    static string V3(Vector3 value) { return F(value.x) + "," + F(value.y) + "," + F(value.z); }
}
