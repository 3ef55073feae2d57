// The level's pause screen, which is an instant replay of the run. While the level runs the
// rotation integrator appends one text record per frame to word911; pausing stops the recording,
// shows the replay camera and the replay controls, and the replay writes the recorded records
// back into the scene one per frame (LateUpdate, the recorder's own rate). Resuming puts the play
// camera, the light and time scale 1 back in a timed sequence. The two sequences never overlap:
// sequenceIdle refuses one while the other runs.
//
// A record that is too short or holds a field that does not read as its kind is skipped whole
// (its index still advances), with one warning per pause: a replay that hits a damaged record
// goes on with the next instead of stopping the frame's scripts.
using System.Collections;
using System.Globalization;
using VeltaEngine;
using VeltaScript.Lang;

public partial class PauseController : MonoBehaviour
{
    public GameObject replayCameraObject;
    public CharacterAnimator characterAnimator;
    public Transform bodyTransform;
    public Transform pitchPartTransform;
    public Transform heightPartTransform;
    public Transform secondBodyTransform;
    public Transform attachedPartTransform;
    public string[] recordFields;
    public int frameIndex;
    public float animationCallKind;
    public int animationWrapMode;
    public Rect dragArea;
    public Vector2 touchPoint;
    public float dragStartX, dragStartY;
    public float dragDeltaX, dragDeltaY;
    public float orbitStartAngle;
    public float orbitStartDistance;
    public bool hideTimerArmed;
    public float hideDeadline;
    public bool controlsShown;
    public float replayTimeScale = 0.9f;
    public float slowMotionTimeScale = 0.4f;
    public bool playing;
    public bool sequenceIdle;
    public bool fastForwarding;
    public bool rewinding;
    // A damaged record has been reported during this pause.
    public bool badRecordReported;

    public static DynamicArray word911;
    public static int word912;
    public static int word914;
    public static bool flag916;
    public static bool flag917;
    public static bool flag933;

    public const int kRecordFieldCount = 47;
    const int kFirstRecordsShown = 10;
    const int kRewindStep = 9;
    const int kFastForwardStep = 6;
    const float kHideDelay = 4.0f;
    const float kDragBandHeight = 160;
    const float kPanelSeconds = 0.6f;
    const int kWideScreenWidth = 2048;
    const int kLayoutHeight = 640;
    const int kWrapOnce = 1;
    const int kWrapLoop = 2;
    const float kResumeClipFade = 0.2f;
    const float kOrbitAngleRate = 0.5f;
    const float kOrbitDistanceRate = 0.5f * 0.05f;
    const float kOrbitMinDistance = 0.4f;
    const float kOrbitMaxDistance = 5f;
    const float kOrbitHeightFactor = 0.8f;

    // The parsed numbers and flags of the record being applied, by field index.
    readonly float[] numbers = new float[kRecordFieldCount];
    readonly bool[] flags = new bool[kRecordFieldCount];

    static readonly int[] kNumberFields = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 36, 39, 40, 41, 42, 43, 44, 45 };
    static readonly int[] kFlagFields = { 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 37, 38, 46 };

    void Start() { SetupPause(); }

    void LateUpdate() { UpdatePauseState(); }

    void Update() { HandlePauseTouch(); }

    public virtual void Main() {}

    // The flow's restart message, sent to this object once the restart transition is over.
    void OnFlowRestart()
    {
        GameObject found = GameObject.Find(GameLiterals.flowControllerObject);
        GameFlowController flow = found != null ? found.GetComponent<GameFlowController>() : null;
        if (flow == null)
        {
            Debug.LogError("Restart: the level scene has no " + GameLiterals.flowControllerObject);
            return;
        }
        flow.RestartLevel();
    }

    // The flow was asked for its panels while the game is paused: the pause screen goes first
    // (the resume sequence), then the flow opens its panels over the ride.
    void OnFlowPausedNotify() { StartCoroutine(ResumeThenPanelsRoutine()); }

    IEnumerator ResumeThenPanelsRoutine()
    {
        yield return StartCoroutine(ResumeRoutine());
        if (!GameGlobals.paused)
            Send(GameLiterals.flowControllerObject, GameLiterals.flowPanelsRequestMessage);
    }

    public virtual IEnumerator ResumeRoutine()
    {
        Time.timeScale = 1.0f;
        if (!sequenceIdle)
            yield break;
        sequenceIdle = false;
        Send(GameLiterals.pauseTargetObjectName, GameLiterals.pauseResumeBeginMessage);
        yield return new WaitForSeconds(0.8f);

        SceneLight().enabled = true;
        flag917 = false;
        replayCameraObject.camera.enabled = false;
        PlayCamera().enabled = true;
        yield return new WaitForSeconds(0.15f);

        replayCameraObject.SetActiveRecursively(false);
        attachedPartTransform.localPosition = Vector3.zero;
        attachedPartTransform.localEulerAngles = Vector3.zero;
        // The result state the run's end started plays again; a pause in the ride has none, and
        // the ride's own animation goes on.
        if (GameGlobals.runEnded && !string.IsNullOrEmpty(GameGlobals.levelResultValue))
            characterAnimator.PlayStateClip7(GameGlobals.levelResultValue, (WrapMode)kWrapLoop, kResumeClipFade);
        Send(GameLiterals.rigRecordedObjectName, GameLiterals.pauseBodyResumeMessage);
        flag916 = false;
        GameGlobals.paused = false;
        GameGlobals.flag77 = false;
        yield return new WaitForSeconds(0.3f);

        Send(GameLiterals.pauseTargetObjectName, GameLiterals.pausePlayStateMessage);
        sequenceIdle = true;
        fastForwarding = rewinding = playing = false;
    }

    public virtual IEnumerator PauseRoutine()
    {
        if (!sequenceIdle)
            yield break;
        sequenceIdle = false;
        GameGlobals.flag81 = false;
        replayCameraObject.SetActiveRecursively(true);
        replayCameraObject.camera.enabled = true;
        yield return new WaitForSeconds(0.15f);

        PlayCamera().enabled = false;
        word914 = word911 != null ? word911.Count - 2 : -2;
        frameIndex = 0;
        badRecordReported = false;
        flag916 = true;
        GameGlobals.paused = true;
        yield return new WaitForSeconds(0.5f);

        SceneLight().enabled = false;
        Send(GameLiterals.pauseTargetObjectName, GameLiterals.pausePlayStateMessage);
        SlidePauseIn();
        sequenceIdle = true;
        playing = false;
        SetSprite(GameLiterals.pauseReplayPlayObject, GameLiterals.pauseReplayPlayObject);
        SetSprite(GameLiterals.pauseSlowMotionObject, GameLiterals.pauseSlowMotionObject);
    }

    public virtual void ReplayRewind(bool pressed)
    {
        rewinding = pressed;
        if (pressed)
            flag917 = true;
        else
            ButtonReleased();
    }

    public virtual void ReplayFastForward(bool pressed)
    {
        fastForwarding = pressed;
        if (pressed)
            flag917 = true;
        else
            ButtonReleased();
    }

    public virtual void ReplayToStart()
    {
        flag917 = flag933 = playing = fastForwarding = rewinding = false;
        characterAnimator.StartCoroutine_Auto(characterAnimator.StopAndCrossFadeRoutine());
        frameIndex = 0;
        SetSprite(GameLiterals.pauseReplayPlayObject, GameLiterals.pauseReplayPlayObject);
        SetSprite(GameLiterals.pauseSlowMotionObject, GameLiterals.pauseSlowMotionObject);
    }

    public virtual void ReplayStop()
    {
        flag917 = playing = fastForwarding = rewinding = false;
        SetSprite(GameLiterals.pauseReplayPlayObject, GameLiterals.pauseReplayPlayObject);
    }

    public virtual void ToggleSlowMotion()
    {
        if (flag933)
        {
            flag933 = false;
            Time.timeScale = replayTimeScale;
            SetSprite(GameLiterals.pauseSlowMotionObject, GameLiterals.pauseSlowMotionObject);
        }
        else
        {
            flag933 = true;
            Time.timeScale = slowMotionTimeScale;
            SetSprite(GameLiterals.pauseSlowMotionObject, GameLiterals.pauseSlowMotionOnSprite);
        }
    }

    public virtual void ReplayPlay()
    {
        if (playing)
            return;
        SetSprite(GameLiterals.pauseReplayPlayObject, GameLiterals.pauseReplayRunningSprite);
        // Normal speed even in slow motion; the slow-motion flag and its sprite stay.
        Time.timeScale = replayTimeScale;
        if (frameIndex >= word914 - 2 || frameIndex < 0)
        {
            if (frameIndex >= word914 - 2)
                characterAnimator.StartCoroutine_Auto(characterAnimator.StopAndCrossFadeRoutine());
            frameIndex = 0;
        }
        flag917 = true;
        playing = true;
    }

    public virtual void SlidePauseOut()
    {
        controlsShown = false;
        int h = ControlsUnitsHigh();
        SlidePanel(Screen.width == kWideScreenWidth ? -(h / 4 + 120) : -(h / 2 + 120), GameLiterals.pausePanelOutEaseText);
    }

    public virtual void SlidePauseIn()
    {
        controlsShown = true;
        int h = ControlsUnitsHigh();
        SlidePanel(Screen.width == kWideScreenWidth ? -(h / 4 - 60) : -(h / 2 - 60), GameLiterals.pausePanelInEaseText);
    }

    public virtual void ArmControlsTimeout(float delay)
    {
        hideTimerArmed = true;
        hideDeadline = Time.time + delay;
    }

    public virtual void CheckControlsTimeout()
    {
        if (!hideTimerArmed || !(hideDeadline < Time.time))
            return;
        hideTimerArmed = false;
        SlidePauseOut();
    }

    // The replay step and the touches act while a pause has made the replay ready, in the ride as
    // after its end: the pause corner opens the pause screen mid-ride, when the run is not over.
    public virtual void HandlePauseTouch()
    {
        if (!flag916)
            return;
        Touch[] touches = Input.touches;
        UpdateControls(touches.Length);
        foreach (Touch touch in touches)
            OrbitDrag(touch.position, touch.phase, touches.Length);
    }

    public virtual void UpdatePauseState()
    {
        if (!flag916)
            return;
        if (!flag917 && !(GameGlobals.paused && frameIndex < kFirstRecordsShown))
        {
            GameGlobals.value60 = 0;
            GameGlobals.value61 = 0;
            return;
        }
        if (frameIndex >= word914)
            return;
        if (ReadRecord(frameIndex))
            ApplyRecord();
        Advance();
    }

    public virtual void SetupPause()
    {
        word912 = 0;
        word911 = new DynamicArray();
        flag916 = false;
        flag917 = false;
        sequenceIdle = true;
        ControlsUnitsHigh();

        bodyTransform = FoundTransform(GameLiterals.pauseBodyObject);
        secondBodyTransform = FoundTransform(GameLiterals.rigRecordedObjectName);
        attachedPartTransform = FoundTransform(GameLiterals.pauseAttachedPartObject);
        pitchPartTransform = FoundTransform(GameLiterals.rearStrutObjectName);
        heightPartTransform = FoundTransform(GameLiterals.frontStrutObjectName);
        GameObject character = GameObject.Find(GameLiterals.animatorObjectName);
        characterAnimator = character != null ? character.GetComponent<CharacterAnimator>() : null;
        replayCameraObject = GameObject.Find(GameLiterals.pauseReplayCameraObject);

        replayCameraObject.camera.enabled = false;
        replayCameraObject.SetActiveRecursively(false);

        hideTimerArmed = false;
        hideDeadline = 0;
        controlsShown = false;
        flag933 = false;
        playing = false;
        fastForwarding = false;
        rewinding = false;

        dragArea = new Rect(0, 0, Screen.width, Screen.height - kDragBandHeight);

        // The held buttons tell their press and release through their event callbacks.
        ListenToHold(GameLiterals.pauseRewindObject, ReplayRewind);
        ListenToHold(GameLiterals.pauseForwardObject, ReplayFastForward);
    }

    // --- the replay step ---

    // Splits and checks record index; false (and one warning per pause) when it cannot be applied.
    bool ReadRecord(int index)
    {
        object entry = index >= 0 && index < word911.Count ? word911[index] : null;
        string record = entry as string;
        recordFields = record != null ? record.Split(GameLiterals.recordSeparator[0]) : new string[0];
        string fault = CheckRecord();
        if (fault == null)
            return true;
        if (!badRecordReported)
        {
            badRecordReported = true;
            Debug.LogWarning(GameLiterals.pauseBadRecordMessage + index + ": " + fault);
        }
        return false;
    }

    string CheckRecord()
    {
        if (recordFields.Length < kRecordFieldCount)
            return recordFields.Length + " fields";
        foreach (int field in kNumberFields)
            if (!ReadNumber(recordFields[field], out numbers[field]))
                return "field " + field;
        foreach (int field in kFlagFields)
            if (!bool.TryParse(recordFields[field].Trim(), out flags[field]))
                return "field " + field;
        if (CallRecorded() && !ReadNumber(recordFields[18], out numbers[18]))
            return "field 18";
        if (CallRecorded() && TakesValue(numbers[18]) && recordFields[21] != GameLiterals.logNoneText &&
            !ReadNumber(recordFields[21], out numbers[21]))
            return "field 21";
        return null;
    }

    // The record carries an animation call that the running replay makes.
    bool CallRecorded() { return recordFields[22] != GameLiterals.recordPlaceholder && flag917; }

    static bool TakesValue(float kind) { return kind != 10 && kind != 13; }

    static bool ReadNumber(string text, out float value)
    {
        return float.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out value);
    }

    void ApplyRecord()
    {
        ApplyBody();
        ApplyAnimationCall();
        ApplyAnimatorFlags();
        ApplyEmission();
        ApplyReplayStates();
        ApplySecondBody();
    }

    void ApplyBody()
    {
        bodyTransform.position = new Vector3(numbers[0], numbers[1], numbers[2]);
        bodyTransform.rotation = new Quaternion(numbers[3], numbers[4], numbers[5], numbers[6]);
        Vector3 bank = RotationDynamics.word772.localEulerAngles;
        RotationDynamics.word772.localEulerAngles = new Vector3(bank.x, bank.y, numbers[7]);
        RotationDynamics.word775.rotation = new Quaternion(numbers[8], numbers[9], numbers[10], numbers[11]);
        Vector3 pitch = pitchPartTransform.localEulerAngles;
        pitchPartTransform.localEulerAngles = new Vector3(numbers[12], pitch.y, pitch.z);
        Vector3 height = heightPartTransform.localPosition;
        heightPartTransform.localPosition = new Vector3(height.x, numbers[13], height.z);
        CharacterAnimator.value470 = numbers[14];
        LevelManager.value684 = numbers[15];
        GameGlobals.value60 = numbers[16];
        GameGlobals.value61 = numbers[17];
    }

    void ApplyAnimationCall()
    {
        if (!CallRecorded())
        {
            if (!flag917)
                characterAnimator.SetStateClip3();
            return;
        }
        animationCallKind = numbers[18];
        if (recordFields[20] == GameLiterals.pauseWrapModeOnceText)
            animationWrapMode = kWrapOnce;
        else if (recordFields[20] == GameLiterals.pauseWrapModeLoopText)
            animationWrapMode = kWrapLoop;
        string clip = recordFields[19];
        if (clip != GameLiterals.recordPlaceholder)
            CallAnimator(animationCallKind, clip, (WrapMode)animationWrapMode, recordFields[21] != GameLiterals.logNoneText);
    }

    // The call of the recorded kind. A call whose number was not recorded (the recorder's none
    // text) is made only when its kind takes no number.
    void CallAnimator(float kind, string clip, WrapMode mode, bool hasValue)
    {
        CharacterAnimator animator = characterAnimator;
        float value = numbers[21];
        if (kind == 10)
            animator.PlayStateClip11(clip, mode);
        else if (kind == 13)
            animator.SetStateClip3();
        else if (!hasValue)
            return;
        else if (kind == 1)
            animator.PlayStateClip1(clip, mode, value);
        else if (kind == 2)
            animator.PlayStateClip3(clip, mode, value);
        else if (kind == 3)
            animator.PlayStateClip4(clip, mode, value);
        else if (kind == 4)
            animator.PlayStateClip5(clip, mode, value);
        else if (kind == 5)
            animator.PlayStateClip6(clip, mode, value);
        else if (kind == 6)
            animator.PlayStateClip7(clip, mode, value);
        else if (kind == 7)
            animator.PlayStateClip9(clip, mode, value);
        else if (kind == 8)
            animator.PlayStateClip10(clip, mode, value);
        else if (kind == 9)
            animator.SetStateClip1(clip, mode, value);
        else if (kind == 11)
            animator.SetStateClip2(clip, value);
        else if (kind == 12)
            animator.PlayStateClip12(clip, mode, value);
        else if (kind == 14)
            animator.SetStateClip4(clip, value);
    }

    void ApplyAnimatorFlags()
    {
        CharacterAnimator.flag475 = flags[23];
        LevelManager.flag625 = flags[24];
        CharacterAnimator.flag490 = flags[25];
        CharacterAnimator.flag491 = flags[26];
        CharacterAnimator.flag483 = flags[27];
        CharacterAnimator.flag484 = flags[28];
        CharacterAnimator.flag485 = flags[29];
        CharacterAnimator.flag497 = flags[30];
        CharacterAnimator.flag498 = flags[31];
        CharacterAnimator.flag500 = flags[32];
        CharacterAnimator.flag502 = flags[33];
        CharacterAnimator.flag503 = flags[34];
        CharacterAnimator.flag505 = flags[35];
    }

    void ApplyEmission()
    {
        if (LevelManager.word566 == null)
            return;
        LevelManager.word566.emissionRate = rewinding || fastForwarding || flag933 ? 0 : numbers[36];
    }

    void ApplyReplayStates()
    {
        if (flags[37] && !GameGlobals.flag63)
        {
            GameGlobals.flag63 = true;
            Send(GameLiterals.levelObjectName, GameLiterals.pauseReplayStateAOnMessage);
        }
        else if (!flags[37] && GameGlobals.flag63)
        {
            GameGlobals.flag63 = false;
            Send(GameLiterals.levelObjectName, GameLiterals.pauseReplayStateAOffMessage);
        }
        if (flags[38] && !GameGlobals.flag64)
        {
            GameGlobals.flag64 = true;
            Send(GameLiterals.levelObjectName, GameLiterals.pauseReplayStateBOnMessage);
        }
        else if (!flags[38] && GameGlobals.flag64)
        {
            GameGlobals.flag64 = false;
            Send(GameLiterals.levelObjectName, GameLiterals.pauseReplayStateBOffMessage);
        }
    }

    void ApplySecondBody()
    {
        secondBodyTransform.position = new Vector3(numbers[39], numbers[40], numbers[41]);
        secondBodyTransform.rotation = new Quaternion(numbers[42], numbers[43], numbers[44], numbers[45]);
        LevelManager.flag633 = flags[46];
        if (LevelManager.flag633)
        {
            attachedPartTransform.position = secondBodyTransform.position;
            attachedPartTransform.rotation = secondBodyTransform.rotation;
        }
        else
        {
            attachedPartTransform.localPosition = Vector3.zero;
            attachedPartTransform.localEulerAngles = Vector3.zero;
        }
    }

    void Advance()
    {
        if (rewinding && frameIndex > kFirstRecordsShown)
            frameIndex -= kRewindStep;
        else if (fastForwarding && frameIndex < word914 - kFastForwardStep)
        {
            frameIndex += kFastForwardStep;
            flag917 = true;
        }
        else
            frameIndex += 1;
    }

    // --- buttons, panel and touches ---

    // A held button let go: back to the speed of the slow-motion setting, and a replay that play
    // did not start stops.
    void ButtonReleased()
    {
        Time.timeScale = flag933 ? slowMotionTimeScale : replayTimeScale;
        if (!playing)
            flag917 = false;
    }

    // The replay controls are laid out for a screen of at least 640 pixels' height, one unit a
    // pixel: on a smaller one (the small phone) their interface takes 640 units over the screen's
    // height, as the level's other interfaces do, or the bar would run off both edges. Their
    // places are in the interface's units.
    int ControlsUnitsHigh()
    {
        GameObject controls = GameObject.Find(GameLiterals.pauseControlsPanelObject);
        Transform top = controls != null ? controls.transform : null;
        while (top != null && top.parent != null)
            top = top.parent;
        UIRootScaler root = top != null ? top.GetComponent<UIRootScaler>() : null;
        if (root == null)
            return Screen.height;
        if (Screen.height < kLayoutHeight)
        {
            root.automatic = false;
            root.manualHeight = kLayoutHeight;
        }
        return (int)root.HeightInUnits();
    }

    void SlidePanel(int y, string ease)
    {
        TweenEngine.MoveTo(GameObject.Find(GameLiterals.pauseControlsPanelObject),
                           TweenEngine.BuildArgs(GameLiterals.tweenYArg, y, GameLiterals.hudTweenTimeArg, kPanelSeconds,
                                                 GameLiterals.hudTweenEaseArg, ease, GameLiterals.hudTweenIsLocalArg, true,
                                                 GameLiterals.hudTweenSpaceArg, GameLiterals.hudTweenSpaceText));
    }

    // The show and hide rules for the frame's number of touches.
    public void UpdateControls(int count)
    {
        if (count == 0 && controlsShown && !hideTimerArmed)
            ArmControlsTimeout(kHideDelay);
        else if (count > 0 && !controlsShown && GameGlobals.paused)
        {
            SlidePauseIn();
            hideTimerArmed = false;
        }
        else if (count > 0)
            hideTimerArmed = false;
        else if (count == 0 && controlsShown && GameGlobals.paused)
            CheckControlsTimeout();
    }

    // One touch of the frame (screen position, y from the bottom) with the frame's touch count.
    public void OrbitDrag(Vector2 position, TouchPhase phase, int count)
    {
        touchPoint = new Vector2(position.x, Screen.height - position.y);
        if (!dragArea.Contains(touchPoint) || count != 1)
            return;
        if (phase == TouchPhase.Began)
        {
            dragStartX = position.x;
            dragStartY = position.y;
            orbitStartAngle = FollowTransform.value548;
            orbitStartDistance = FollowTransform.value549;
        }
        else if (phase == TouchPhase.Moved || phase == TouchPhase.Stationary)
        {
            dragDeltaX = dragStartX - position.x;
            dragDeltaY = dragStartY - position.y;
            FollowTransform.value548 = orbitStartAngle + kOrbitAngleRate * dragDeltaX;
            FollowTransform.value549 = Mathf.Clamp(orbitStartDistance + kOrbitDistanceRate * dragDeltaY, kOrbitMinDistance, kOrbitMaxDistance);
            FollowTransform.value550 = kOrbitHeightFactor * FollowTransform.value549;
        }
    }

    // --- scene lookups ---

    delegate void HoldHandler(bool pressed);

    static void ListenToHold(string objectName, HoldHandler handler)
    {
        GameObject button = GameObject.Find(objectName);
        if (button != null)
            UIEventCallbacks.Get(button).onPress = (go, pressed) => handler(pressed);
    }

    static Transform FoundTransform(string name)
    {
        GameObject found = GameObject.Find(name);
        return found != null ? found.transform : null;
    }

    static Camera PlayCamera() { return GameObject.Find(GameLiterals.hudPlayCameraRigObject).camera; }

    static Light SceneLight() { return GameObject.Find(GameLiterals.levelLightObjectName).light; }

    static void Send(string objectName, string message)
    {
        GameObject target = GameObject.Find(objectName);
        if (target != null)
            target.SendMessage(message);
    }

    static void SetSprite(string objectName, string sprite)
    {
        GameObject found = GameObject.Find(objectName);
        UIAtlasSprite widget = found != null ? found.GetComponent<UIAtlasSprite>() : null;
        if (widget != null)
            widget.spriteName = sprite;
    }
}
