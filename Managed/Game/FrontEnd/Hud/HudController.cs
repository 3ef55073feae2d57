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
//
// The class is split by concern into HudController.<Concern>.cs files beside this one. The
// compiler takes the files in name order (this one last) and their operations in file order,
// so the files' names keep the slot order: an operation moves only where that order holds.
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

    // The introduction has ended (its last step, through the pause target): the level starts as
    // the start tap starts it, unless a tap already has.
    public void OnPanelsFinished()
    {
        if (flag849 && flag833)
            TakeStartTap();
    }

    static void SoundEvent(int number)
    {
        GameObject.Find(GameLiterals.audioObjectName).SendMessage(GameLiterals.hudSoundEventMessage, (SignalArgB)number);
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
