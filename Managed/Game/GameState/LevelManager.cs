using System.Collections;
using System.Globalization;
using VeltaEngine;

// The run-time hub of a level scene. One instance sits on the player's body object, next to its
// rigid body. The class-wide fields are the level's shared state: about fifteen components of
// the scene (animator, heads-up display, rotation integrator, trick scoring, audio, follow
// camera, pause and flow controllers) read and write them directly, so they keep their values
// across scene loads; set-up and the start sequence reset the ones they own. The class-wide
// constructor sets nothing.
//
// The virtual operations are declared in their slot order; the level's set-up, its per-tick
// steering and forces, its timed sequences and its records and results are filled in by their
// own code and are placeholders here. Operations invoked by name (messages, repeated invokes)
// keep exactly these names.
public partial class LevelManager : MonoBehaviour
{
    // Class-wide state (see the field notes of each group for who writes it).
    public static string levelKeyPrefix;
    public static ParticleSystem word566;
    public static float touchSteerX;
    public static float touchSteerY;
    // Level flags: steering live, flow-owned, HUD flags, play has begun.
    public static bool flag589;
    public static bool flag590;
    public static bool flag591;
    public static bool flag592;
    public static bool flag593;
    // Run clock: whole minutes, whole seconds in all, hundredths in all.
    public static float value595;
    public static float value596;
    public static float value597;
    public static float value603;
    public static float value605;
    public static float value608;
    public static Vector3 localVelocity;
    public static float value620;
    public static float value622;
    public static bool flag624;
    // Motion flags of the body: ground, airborne since launch, sequences, landing, crash.
    public static bool flag625;
    public static bool flag626;
    public static bool flag627;
    public static bool flag628;
    public static bool flag629;
    public static bool flag630;
    public static bool flag631;
    public static bool flag632;
    public static bool flag633;
    public static bool flag634;
    public static bool flag635;
    public static bool flag636;
    public static bool flag637;
    public static bool flag638;
    public static bool flag639;
    public static bool flag640;
    public static float value650;
    // Gesture classes and stick values in the air.
    public static bool flag657;
    public static bool flag658;
    public static bool flag659;
    public static float value660;
    public static float value661;
    public static float value662;
    // Scheme-1 gesture and directions.
    public static bool flag663;
    public static bool flag664;
    public static bool flag665;
    public static bool flag666;
    public static bool flag667;
    public static bool flag668;
    public static bool flag669;
    public static bool flag670;
    public static bool flag671;
    public static bool flag672;
    // Scheme-2 gesture and directions.
    public static bool flag673;
    public static bool flag674;
    public static bool flag675;
    public static bool flag676;
    public static bool flag677;
    public static bool flag678;
    public static bool flag679;
    public static bool flag680;
    public static bool flag681;
    // Ground contact and landing alignment (written by the wheel suspension).
    public static bool flag682;
    public static bool flag683;
    public static float value684;
    public static float value685;
    public static float value686;
    // Lean values, respawn bookkeeping, HUD stick.
    public static float value702;
    public static float value703;
    public static float value708;
    public static bool flag712;
    public static float hudInputA;
    public static float hudInputB;

    // Scene-set values and the references set-up fills.
    public string levelKey;
    public BodyPoseReset bodyPoseReset;
    public TrickPad randomEventTable;
    public ParticleEmitterSwitch emitterSwitch;
    public ParticleSystem trailParticlesA;
    public ParticleSystem trailParticlesB;
    public UITextWidget resultTitleLabel;
    public UITextWidget resultValueLabel;
    public string resultValueText;
    public UITextWidget pointsLabel;
    public UITextWidget multiplierLabel;
    public GameObject scorePanel;
    public GameObject counterPanel;
    public Projector viewProjector;
    public Camera viewCamera;
    public Transform placementTarget;
    public Transform sequenceAnchor;
    public GameObject optionGroup;
    public Vector3 startPosition = Vector3.zero;
    public Quaternion startRotation;
    public Vector3 restartPosition = Vector3.zero;
    public Quaternion restartRotation;
    public Vector3 sequencePosition = Vector3.zero;
    public Quaternion sequenceRotation;
    public Vector3 markerPosition = Vector3.zero;
    public Quaternion markerRotation;
    // Time limits in hundredths of a second for the choice flags B and D.
    public float timeLimitB;
    public float timeLimitD;
    public string[] textParts;
    public string textJoined;
    public bool pendingPoints;
    public float comboPoints;
    public bool endSequenceStarted;
    public bool trackingStopped;

    // Steering, forces, clock and respawn machinery.
    public CharacterAnimator characterAnimator;
    public TrickScorer motionFilter;
    public HudController hud;
    public AudioController audioController;
    public UITextWidget timerLabel;
    public UIAtlasSprite speedGauge;
    public UITextWidget scoreLabel;
    public UITextWidget scoreTextLabel;
    public PassBlitEffect rampEffect;
    public GameObject hideOnLaunch;
    public GameObject showOnLaunch;
    public Transform distanceTarget;
    public Transform bodyTransform;
    public Rigidbody body;
    public float maxSpeed = 38;
    public bool idleTimerArmed;
    public float idleDeadline;
    public float rollDampVelocity;
    public float rollDampMaxSpeed = 50;
    public float rollDampTime = 1;
    public float pitchDampVelocity;
    public float pitchDampMaxSpeed = 50;
    public float pitchDampTime = 1;
    public float signedRoll;
    public Vector3 dragGrounded = new Vector3(100, 1, 1.5f);
    public Vector3 dragAirborne = new Vector3(100, 1, 1.5f);
    public Vector3 dragFinished = new Vector3(100, 1, 1.5f);
    public Vector3 dragForce = Vector3.zero;
    public Vector3 velocitySquared = Vector3.zero;
    public float tiltSteer;
    public float steerX;
    public float steerY;
    public float steerMagnitudeX;
    public float steerMagnitudeY;
    public float steerOutX;
    public float steerOutY;
    public float tiltDeadZone = 0.2f;
    public float touchDeadZoneX = 0.1f;
    public float touchDeadZoneY = 0.5f;
    public float turnPivotOffset;
    public float turnRate;
    public Vector3 respawnSample = Vector3.zero;
    public Vector3 respawnPoint = Vector3.zero;
    public float nextRespawnSample;
    public bool respawnPending;
    public float hudRefreshInterval = 0.2f;
    public Vector3 offsetTarget = Vector3.zero;
    public Vector3 offsetCurrent = Vector3.zero;
    public float hundredths;
    public bool scoreShown;
    public float lastGaugeValue;

    // The tilt hint's local x without and with tilt control, on a small screen.
    const float kTiltHintShownX = 0;
    const float kTiltHintHiddenX = 28.4151f;
    const float kTrailEmission = 25;
    const int kResultPanelTarget = -150;
    const float kResultPanelDuration = 0.8f;

    // Scene start: the layout pass goes first, then the level is built, once, before the first tick.
    void Start()
    {
        DisableGuiLayout();
        SetupLevel();
    }

    // Slot 1.
    public virtual void Unused1() {}

    // Slot 2 (records and results).
    public virtual void UploadLevelRecordsToCloud() {}

    // Slot 3 (records and results).
    public virtual void ReportAchievement(string identifier) {}

    // Slot 4: the view object's projector decides the direction of the switch; the two further
    // view objects follow it, each only where it exists.
    public virtual void SwitchProjectorsAndCameras()
    {
        bool switchOff = viewProjector != null && viewProjector.enabled;
        SetViewEnabled(viewProjector, viewCamera, !switchOff);
        SetViewEnabled(GameObject.Find(GameLiterals.viewObjectNameB), !switchOff);
        SetViewEnabled(GameObject.Find(GameLiterals.viewObjectNameC), !switchOff);
        flag630 = !switchOff;
    }

    // Slot 5 (sequences).
    public virtual IEnumerator EndLevelRoutine() { yield break; }

    // Slot 6 (records and results).
    public virtual IEnumerator ResultRoutine() { yield break; }

    // Slot 7: a number grouped by thousands for the labels. Every group is shown and the groups
    // are joined by one fixed separator, whatever the device's culture: a culture-dependent split
    // loses groups from 10^9 on and, in a culture without grouping, fails on every refresh.
    public virtual string BuildText(float value)
    {
        string grouped = ((double)value).ToString("#,0", CultureInfo.InvariantCulture);
        textParts = grouped.Split(',');
        if (value < 1000)
            return value.ToString(CultureInfo.InvariantCulture);
        if (value >= 1000000)
            textJoined = textParts[0] + GameLiterals.numberGroupSeparator + textParts[1];
        return string.Join(GameLiterals.numberGroupSeparator, textParts);
    }

    // Slot 8: the tilt hint goes back under the option group's place.
    public virtual void PlaceDeviceObjects2()
    {
        optionGroup.SetActiveRecursively(false);
        if (!GameGlobals.largeScreenDevice)
            SetTiltHintX(kTiltHintHiddenX);
    }

    // Slot 9: with tilt control the option group shows and the hint moves in beside it.
    public virtual void PlaceDeviceObjects1()
    {
        if (GameGlobals.controlSetting != 1)
            return;
        optionGroup.SetActiveRecursively(true);
        if (!GameGlobals.largeScreenDevice)
            SetTiltHintX(kTiltHintShownX);
    }

    // Slot 10.
    public virtual void ShowObjectB() { hideOnLaunch.SetActiveRecursively(false); }

    // Slot 11.
    public virtual void ShowObjectA() { hideOnLaunch.SetActiveRecursively(true); }

    // Slot 12.
    public virtual void Unused12() {}

    // Slot 13.
    public virtual void MarkGlobalFlag() { GameGlobals.flag64 = true; }

    // Slot 14.
    public virtual void Unused14() {}

    // Slot 15: the trails come on; the view projector and camera go off when they are on.
    public virtual void SetLevelEmission()
    {
        trailParticlesA.emissionRate = kTrailEmission;
        trailParticlesB.emissionRate = kTrailEmission;
        if (viewProjector != null && flag630)
        {
            viewProjector.enabled = false;
            viewCamera.enabled = false;
        }
        GameGlobals.flag63 = true;
    }

    // Slots 16 to 20 (sequences).
    public virtual IEnumerator ShowMessageRoutine() { yield break; }
    public virtual IEnumerator ShowCounterRoutine() { yield break; }
    public virtual IEnumerator FinishLevelRoutine(float delay) { yield break; }
    public virtual IEnumerator RotateIntoPlaceRoutine(float duration) { yield break; }
    public virtual IEnumerator LevelSequenceRoutine() { yield break; }

    // Slots 21 to 28 (steering and forces).
    public virtual void ApplyExtraForce() {}
    public virtual void WrapBodyAngles() {}
    public virtual void UpdateMotionFlags() {}
    public virtual void ApplyDragForce() {}
    public virtual void ApplyThrustForces() {}
    public virtual void UpdateLevelState() {}
    public virtual void UpdateSteeringAndForces() {}
    public virtual void UpdateLevelFlags() {}

    // Slots 29 to 31 (sequences).
    public virtual IEnumerator ResetBodyRoutine() { yield break; }
    public virtual IEnumerator StartLevelRoutine() { yield break; }
    public virtual IEnumerator EnableViewsRoutine() { yield break; }

    // Slot 32.
    public virtual void ReleaseBody()
    {
        if (GameGlobals.flag42)
            return;
        body.useGravity = true;
        body.isKinematic = false;
    }

    // Slot 33.
    public virtual void FreezeBody()
    {
        body.useGravity = false;
        body.isKinematic = true;
    }

    // Slot 34: also called by the heads-up display's routine through its reference to us.
    public virtual void TweenFoundObject()
    {
        GameObject panel = GameObject.Find(GameLiterals.resultPanelObjectName);
        TweenEngine.MoveTo(panel, TweenEngine.BuildArgs("y", kResultPanelTarget, "duration", kResultPanelDuration, "easing", "BackOut",
                                                        "repeat", "None", "uselocal", true));
    }

    // Slots 35 and 36 (records and results).
    public virtual void ShowProfileLabels(bool shown) {}
    public virtual void ShowLevelRecords() {}

    // Slot 37 (set-up).
    public virtual void SetupLevel() {}

    // Slot 38.
    public virtual void DisableGuiLayout() { useGUILayout = false; }

    // The run clock's start values from the run's choice: a time limit counts down from it; a
    // free run starts at zero; any other choice leaves the clock as it is.
    public void SetRunClock()
    {
        if (GameGlobals.choiceFlagB)
            SetRunClockFrom(timeLimitB);
        else if (GameGlobals.choiceFlagD)
            SetRunClockFrom(timeLimitD);
        else if (GameGlobals.choiceFlagC)
            SetRunClockFrom(0);
    }

    static void SetRunClockFrom(float limit)
    {
        value597 = limit;
        value596 = limit / 100;
        value595 = Mathf.Floor(value596 / 60);
    }

    void SetTiltHintX(float x)
    {
        Transform hint = GameObject.Find(GameLiterals.tiltHintObjectName).transform;
        Vector3 position = hint.localPosition;
        position.x = x;
        hint.localPosition = position;
    }

    static void SetViewEnabled(GameObject view, bool enabled)
    {
        if (view != null)
            SetViewEnabled(view.GetComponent<Projector>(), view.camera, enabled);
    }

    static void SetViewEnabled(Projector projector, Camera camera, bool enabled)
    {
        if (projector != null)
            projector.enabled = enabled;
        if (camera != null)
            camera.enabled = enabled;
    }
}
