using System.Collections;
using VeltaEngine;

// The level's heads-up display, on the HUD object: every frame it turns the touches into the
// level's steering values (LevelManager.hudInputA/B and touchSteerX/Y), the button flags the
// simulation and the animator read, the jump and the two action nudges, and the pause-corner tap;
// between the level's first tap and touch play it runs the set-up hand-over and the countdown.
//
// Up to three controls are held at a time, each by one finger: the right control (buttons or the
// drag), the left control (jump or left action) and, in the alternate play state, the stick. The
// id fields hold the owning finger id or a marker: -11/-22/-33 started on the touch being handled,
// -111/-222/-333 released, -999 never used. Positions are the input system's pixels.
public partial class HudController : MonoBehaviour
{
    // Lower and upper right button held (scheme 1), steering engaged, finger marker shown, message
    // tap allowed, start tap armed, stick active, take-over flags of the right and left control,
    // a display flag of the level's own, and waiting for the start tap.
    public static bool flag828;
    public static bool flag829;
    public static bool flag830;
    public static bool flag831;
    public static bool flag832;
    public static bool flag833;
    public static bool flag839;
    public static bool flag846;
    public static bool flag847;
    public static bool flag848;
    public static bool flag849;
    // The stick clamp; the knob's and base's positions and their rest point (pixels).
    public static float value851;
    public static Vector2 value875;
    public static Vector2 value876;
    public static Vector2 word877;

    public CharacterAnimator characterAnimator;
    public UIAtlasSprite lowerButtonSprite;
    public UIAtlasSprite upperButtonSprite;
    public UIAtlasSprite jumpButtonSprite;
    public UIAtlasSprite warningSprite;
    public UIAtlasSprite gaugeSprite;
    public UIAtlasSprite stickKnobSprite;
    public UIAtlasSprite stickBaseSprite;
    public ParticleSystem fingerTrail;
    public GameObject headingIndicator;
    public GameObject actionObject;
    public GameObject fingerMarkerObject;
    public Transform fingerMarker;
    public Transform stickKnob;
    public Transform stickBase;
    public LevelManager levelManager;
    // The introduction, when the scene has one: its panels own the taps from their placing (the
    // demo's scene start, the automatic run's start hand-over) until their end.
    public SlidePanelDirector panelDirector;
    // The badge that shows the pause corner (optional).
    public UIAtlasSprite pauseBadgeSprite;
    public float gaugeAspect;
    public bool lowerButtonDown;
    public bool upperButtonDown;
    public bool jumpButtonDown;
    public bool rightControlActive;
    public bool leftControlActive;
    public Vector2 deadZone = new Vector2(0.025f, 0.025f);
    public bool hudIdle;
    public bool setupDone;
    public bool cornerTouchBegan;
    public float touchCount;
    public float upperButtonTop;
    public float upperButtonBottom;
    public float lowerButtonTop;
    public float lowerButtonBottom;
    public float rightButtonsLeft;
    public float jumpZoneRight;
    public float cornerWidth;
    public float cornerHeight;
    public float rightFingerId = kUnusedId;
    public float leftFingerId = kUnusedId;
    public float stickFingerId = kUnusedId;
    public bool rightStarted;
    public bool leftStarted;
    public bool stickStarted;
    public Vector2 touchPosition;
    public Vector2 markerPosition;
    public Vector2 dragOrigin;
    public Vector2 stickOutput;
    public Vector2 stickMagnitude;
    public Vector2 dragOutput;
    public float dragScale;
    public float hudScale;
    public float screenWidth;
    public float screenHeight;
    public float screenMidX;

    // The stick's clamped value before the dead zone. The dead zone is applied to it once per
    // frame: rescaling the output once per handled touch would shrink the steering with every
    // other finger on the screen.
    Vector2 stickRaw;

    const float kUnusedId = -999;
    const float kRightStarted = -11;
    const float kLeftStarted = -22;
    const float kStickStarted = -33;
    const float kRightReleased = -111;
    const float kLeftReleased = -222;
    const float kStickReleased = -333;
    const float kPixelsToOutput = 0.012f;
    const float kTrailRate = 80;
    // The director's step counter once its sequence has ended.
    const float kPanelsDoneStep = 9;
    const float kNudgeDistance = 1.2f;
    const float kNudgeSeconds = 0.2f;
    const float kFadeSeconds = 0.2f;
    const float kGaugeBase = 20;
    const float kGaugeRange = 70;
    const float kBriskSpeed = 5;
    const int kUpperButtonSound = 3;
    const int kCornerMusicCommand = 3;
    const int kCountdownFirstSound = 10;
    const float kLargeScreenWidth = 2048;
    const float kPhoneHeight = 640;
    const float kHudRootHeight = 640;

    static HudController() { value851 = 2.1f; }

    void Start() { LayoutHudForScreen(); }

    void Update()
    {
        UpdateHud();
        ShowControls();
    }

    // Slot 1.
    public virtual void Unused1() {}

    // Slot 2: the action nudge has arrived; the object goes back to x = 0.
    public virtual void NudgeHudElement()
    {
        Vector3 position = actionObject.transform.localPosition;
        position.x = 0;
        actionObject.transform.localPosition = position;
    }

    // Slot 3.
    public virtual void SetHudWidget3(bool on)
    {
        warningSprite.spriteName = on ? GameLiterals.hudWarningOnSprite : GameLiterals.hudWarningOffSprite;
    }

    // Slot 4: warning and gauge shown or hidden, the heading indicator turned to angle degrees.
    public virtual void ShowHudWarning(float angle, bool on)
    {
        if (LevelManager.flag663)
            SetGaugeHeight(kGaugeRange);
        gaugeSprite.enabled = on;
        warningSprite.enabled = on;
        SetHudWidget3(on);
        Vector3 angles = headingIndicator.transform.localEulerAngles;
        angles.z = angle;
        headingIndicator.transform.localEulerAngles = angles;
    }

    // Slot 5: after the start tap, the intro camera hands over to the main camera.
    public virtual IEnumerator HudSetupRoutine()
    {
        GameObject.Find(GameLiterals.hudMainCameraObject).camera.enabled = true;
        GameObject notify = GameObject.Find(GameLiterals.hudSetupNotifyObject);
        if (notify != null)
            notify.SendMessage(GameLiterals.hudSetupMessage);
        GameGlobals.levelStartedFlag = true;
        yield return new WaitForSeconds(0.2f);

        GameObject.Find(GameLiterals.hudPlayCameraRigObject).camera.depth = 1;
        // The intro camera is optional: without it (gone, or already put away) the main camera,
        // on since the first step, takes over with no transition.
        GameObject introObject = GameObject.Find(GameLiterals.hudIntroCameraObject);
        if (introObject != null)
        {
            Camera main = GameObject.Find(GameLiterals.hudMainCameraObject).camera;
            ScreenTransitionController transitions = ScreenTransitionController.instance;
            yield return transitions.StartCoroutine(transitions.RenderTextureTransition(introObject.camera, main, 1));
        }

        if (GameGlobals.flag37)
            GameObject.Find(GameLiterals.hudAutoRunObject).SendMessage(GameLiterals.hudAutoRunSetupMessage);
        levelManager.ShowLevelRecords();
        introObject = GameObject.Find(GameLiterals.hudIntroCameraObject);
        if (introObject != null)
            introObject.SetActiveRecursively(false);
        yield return new WaitForSeconds(0.5f);

        setupDone = true;
        flag832 = true;
    }

    // Slot 6: after the level's message is tapped away, the countdown (or, for an automatic run
    // or the choice that has none, touch play at once).
    public virtual IEnumerator HudMessageRoutine()
    {
        if (GameGlobals.flag37 || GameGlobals.choiceFlagE)
        {
            levelManager.TweenFoundObject();
            LevelManager.flag593 = true;
            LevelManager.flag589 = true;
            if (GameGlobals.flag37)
                GameObject.Find(GameLiterals.hudAutoRunObject).SendMessage(GameLiterals.hudAutoRunStartMessage);
            yield break;
        }
        SoundEvent(kCountdownFirstSound);
        yield return new WaitForSeconds(0.4f);
        GameObject.Find(GameLiterals.hudMessageTitleObject).GetComponent<UITextWidget>().text = "";
        GameObject.Find(GameLiterals.hudMessageTextObject).GetComponent<UITextWidget>().text = "";
        UIAtlasSprite countdown = GameObject.Find(GameLiterals.hudCountdownObject).GetComponent<UIAtlasSprite>();
        countdown.enabled = true;
        ShowCountdown(countdown, GameLiterals.hudCountdown1Sprite);
        yield return new WaitForSeconds(0.6f);

        SoundEvent(kCountdownFirstSound + 1);
        yield return new WaitForSeconds(0.4f);
        ShowCountdown(countdown, GameLiterals.hudCountdown2Sprite);
        yield return new WaitForSeconds(0.6f);

        SoundEvent(kCountdownFirstSound + 2);
        yield return new WaitForSeconds(0.4f);
        ShowCountdown(countdown, GameLiterals.hudCountdown3Sprite);
        levelManager.TweenFoundObject();
        if (!GameGlobals.choiceFlagA)
            GameGlobals.flag81 = true;
        yield return new WaitForSeconds(0.6f);

        SoundEvent(kCountdownFirstSound + 3);
        yield return new WaitForSeconds(0.4f);
        GameObject.Find(GameLiterals.hudCountdownEndObject).SendMessage(GameLiterals.hudCountdownEndMessage);
        ShowCountdown(countdown, GameLiterals.hudCountdown4Sprite);
        yield return new WaitForSeconds(1);

        countdown.enabled = false;
    }

    // Slot 7: the per-frame update.
    public virtual void UpdateHud()
    {
        touchCount = Input.touchCount;
        if (touchCount == 0 && !hudIdle)
        {
            ResetHud();
        }
        else if (LevelManager.flag589 && LevelManager.flag593)
        {
            float scheme = GameGlobals.controlSetting;
            if (scheme == 1 || scheme == 2 || scheme == 3)
                RunScheme(scheme);
        }
        else if (!RunWaitingSteps())
        {
            return;
        }
        FrameTail();
    }

    // Slot 8: the left control is released.
    public virtual void SetHudWidget2()
    {
        leftControlActive = false;
        jumpButtonDown = false;
        flag847 = false;
        leftFingerId = kLeftReleased;
        jumpButtonSprite.spriteName = GameLiterals.hudJumpButtonUpSprite;
    }

    // Slot 9: the right control is released.
    public virtual void SetHudWidget1()
    {
        rightControlActive = false;
        flag828 = false;
        flag829 = false;
        flag846 = false;
        rightFingerId = kRightReleased;
        if (upperButtonDown)
        {
            upperButtonDown = false;
            upperButtonSprite.spriteName = GameLiterals.hudUpperButtonUpSprite;
        }
        if (lowerButtonDown)
        {
            lowerButtonDown = false;
            lowerButtonSprite.spriteName = GameLiterals.hudLowerButtonUpSprite;
        }
    }

    // Slot 10: the answer to GameLiterals.hudResetMessage: the right control and the drag are
    // released; the button images stay as they are.
    public virtual void ResetHudState()
    {
        rightControlActive = false;
        flag830 = false;
        flag828 = false;
        flag829 = false;
        flag846 = false;
        rightFingerId = kRightReleased;
        stickOutput = Vector2.zero;
        stickRaw = Vector2.zero;
        dragOrigin = Vector2.zero;
        dragOutput = Vector2.zero;
        value875 = word877;
        value876 = value875;
    }

    // The level's clock ran out: the run is over, so the controls a finger still holds are let go
    // (the level sends GameLiterals.timeOutMessage; the reset is its natural receiver).
    void OnRunTimeOut() { ResetHudState(); }

    // Slot 11: the stick is released.
    public virtual void ResetHudParticles()
    {
        flag839 = false;
        flag830 = false;
        stickFingerId = kStickReleased;
        stickOutput = Vector2.zero;
        stickRaw = Vector2.zero;
        dragOrigin = Vector2.zero;
        dragOutput = Vector2.zero;
        value875 = word877;
        value876 = value875;
        StopTrail();
        flag831 = false;
        if (!LevelManager.flag663)
        {
            warningSprite.enabled = false;
            gaugeSprite.enabled = false;
        }
        if (warningSprite.enabled)
            SetHudWidget3(false);
        LevelManager.flag673 = false;
        LevelManager.flag674 = false;
        LevelManager.flag675 = false;
        LevelManager.flag676 = false;
        LevelManager.flag677 = false;
        LevelManager.flag678 = false;
        LevelManager.flag679 = false;
        LevelManager.flag680 = false;
        LevelManager.flag681 = false;
    }

    // Slot 12: called by the level's sequence, which sets flag846 just before.
    public virtual void ResetHudEffects()
    {
        ResetHudParticles();
        SetHudWidget2();
    }

    // Slot 13: every control released, the HUD idle.
    public virtual void ResetHud()
    {
        hudIdle = true;
        SetHudWidget2();
        SetHudWidget1();
        ResetHudParticles();
    }

    // Slot 14: finds the HUD's objects and derives the zones and scales from the screen. A
    // missing object is reported by name and leaves the HUD switched off.
    public virtual void LayoutHudForScreen()
    {
        flag849 = true;
        flag833 = false;
        flag828 = false;
        flag829 = false;
        flag832 = false;

        GameObject manager = FindRequired(GameLiterals.levelObjectName);
        GameObject character = FindRequired(GameLiterals.animatorObjectName);
        GameObject lower = FindRequired(GameLiterals.hudLowerButtonObject);
        GameObject upper = FindRequired(GameLiterals.hudUpperButtonObject);
        GameObject jump = FindRequired(GameLiterals.hudJumpButtonObject);
        GameObject gauge = FindRequired(GameLiterals.hudGaugeObject);
        GameObject warning = FindRequired(GameLiterals.hudWarningObject);
        GameObject knob = FindRequired(GameLiterals.hudStickKnobObject);
        GameObject knobBase = FindRequired(GameLiterals.hudStickBaseObject);
        GameObject heading = FindRequired(GameLiterals.hudHeadingObject);
        GameObject marker = FindRequired(GameLiterals.hudFingerMarkerObject);
        GameObject countdown = FindRequired(GameLiterals.hudCountdownObject);
        if (manager == null || character == null || lower == null || upper == null || jump == null || gauge == null || warning == null ||
            knob == null || knobBase == null || heading == null || marker == null || countdown == null)
        {
            enabled = false;
            return;
        }
        levelManager = manager.GetComponent<LevelManager>();
        panelDirector = (SlidePanelDirector)Object.FindObjectOfType(typeof(SlidePanelDirector));
        GameObject badge = GameObject.Find(GameLiterals.hudPauseBadgeObject);
        pauseBadgeSprite = badge != null ? badge.GetComponent<UIAtlasSprite>() : null;
        characterAnimator = character.GetComponent<CharacterAnimator>();
        lowerButtonSprite = lower.GetComponent<UIAtlasSprite>();
        upperButtonSprite = upper.GetComponent<UIAtlasSprite>();
        jumpButtonSprite = jump.GetComponent<UIAtlasSprite>();
        gaugeSprite = gauge.GetComponent<UIAtlasSprite>();
        warningSprite = warning.GetComponent<UIAtlasSprite>();
        stickKnobSprite = knob.GetComponent<UIAtlasSprite>();
        stickBaseSprite = knobBase.GetComponent<UIAtlasSprite>();
        headingIndicator = heading;
        fingerMarkerObject = marker;
        fingerMarker = marker.transform;
        Vector3 gaugeScale = gauge.transform.localScale;
        gaugeAspect = gaugeScale.x / gaugeScale.y;

        if (GameGlobals.choiceFlagA)
        {
            actionObject = FindRequired(GameLiterals.hudActionObject);
        }
        else
        {
            DestroyIfPresent(GameLiterals.hudActionObject);
            DestroyIfPresent(GameLiterals.hudActionExtraObject);
        }

        fingerTrail = marker.GetComponent<ParticleSystem>();
        countdown.GetComponent<UIAtlasSprite>().enabled = false;
        stickKnob = knob.transform;
        stickBase = knobBase.transform;
        stickKnobSprite.enabled = false;
        stickBaseSprite.enabled = false;

        float width = Screen.width;
        float height = Screen.height;
        screenWidth = width;
        screenHeight = height;
        screenMidX = width * 0.5f;
        cornerWidth = 210;
        cornerHeight = 80;
        lowerButtonBottom = 0;
        lowerButtonTop = 360;
        upperButtonBottom = 360;
        upperButtonTop = 560;
        float leftFraction;
        if (GameGlobals.largeScreenDevice && width == kLargeScreenWidth)
        {
            dragScale = 3;
            hudScale = 0.5f;
            cornerWidth = 420;
            cornerHeight = 160;
            lowerButtonTop = 720;
            upperButtonBottom = 720;
            upperButtonTop = 1120;
            leftFraction = 0.25f;
        }
        else if (GameGlobals.largeScreenDevice)
        {
            dragScale = 1.5f;
            hudScale = 1;
            leftFraction = 0.25f;
        }
        else
        {
            // The phone values are those of a 640-pixel-high screen; a smaller phone takes them
            // in proportion, so that its buttons, corner and rest point stay on the screen and a
            // drag across the same share of it steers as much.
            float phone = height > 0 ? height / kPhoneHeight : 1;
            dragScale = 2 * phone;
            hudScale = 1 / phone;
            leftFraction = 0.33333f;
            cornerWidth *= phone;
            cornerHeight *= phone;
            lowerButtonTop *= phone;
            upperButtonBottom *= phone;
            upperButtonTop *= phone;
        }
        rightButtonsLeft = width - width * leftFraction;
        jumpZoneRight = width * leftFraction;
        // The display's root is kHudRootHeight units high on every screen: the HUD object's own scale
        // turns the knob's, base's and marker's positions (pixels times hudScale) into the root's
        // units, so that they are drawn under the finger on every screen.
        if (height > 0 && hudScale > 0)
        {
            float units = kHudRootHeight / height / hudScale;
            transform.localScale = new Vector3(units, units, 1);
        }

        ShowHudWarning(0, false);
        StopTrail();
        flag831 = false;

        if (GameGlobals.largeScreenDevice)
        {
            word877 = width == kLargeScreenWidth ? new Vector2(width - 300, height - 1044) : new Vector2(width - 150, height - 522);
            ScaleDown(stickBase);
            ScaleDown(stickKnob);
        }
        else
        {
            float phone = height > 0 ? height / kPhoneHeight : 1;
            word877 = new Vector2(width - 190 * phone, height - 470 * phone);
        }

        hudIdle = false;
        ResetHud();
    }

    // Slot 15.
    public virtual void Unused15() {}

    // The scheme steps of one frame of touch play.
    void RunScheme(float scheme)
    {
        bool buttons = scheme == 1;
        if (!buttons && LevelManager.flag625 && !stickKnobSprite.enabled)
        {
            stickKnobSprite.enabled = true;
            stickBaseSprite.enabled = true;
        }
        Touch[] touches = Input.touches;
        bool stickHandled = false;
        for (int i = 0; i < touches.Length; i++)
        {
            Touch touch = touches[i];
            float finger = touch.touchId;
            TouchPhase phase = touch.phase;
            rightStarted = false;
            leftStarted = false;
            stickStarted = false;
            touchPosition = touch.position;

            if (phase == TouchPhase.Began)
                cornerTouchBegan = InPauseCorner(touchPosition);
            if (cornerTouchBegan && phase == TouchPhase.Ended && InPauseCorner(touchPosition) && PauseAllowed())
                PauseFromCorner();

            bool playOn = !LevelManager.flag633 && !GameGlobals.runEnded && !LevelManager.flag591 && GameGlobals.levelStartedFlag &&
                          LevelManager.flag627;
            if (playOn && LevelManager.flag625 && !LevelManager.flag626)
            {
                TwoControlSteps(buttons, scheme, finger, phase);
            }
            else if (playOn && LevelManager.flag626)
            {
                StickSteps(buttons, finger, phase);
                stickHandled = true;
                if (!buttons)
                    KnobStep(finger);
            }
            else if (!buttons)
            {
                KnobStep(finger);
            }
        }
        if (stickHandled)
        {
            stickMagnitude = new Vector2(Mathf.Abs(stickRaw.x), Mathf.Abs(stickRaw.y));
            stickOutput = new Vector2(DeadZoned(stickRaw.x, deadZone.x), DeadZoned(stickRaw.y, deadZone.y));
        }
    }

    void StickSteps(bool buttons, float finger, TouchPhase phase)
    {
        if (rightControlActive)
            SetHudWidget1();
        if (leftControlActive)
            SetHudWidget2();
        if (!buttons && stickKnobSprite.enabled)
        {
            stickKnobSprite.enabled = false;
            stickBaseSprite.enabled = false;
        }
        if (flag831)
            PlaceMarker();
        if (fingerTrail.emissionRate != kTrailRate && flag839 && flag831 && stickFingerId == finger && !GameGlobals.flag40)
            fingerTrail.emissionRate = kTrailRate;
        else if (fingerTrail.isPlaying && !flag839)
            fingerTrail.Stop();

        bool held = phase == TouchPhase.Began || phase == TouchPhase.Moved || phase == TouchPhase.Stationary;
        if (touchPosition.x >= screenMidX && !flag839 && held)
        {
            stickFingerId = kStickStarted;
            flag839 = true;
            flag830 = true;
            stickOutput = Vector2.zero;
            stickRaw = Vector2.zero;
            dragOrigin = touchPosition;
            value876 = touchPosition;
            if (GameGlobals.optionOn2 && !GameGlobals.flag40)
            {
                markerPosition = touchPosition;
                PlaceMarker();
                fingerTrail.Play();
                flag831 = true;
            }
            stickStarted = true;
            hudIdle = false;
        }
        if (stickStarted && stickFingerId == kStickStarted)
            stickFingerId = finger;

        if (stickFingerId == finger && flag839 && flag830 && held)
        {
            Vector2 moved = touchPosition - dragOrigin;
            stickRaw.x = Mathf.Clamp(moved.x * kPixelsToOutput / dragScale, -value851, value851);
            stickRaw.y = Mathf.Clamp(moved.y * kPixelsToOutput / dragScale, -value851, value851);
            markerPosition = touchPosition;
        }
        else if (stickFingerId == finger && flag839 && flag830 && (phase == TouchPhase.Ended || phase == TouchPhase.Canceled))
        {
            ResetHudParticles();
        }
    }

    void TwoControlSteps(bool buttons, float scheme, float finger, TouchPhase phase)
    {
        if (flag839)
            ResetHudParticles();
        if (buttons && stickKnobSprite.enabled)
        {
            stickKnobSprite.enabled = false;
            stickBaseSprite.enabled = false;
        }
        if (fingerTrail.isPlaying)
            fingerTrail.Stop();

        float x = touchPosition.x;
        bool moving = phase == TouchPhase.Moved || phase == TouchPhase.Stationary;
        bool ended = phase == TouchPhase.Ended || phase == TouchPhase.Canceled;
        if (x >= screenMidX && !rightControlActive && (phase == TouchPhase.Began || (moving && flag846 && leftFingerId != finger)))
        {
            flag846 = false;
            rightFingerId = kRightStarted;
            rightControlActive = true;
            if (!buttons)
            {
                flag830 = true;
                stickOutput = Vector2.zero;
                stickRaw = Vector2.zero;
                dragOutput = Vector2.zero;
                if (scheme == 2)
                {
                    dragOrigin = touchPosition;
                    value876 = touchPosition;
                }
                else
                {
                    dragOrigin = word877;
                }
            }
            else
            {
                RightButtonStart(x);
            }
            rightStarted = true;
            hudIdle = false;
        }
        else if (x <= screenMidX && !leftControlActive && (phase == TouchPhase.Began || (moving && flag847 && rightFingerId != finger)))
        {
            flag847 = false;
            leftFingerId = kLeftStarted;
            leftControlActive = true;
            if (!LevelManager.flag640 && !LevelManager.flag637 && x <= jumpZoneRight)
            {
                levelManager.ApplyExtraForce();
                jumpButtonDown = true;
                jumpButtonSprite.spriteName = GameLiterals.hudJumpButtonDownSprite;
            }
            else if (!LevelManager.flag640 && x >= jumpZoneRight && GameGlobals.choiceFlagA)
            {
                characterAnimator.PlayStateClip7(GameLiterals.hudLeftActionClip, (WrapMode)1, kFadeSeconds);
                NudgeAction(-kNudgeDistance);
            }
            leftStarted = true;
            hudIdle = false;
        }

        if (rightStarted && rightFingerId == kRightStarted)
        {
            rightFingerId = finger;
            if (rightFingerId == leftFingerId && leftControlActive)
            {
                leftFingerId = kLeftReleased;
                leftControlActive = false;
                flag847 = true;
            }
        }
        else if (leftStarted && leftFingerId == kLeftStarted)
        {
            leftFingerId = finger;
            if (leftFingerId == rightFingerId && rightControlActive)
            {
                rightFingerId = kRightReleased;
                rightControlActive = false;
                flag846 = true;
            }
        }

        if (!buttons && rightFingerId == finger && rightControlActive && flag830 && x >= screenMidX && moving)
        {
            dragOutput = (touchPosition - dragOrigin) * (kPixelsToOutput / dragScale);
        }
        else if (rightFingerId == finger && rightControlActive && (ended || x <= screenMidX))
        {
            SetHudWidget1();
        }
        else if (leftFingerId == finger && leftControlActive && (ended || x >= screenMidX))
        {
            SetHudWidget2();
        }
        if (!buttons)
            KnobStep(finger);
    }

    // Scheme 1's right start: the upper or lower button, or the right action left of them.
    void RightButtonStart(float x)
    {
        float y = touchPosition.y;
        if (y >= upperButtonBottom && y <= upperButtonTop && x >= rightButtonsLeft)
        {
            flag829 = true;
            flag828 = false;
            upperButtonDown = true;
            if (LevelManager.localVelocity.z > kBriskSpeed)
            {
                characterAnimator.PlayStateClip7(GameLiterals.hudUpperButtonClip, (WrapMode)1, kFadeSeconds);
                SoundEvent(kUpperButtonSound);
            }
            upperButtonSprite.spriteName = GameLiterals.hudUpperButtonDownSprite;
        }
        else if (y >= lowerButtonBottom && y <= lowerButtonTop && x >= rightButtonsLeft)
        {
            flag828 = true;
            flag829 = false;
            lowerButtonDown = true;
            lowerButtonSprite.spriteName = GameLiterals.hudLowerButtonDownSprite;
        }
        else if (!LevelManager.flag640 && x <= rightButtonsLeft && GameGlobals.choiceFlagA)
        {
            flag828 = false;
            flag829 = false;
            characterAnimator.PlayStateClip7(GameLiterals.hudRightActionClip, (WrapMode)1, kFadeSeconds);
            NudgeAction(kNudgeDistance);
        }
    }

    void KnobStep(float finger)
    {
        if (((rightControlActive && rightFingerId == finger) || (flag839 && stickFingerId == finger)) && !GameGlobals.runEnded &&
            !LevelManager.flag591)
            value875 = touchPosition;
    }

    // The start tap and the message tap; false when the frame ends without its tail. While an
    // introduction's panels run, their taps are theirs: the demo's end starts the level instead,
    // and the automatic run's message tap waits for it.
    bool RunWaitingSteps()
    {
        Touch[] touches = Input.touches;
        if (panelDirector != null && panelDirector.panelStep < kPanelsDoneStep)
            return true;
        if (LevelManager.flag593 || flag849 || !setupDone || !flag832)
        {
            if (flag849 && flag833)
            {
                for (int i = 0; i < touches.Length; i++)
                {
                    if (touches[i].phase != TouchPhase.Ended)
                        continue;
                    TakeStartTap();
                    break;
                }
            }
            return true;
        }
        for (int i = 0; i < touches.Length; i++)
        {
            if (!GameGlobals.flag38 && GameGlobals.flag37)
                return false;
            bool ended = touches[i].phase == TouchPhase.Ended;
            if (LevelManager.flag592 && ended && InPauseCorner(touches[i].position) && PauseAllowed())
            {
                PauseFromCorner();
                continue;
            }
            if (LevelManager.flag592 && ended)
            {
                if (GameGlobals.flag76)
                    continue;
                LevelManager.flag592 = false;
                GameObject.Find(GameLiterals.hudLevelPromptObject).SendMessage(GameLiterals.hudPromptTappedMessage, SendMessageOptions.DontRequireReceiver);
                StartCoroutine(HudMessageRoutine());
            }
        }
        return true;
    }

    void TakeStartTap()
    {
        setupDone = false;
        flag849 = false;
        StartCoroutine(HudSetupRoutine());
    }

    // The introduction has ended (its last step, through the pause target): the level starts as
    // the start tap starts it, unless a tap already has.
    public void OnPanelsFinished()
    {
        if (flag849 && flag833)
            TakeStartTap();
    }

    void FrameTail()
    {
        LevelManager.hudInputB = stickOutput.x;
        LevelManager.hudInputA = stickOutput.y;
        float scheme = GameGlobals.controlSetting;
        if ((scheme == 2 || scheme == 3) && GameGlobals.optionOn3)
        {
            LevelManager.touchSteerY = dragOutput.x;
            LevelManager.touchSteerX = dragOutput.y;
            SetLocalXY(stickKnob, value875 * hudScale);
            SetLocalXY(stickBase, value876 * hudScale);
        }
        if (GameGlobals.controlSetting2 == 2 && flag839 && GameGlobals.optionOn2)
            SetGaugeHeight(kGaugeBase + kGaugeRange * Mathf.Abs(RotationDynamics.value792));
    }

    bool InPauseCorner(Vector2 position)
    {
        return position.x >= screenWidth - cornerWidth && position.y >= screenHeight - cornerHeight;
    }

    static bool PauseAllowed()
    {
        return !LevelManager.flag590 && !GameGlobals.flag76 && !GameGlobals.flag77 && !GameGlobals.flag78 && !GameGlobals.flag44;
    }

    static void PauseFromCorner()
    {
        GameGlobals.flag76 = true;
        GameObject.Find(GameLiterals.hudPauseTargetObject).SendMessage(GameLiterals.hudCornerPauseMessage);
        GameObject.Find(GameLiterals.audioObjectName).SendMessage(GameLiterals.hudMusicCommandMessage, (SignalArgA)kCornerMusicCommand);
    }

    static void SoundEvent(int number)
    {
        GameObject.Find(GameLiterals.audioObjectName).SendMessage(GameLiterals.hudSoundEventMessage, (SignalArgB)number);
    }

    // The picture in the player's language: the language table names another sprite for a
    // picture with a word on it.
    static void ShowCountdown(UIAtlasSprite countdown, string sprite)
    {
        countdown.spriteName = UILocalization.GetInstance().Get(sprite);
        countdown.MakePixelPerfect();
    }

    void NudgeAction(float x)
    {
        TweenEngine.MoveTo(actionObject,
                           TweenEngine.BuildArgs(GameLiterals.hudTweenXArg, x, GameLiterals.hudTweenTimeArg, kNudgeSeconds,
                                                 GameLiterals.hudTweenEaseArg, GameLiterals.hudNudgeEaseText, GameLiterals.hudTweenSpaceArg,
                                                 GameLiterals.hudTweenSpaceText, GameLiterals.hudTweenIsLocalArg, true,
                                                 GameLiterals.hudTweenCompleteTargetArg, gameObject, GameLiterals.hudTweenCompleteArg,
                                                 GameLiterals.hudNudgeMessage));
    }

    void PlaceMarker()
    {
        SetLocalXY(fingerMarker, markerPosition * hudScale);
    }

    void StopTrail()
    {
        fingerTrail.Stop();
        fingerTrail.emissionRate = 0;
    }

    void SetGaugeHeight(float height)
    {
        Transform gauge = gaugeSprite.transform;
        Vector3 scale = gauge.localScale;
        scale.y = height;
        gauge.localScale = scale;
        scale.x = gaugeAspect * scale.y;
        gauge.localScale = scale;
    }

    static void SetLocalXY(Transform target, Vector2 position)
    {
        Vector3 local = target.localPosition;
        local.x = position.x;
        target.localPosition = local;
        local.y = position.y;
        target.localPosition = local;
    }

    // Only the controls that answer now are drawn: on the ground the jump and, with the buttons'
    // setting, speed and brake (the drag's knob and base are the update's own); in the air and
    // in the stick's state none of them (the trick pad shows its own there); while the game is
    // paused, a panel is open or the run is over none, the pause badge included.
    void ShowControls()
    {
        float scheme = GameGlobals.controlSetting;
        bool paused = GameGlobals.paused || GameGlobals.flag76 || LevelManager.flag590 || GameGlobals.runEnded;
        bool ground = !paused && LevelManager.flag625 && !LevelManager.flag626 && (scheme == 1 || scheme == 2 || scheme == 3);
        Show(pauseBadgeSprite, !paused);
        Show(jumpButtonSprite, ground);
        Show(lowerButtonSprite, ground && scheme == 1);
        Show(upperButtonSprite, ground && scheme == 1);
    }

    static void Show(UIAtlasSprite sprite, bool shown)
    {
        if (sprite != null && sprite.enabled != shown)
            sprite.enabled = shown;
    }

    static void ScaleDown(Transform target)
    {
        Vector3 scale = target.localScale;
        scale.x *= 0.75f;
        target.localScale = scale;
        scale.y *= 0.75f;
        target.localScale = scale;
    }

    static float DeadZoned(float value, float zone)
    {
        float magnitude = Mathf.Abs(value);
        if (magnitude < zone)
            return 0;
        return Mathf.Sign(value) * (magnitude - zone) / (1 - zone);
    }

    static GameObject FindRequired(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            Debug.LogError(GameLiterals.hudMissingObjectMessage + name);
        return found;
    }

    static void DestroyIfPresent(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found != null)
            Destroy(found);
    }
}
