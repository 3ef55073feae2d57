using System.Collections;
using System.Globalization;
using VeltaEngine;
using VeltaScript.Lang;

// The run-time hub of a level scene. One instance sits on the player's body object, next to its
// rigid body. The class-wide fields are the level's shared state: about fifteen components of
// the scene (animator, heads-up display, rotation integrator, trick scoring, audio, follow
// camera, pause and flow controllers) read and write them directly, so they keep their values
// across scene loads; set-up and the start sequence reset the ones they own. The class-wide
// constructor sets nothing.
//
// The virtual operations are declared in their slot order. The engine's physics tick carries the
// level flags and then the steering and forces; the level state refreshes on its own repeat. The
// timed sequences run as coroutines between ticks, waiting in scaled game time; the records live
// only in the preference store and the cloud store. Operations invoked by name (messages, repeated invokes, the score tweens' ends)
// keep exactly these names.
//
// The class is split by concern into LevelManager.<Concern>.cs files beside this one. The
// compiler takes the files in name order (this one last) and their operations in file order,
// so the files' names keep the slot order: an operation moves only where that order holds.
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
    // The wheel turn of this frame: the ticks' turns summed since the last frame (a frame holds
    // no tick, one or several), which the wheels turn by.
    public static float wheelTurnOfFrame;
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
    // Points a points run needs to succeed (set in the scene), and the record line under the
    // record title.
    public float targetPoints;
    public string recordText;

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
    // The track's extent on the ground (from its drawn plane) and the last put-back's time.
    public Bounds trackBounds;
    public bool trackKnown;
    public float putBackTime = -100;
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
    // The result panel's waiting place below the screen (local y on its anchor).
    public const int kResultPanelTarget = -150;
    const float kResultPanelDuration = 0.8f;
    const float kSpeedEmission = 15;

    // Scene start: the layout pass goes first, then the level is built, once, before the first tick.
    void Start()
    {
        DisableGuiLayout();
        SetupLevel();
    }

    // The engine's physics tick carries both halves, in their order, with the tick's delta time.
    void FixedUpdate()
    {
        UpdateLevelFlags();
        UpdateSteeringAndForces();
        wheelTurnOfFrame += value684;
    }

    // The frame's scripts have read the frame's wheel turn; the next frame's ticks start afresh.
    void LateUpdate() { wheelTurnOfFrame = 0; }

    // Slot 29: respawn at the last safe sample, with the points as they were then.
    public virtual IEnumerator ResetBodyRoutine()
    {
        SendToObject(GameLiterals.trackingObjectName, GameLiterals.trackingStopMessage);
        GameGlobals.flag81 = false;
        yield return new WaitForSeconds(0.3f);
        body.Sleep();
        // Back on the track and facing along it, at rest: a body put back where it left the road,
        // or turned the way it fell, would leave it again at once.
        bodyTransform.position = PutBackPoint(respawnPoint);
        bodyTransform.rotation = startRotation;
        body.velocity = Vector3.zero;
        body.angularVelocity = Vector3.zero;
        ResetRotationTargets();
        putBackTime = Time.time;
        TrickScorer.value1077 = value708;
        TrickScorer.value1075 = TrickScorer.value1076 = 0;
        TrickScorer.value1086 = 1;
        TrickScorer.word1121 = "";
        pointsLabel.text = BuildText(TrickScorer.value1077);
        value603 = 1;
        comboPoints = 0;
        ShowMultiplier();
        yield return new WaitForSeconds(0.4f);
        SendToObject(GameLiterals.trackingObjectName, GameLiterals.trackingResumeMessage);
        body.WakeUp();
        if (!GameGlobals.choiceFlagA && !GameGlobals.flag37)
            GameGlobals.flag81 = true;
        nextRespawnSample = Time.time + 2;
        flag712 = false;
        respawnPending = false;
    }

    // The sample moved onto the track: across it no nearer its edge than 1.5, along it within its
    // ends, 1 above the surface there (a ramp's or the track's), found by a ray from above that
    // meets neither the sensors nor the opponents.
    Vector3 PutBackPoint(Vector3 sample)
    {
        if (!trackKnown)
            return sample;
        Vector3 point = sample;
        point.x = Mathf.Clamp(point.x, trackBounds.min.x + kPutBackMargin, trackBounds.max.x - kPutBackMargin);
        point.z = Mathf.Clamp(point.z, trackBounds.min.z + kPutBackMargin, trackBounds.max.z - kPutBackMargin);
        RaycastHit hit;
        Vector3 above = new Vector3(point.x, trackBounds.max.y + kPutBackRayHeight, point.z);
        if (Physics.Raycast(above, -Vector3.up, out hit, kPutBackRayHeight * 2, kPutBackRayMask))
            point.y = hit.point.y + 1;
        else
            point.y = trackBounds.max.y + 1;
        return point;
    }

    const float kPutBackMargin = 1.5f;
    const float kPutBackDropTime = 1.5f;
    const float kPutBackRayHeight = 30;
    // Every layer but the ones ground rays ignore (2) and the sensors' (13).
    const int kPutBackRayMask = ~((1 << 2) | (1 << 13));

    // Slot 30: the start and restart of a run: the body to its start pose and the run reset.
    // Steering stays off (flag632) while the body is placed.
    public virtual IEnumerator StartLevelRoutine()
    {
        GameGlobals.levelStartedFlag = false;
        flag627 = false;
        GameGlobals.flag81 = false;
        flag589 = false;
        flag632 = true;
        steerOutX = 0;
        GameGlobals.runEnded = false;
        GameGlobals.levelIntroFlag = false;
        endSequenceStarted = false;
        yield return new WaitForSeconds(0.2f);

        sequenceRotation = startRotation;
        sequencePosition = startPosition;
        characterAnimator.StartCoroutine(characterAnimator.StopAndCrossFadeRoutine());
        yield return new WaitForSeconds(0.5f);

        restartRotation = startRotation;
        restartPosition = startPosition;
        body.useGravity = false;
        body.isKinematic = true;
        PlaceAtStart();
        ResetRotation(RotationDynamics.word774);
        SetBodyUpright();
        yield return new WaitForSeconds(0.2f);

        bodyPoseReset.ParkBody();
        RotationDynamics.vector780 = Vector3.zero;
        ResetRotation(RotationDynamics.word774);
        ResetRotation(RotationDynamics.word777);
        yield return new WaitForEndOfFrame();

        ResetRotationTargets();
        ResetLeanState();
        value702 = value703 = 0;
        HudController.flag832 = false;
        SetRunClock();
        ClearDirectionFlags();
        steerMagnitudeX = 0;
        StopStageEffects();
        ViewsOn();
        scoreShown = false;
        pendingPoints = false;
        TrickScorer.value1076 = TrickScorer.value1075 = TrickScorer.value1077 = 0;
        pointsLabel.text = BuildText(0);
        value603 = 1;
        comboPoints = 0;
        ShowMultiplier();

        if (!GameGlobals.flag37 && !GameGlobals.choiceFlagE)
            SendToObject(GameLiterals.runStartObjectName, GameLiterals.startMessage);
        GameObject.Find(GameLiterals.hintObjectName).GetComponent<UIAtlasSprite>().enabled = false;
        SendToObject(GameLiterals.resetObjectName1, GameLiterals.resetMessage);
        SendToObject(GameLiterals.resetObjectName2, GameLiterals.resetMessage);
        SendToObject(GameLiterals.resetObjectName3, GameLiterals.resetMessage);
        SendToObject(GameLiterals.resetObjectName4, GameLiterals.resetMessage);
        SendToObject(GameLiterals.resetObjectName5, GameLiterals.resetAllMessage);
        SetLevelLight(false);

        flag657 = flag658 = flag659 = false;
        body.isKinematic = false;
        body.useGravity = true;
        flag637 = flag628 = flag629 = flag631 = flag633 = flag635 = flag640 = false;
        TrickPad.flag1037 = TrickPad.flag1028 = TrickPad.flag1029 = false;
        flag636 = false;
        flag589 = true;

        if (GameObject.Find(GameLiterals.levelMarkerObjectName) != null)
        {
            PauseController.word912 = 0;
            if (PauseController.word911 != null)
                PauseController.word911.Clear();
            PauseController.word911 = new DynamicArray();
        }

        if (GameGlobals.optionOn1)
        {
            hideOnLaunch.SetActiveRecursively(true);
            if (GameGlobals.controlSetting == 1)
                optionGroup.SetActiveRecursively(true);
        }
        showOnLaunch.SetActiveRecursively(false);
        hud.ShowHudWarning(0, false);
        hud.ResetHud();
        GameGlobals.levelEndFlag = false;
        flag592 = true;
        GameGlobals.runEnded = false;
        GameGlobals.levelIntroFlag = false;
        SetViewEnabled(GameObject.Find(GameLiterals.viewObjectNameB), true);
        yield return new WaitForSeconds(0.2f);

        PlaceAtStart();
        flag632 = false;
        yield return new WaitForSeconds(0.2f);

        PlaceAtStart();
        SendToObject(GameLiterals.goObjectName, GameLiterals.goMessage);
        SendToObject(GameLiterals.levelRelayObjectName, GameLiterals.goMessage);
        GameGlobals.levelStartedFlag = true;
        ShowLevelRecords();
        ClearScoreLabels();
        SendToObject(GameLiterals.trackingObjectName, GameLiterals.startMessage);
    }

    // Slot 31: the view object's projector and camera, half a second after set-up.
    public virtual IEnumerator EnableViewsRoutine()
    {
        yield return new WaitForSeconds(0.5f);
        GameObject view = GameObject.Find(GameLiterals.viewObjectName);
        if (view != null)
        {
            viewProjector = view.GetComponent<Projector>();
            viewCamera = view.camera;
        }
    }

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

    // The flow's panels opened over the ride: the body is held where it is until they close.
    void OnFlowPlayPaused() { FreezeBody(); }

    void OnFlowPlayResumed() { ReleaseBody(); }

    // The countdown's end (sent by the heads-up display's countdown as its last image shows):
    // touch play comes on and the run's clock starts. An automatic run or the choice without a
    // countdown switches play on in the display itself and never gets here. The chase rig gets the
    // reset the level's start sends it: the play rates and the close follow of a run, in place of
    // the slow smoothing it waits with.
    void CountdownEnded()
    {
        flag593 = true;
        flag589 = true;
        GameGlobals.runInProgress = true;
        SendToObject(GameLiterals.resetObjectName1, GameLiterals.resetMessage);
    }

    // The level's end relayed (the finish line's relay has just set the run over): on the ground
    // the result follows at once; in the air the landing's routine starts it once the body is down.
    void OnLevelRelayStart() { StartEndOfRunIfOver(); }

    // Slot 34: also called by the heads-up display's routine through its reference to us.
    public virtual void TweenFoundObject()
    {
        GameObject panel = GameObject.Find(GameLiterals.resultPanelObjectName);
        TweenEngine.MoveTo(panel, TweenEngine.BuildArgs("y", kResultPanelTarget, "duration", kResultPanelDuration, "easing", "BackOut",
                                                        "repeat", "None", "uselocal", true));
    }

    // Slot 35: the result panel with the run's outcome and the result text; labels change only
    // for the two known languages.
    public virtual void ShowProfileLabels(bool success)
    {
        Transform panel = ResultPanel();
        SetLocalY(panel, kResultPanelTarget);
        string[] texts = LabelTexts();
        if (texts != null)
        {
            if (success && !GameGlobals.choiceFlagC)
                resultTitleLabel.text = texts[kSuccessTitle];
            else if (!GameGlobals.choiceFlagC)
                resultTitleLabel.text = texts[kEndTitle];
            else
                resultTitleLabel.text = texts[kFreeRunEndTitle];
            resultValueLabel.text = resultValueText;
        }
        SlideResultPanelIn(panel);
    }

    // Slot 36: the run's title and the stored record, at the start of a run.
    public virtual void ShowLevelRecords()
    {
        Transform panel = ResultPanel();
        SetLocalY(panel, kResultPanelTarget);
        resultValueLabel.text = "";
        float timeRecord = PlayerPrefs.GetFloat(SceneKey(GameLiterals.timeRecordSuffix));
        string recordTime = TimeText(timeRecord);
        recordText = "";
        string[] texts = LabelTexts();
        if (texts != null)
        {
            if (GameGlobals.choiceFlagA)
                resultTitleLabel.text = texts[kChoiceATitle];
            if (GameGlobals.choiceFlagB)
            {
                resultTitleLabel.text = texts[kTimeTitle] + TimeText(value597) + texts[kTimeTitleEnd];
                if (timeRecord != 0)
                    recordText = texts[kRecordPrefix] + recordTime + texts[kRecordEnd];
            }
            if (GameGlobals.choiceFlagC)
                resultTitleLabel.text = texts[GameGlobals.flag37 ? kFreeRunTitle1 : GameGlobals.choiceFlagE ? kFreeRunTitle2 : kFreeRunTitle3];
            if (GameGlobals.choiceFlagD)
            {
                resultTitleLabel.text = texts[kPointsTitle] + BuildText(targetPoints) + texts[kPointsTitleEnd];
                float pointsRecord = PlayerPrefs.GetFloat(SceneKey(GameLiterals.pointsRecordSuffix));
                if (pointsRecord != 0)
                    recordText = texts[kPointsRecordPrefix] + BuildText(pointsRecord) + texts[kPointsRecordEnd];
            }
        }
        resultValueLabel.text = recordText;
        SlideResultPanelIn(panel);
    }

    // Slot 37: builds the level once, after the layout pass and before the first tick.
    public virtual void SetupLevel()
    {
        QualitySettings.SetQualityLevel(SetupQualityLevel(), true);
        if (string.IsNullOrEmpty(GameGlobals.selectedModelName))
        {
            GameGlobals.selectedModelName = GameLiterals.defaultModelName;
            GameGlobals.selectedSkinName = GameLiterals.defaultSkinName;
        }
        PlaceModelAndSkin();
        if (GameGlobals.flag73)
        {
            SetAttachment(GameLiterals.attachmentObjectNameA, 0.7f, false);
            SetAttachment(GameLiterals.attachmentObjectNameB, -0.7f, false);
            SetAttachment(GameLiterals.attachmentObjectNameC, -0.7f, true);
            SetAttachment(GameLiterals.attachmentObjectNameD, 0.7f, true);
        }
        // The set-up message goes only to the objects that are there, like every message the
        // level sends by name.
        foreach (string name in new[] { GameLiterals.levelMarkerObjectName, GameLiterals.eventTableObjectName, GameLiterals.setupObjectName3,
                                        GameLiterals.levelHudObjectName, GameLiterals.attachmentObjectNameC, GameLiterals.attachmentObjectNameD })
            SendToObject(name, GameLiterals.levelSetupMessage);

        flag589 = flag591 = flag592 = flag593 = flag625 = flag627 = flag628 = false;
        endSequenceStarted = false;
        flag657 = flag658 = flag659 = false;
        respawnPending = false;
        flag712 = false;
        steerMagnitudeX = 0;
        flag630 = true;

        levelKeyPrefix = levelKey;
        GameGlobals.runEnded = GameGlobals.levelIntroFlag = GameGlobals.levelStartedFlag = GameGlobals.flag81 = GameGlobals.levelEndFlag = false;
        value622 = 0;
        flag624 = false;

        characterAnimator = (CharacterAnimator)Found(GameLiterals.animatorObjectName, typeof(CharacterAnimator));
        motionFilter = (TrickScorer)Found(GameLiterals.motionFilterObjectName, typeof(TrickScorer));
        bodyPoseReset = (BodyPoseReset)Found(GameLiterals.poseBodyObjectName, typeof(BodyPoseReset));
        hud = (HudController)Found(GameLiterals.levelHudObjectName, typeof(HudController));
        randomEventTable = (TrickPad)Found(GameLiterals.eventTableObjectName, typeof(TrickPad));
        audioController = (AudioController)Found(GameLiterals.audioObjectName, typeof(AudioController));
        emitterSwitch = (ParticleEmitterSwitch)Found(GameLiterals.emitterSwitchObjectName, typeof(ParticleEmitterSwitch));
        timerLabel = (UITextWidget)Found(GameLiterals.timerLabelObjectName, typeof(UITextWidget));
        speedGauge = (UIAtlasSprite)Found(GameLiterals.speedGaugeObjectName, typeof(UIAtlasSprite));
        scoreLabel = (UITextWidget)Found(GameLiterals.scoreLabelObjectName, typeof(UITextWidget));
        scoreTextLabel = (UITextWidget)Found(GameLiterals.scoreTextLabelObjectName, typeof(UITextWidget));
        resultTitleLabel = (UITextWidget)Found(GameLiterals.resultTitleObjectName, typeof(UITextWidget));
        resultValueLabel = (UITextWidget)Found(GameLiterals.resultValueObjectName, typeof(UITextWidget));
        pointsLabel = (UITextWidget)Found(GameLiterals.pointsLabelObjectName, typeof(UITextWidget));
        multiplierLabel = (UITextWidget)Found(GameLiterals.multiplierLabelObjectName, typeof(UITextWidget));
        trailParticlesA = (ParticleSystem)Found(GameLiterals.trailObjectNameA, typeof(ParticleSystem));
        trailParticlesB = (ParticleSystem)Found(GameLiterals.trailObjectNameB, typeof(ParticleSystem));
        word566 = (ParticleSystem)Found(GameLiterals.speedParticlesObjectName, typeof(ParticleSystem));

        word566.emissionRate = 0;
        if (!GameGlobals.flag37)
        {
            if (GameGlobals.value22 == 3)
                word566.startColor = new Color(1, 0.918f, 0.812f, 1);
            else if (GameGlobals.value22 == 2)
                word566.startColor = new Color(0.655f, 0.451f, 0.376f, 1);
        }
        trailParticlesA.Play();
        trailParticlesA.emissionRate = 0;
        trailParticlesB.Play();
        trailParticlesB.emissionRate = 0;

        rampEffect = (PassBlitEffect)Found(GameLiterals.rampEffectObjectName, typeof(PassBlitEffect));
        if (GameGlobals.choiceFlagE && !GameGlobals.choiceFlagC)
            GameGlobals.choiceFlagC = true;
        if (!GameGlobals.flag37 && !GameGlobals.choiceFlagE)
            distanceTarget = GameObject.Find(GameLiterals.distanceTargetName).transform;

        GameObject view = GameObject.Find(GameLiterals.viewObjectName);
        if (view != null)
        {
            viewProjector = view.GetComponent<Projector>();
            viewCamera = view.camera;
        }
        else
            StartCoroutine(EnableViewsRoutine());

        scorePanel = GameObject.Find(GameLiterals.scorePanelObjectName);
        counterPanel = GameObject.Find(GameLiterals.counterPanelObjectName);
        placementTarget = GameObject.Find(GameLiterals.placementObjectName).transform;
        sequenceAnchor = GameObject.Find(GameLiterals.sequenceAnchorObjectName).transform;
        hideOnLaunch = GameObject.Find(GameLiterals.hideOnLaunchObjectName);
        optionGroup = GameObject.Find(GameLiterals.optionGroupObjectName);
        showOnLaunch = GameObject.Find(GameLiterals.showOnLaunchObjectName);

        bodyTransform = transform;
        body = rigidbody;
        GameObject track = GameObject.Find(GameLiterals.trackObjectName);
        trackKnown = track != null && track.renderer != null;
        if (trackKnown)
            trackBounds = track.renderer.bounds;
        startPosition = restartPosition = sequencePosition = bodyTransform.position;
        startRotation = restartRotation = sequenceRotation = bodyTransform.rotation;
        Transform startMarker = GameObject.Find(GameLiterals.startMarkerObjectName).transform;
        markerPosition = startMarker.position;
        markerRotation = startMarker.rotation;
        SetBodyUpright();

        flag589 = true;
        flag632 = false;
        flag629 = false;
        scoreShown = false;
        pendingPoints = false;
        TrickScorer.value1077 = 0;
        pointsLabel.text = BuildText(0);
        value603 = 1;
        comboPoints = 0;
        ShowMultiplier();

        SetRunClock();

        scoreLabel.text = "";
        scoreTextLabel.text = "";
        SetLocalY(ResultPanel(), kResultPanelTarget);

        InvokeRepeating(GameLiterals.levelStateUpdateName, hudRefreshInterval * Random.value, hudRefreshInterval);
        UpdateLevelState();

        SetLevelLight(false);
        flag592 = true;
    }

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

    // A time in hundredths as minutes, seconds within the minute and hundredths within the second.
    public string TimeText(float time) { return ClockText(time); }

    // The clock's text of a time in hundredths, for readers outside the level (the menu's records).
    public static string ClockText(float time)
    {
        float seconds = Mathf.Floor(time / 100);
        float minutes = Mathf.Floor(seconds / 60);
        float inSecond = Mathf.Floor(time - seconds * 100);
        return (minutes).ToString(GameLiterals.clockNumberFormat, CultureInfo.InvariantCulture) + GameLiterals.clockSeparator1 +
               (seconds - minutes * 60).ToString(GameLiterals.clockNumberFormat, CultureInfo.InvariantCulture) + GameLiterals.clockSeparator2 +
               inSecond.ToString(GameLiterals.clockNumberFormat, CultureInfo.InvariantCulture);
    }

    // The level a scene belongs to: its name up to the separator; a name without one is itself.
    public static string LevelNameOf(string sceneName) { return sceneName.Split(GameLiterals.levelNameSeparator)[0]; }

    // The level's per-level key: the loaded scene's name and the suffix.
    public static string SceneKey(string suffix) { return Application.loadedLevelName + suffix; }

    // Roles in the two label text sets.
    const int kChoiceATitle = 0;
    const int kTimeTitle = 1;
    const int kTimeTitleEnd = 2;
    const int kRecordPrefix = 3;
    const int kRecordEnd = 4;
    const int kFreeRunTitle1 = 5;
    const int kFreeRunTitle2 = 6;
    const int kFreeRunTitle3 = 7;
    const int kPointsTitle = 8;
    const int kPointsTitleEnd = 9;
    const int kPointsRecordPrefix = 10;
    const int kPointsRecordEnd = 11;
    const int kSuccessTitle = 12;
    const int kEndTitle = 13;
    const int kFreeRunEndTitle = 14;
    const int kFirstSuccessText = 15;
    const int kNewRecordText = 16;
    const int kNewRecordEndText = 17;
    const int kNewPointsRecordText = 18;
    const int kNewPointsRecordEndText = 19;
    const int kUnlockText = 20;
    const int kStageText1 = 21;

    // The labels' set: the first for the first language, the second for the other, none else.
    static string[] LabelTexts()
    {
        if (GameGlobals.languageName == GameLiterals.defaultLanguageName)
            return GameLiterals.levelTextsFirst;
        if (GameGlobals.languageName == GameLiterals.alternativeLanguageName)
            return GameLiterals.levelTextsSecond;
        return null;
    }

    // The start marker and the body back to their stored poses.
    void PlaceAtStart()
    {
        Transform marker = GameObject.Find(GameLiterals.startMarkerObjectName).transform;
        marker.position = markerPosition;
        marker.rotation = markerRotation;
        bodyTransform.position = startPosition;
        bodyTransform.rotation = startRotation;
    }

    // All turning of the body comes from the level's own rotation, not from the physics.
    void SetBodyUpright()
    {
        body.centerOfMass = new Vector3(0, -1.5f, 0.2f);
        body.maxAngularVelocity = 0;
    }

    // The integrator's pivots to no rotation, its rates to zero.
    static void ResetRotationTargets()
    {
        ResetRotation(RotationDynamics.word772);
        ResetRotation(RotationDynamics.word773);
        ResetRotation(RotationDynamics.word774);
        ResetRotation(RotationDynamics.word775);
        RotationDynamics.vector780 = Vector3.zero;
        RotationDynamics.vector781 = Vector3.zero;
        RotationDynamics.value782 = Vector3.zero;
    }

    static void ResetLeanState()
    {
        CharacterAnimator.value486 = CharacterAnimator.value492 = CharacterAnimator.value493 = 0;
        CharacterAnimator.flag483 = CharacterAnimator.flag484 = CharacterAnimator.flag485 = false;
        CharacterAnimator.flag490 = CharacterAnimator.flag491 = false;
    }

    static void ClearDirectionFlags()
    {
        flag663 = flag665 = flag666 = flag667 = flag668 = flag669 = flag670 = flag671 = flag672 = false;
        flag673 = flag674 = flag675 = flag676 = flag677 = flag678 = flag679 = flag680 = flag681 = false;
        flag636 = false;
    }

    void StopStageEffects()
    {
        trailParticlesA.emissionRate = 0;
        trailParticlesB.emissionRate = 0;
        value622 = 0;
        if (flag624)
            audioController.PlayMusicLibrary();
        flag624 = false;
        emitterSwitch.SetEmission5();
    }

    void ViewsOn()
    {
        if (viewProjector != null && flag630)
        {
            viewProjector.enabled = true;
            viewCamera.enabled = true;
        }
    }

    void ShowMultiplier() { multiplierLabel.text = value603.ToString(CultureInfo.InvariantCulture) + GameLiterals.multiplierSuffix; }

    static Transform ResultPanel() { return GameObject.Find(GameLiterals.resultPanelObjectName).transform; }

    static void SetLocalY(Transform target, float y)
    {
        Vector3 position = target.localPosition;
        position.y = y;
        target.localPosition = position;
    }

    static void SlideResultPanelIn(Transform panel)
    {
        TweenEngine.MoveTo(panel.gameObject, TweenEngine.BuildArgs("y", 0, "duration", kResultPanelDuration, "easing", "BackOut",
                                                                   "repeat", "None", "uselocal", true));
    }

    static void SendToObject(string objectName, string message)
    {
        GameObject target = GameObject.Find(objectName);
        if (target != null)
            target.SendMessage(message, null, SendMessageOptions.DontRequireReceiver);
    }

    static void SetLevelLight(bool on)
    {
        GameObject lightObject = GameObject.Find(GameLiterals.levelLightObjectName);
        if (lightObject != null && lightObject.light != null)
            lightObject.light.enabled = on;
    }

    static void ResetRotation(Transform target)
    {
        if (target != null)
            target.localRotation = Quaternion.identity;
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

    // With the race choice 8 on a high-detail device, else 7; otherwise 9 for high detail of
    // generation A, 8 for other high detail, 7 for a 2048-wide screen, else 6.
    static int SetupQualityLevel()
    {
        bool highDetail = GameGlobals.highDetailDevice || GameGlobals.reservedFlag;
        if (GameGlobals.choiceFlagA)
            return highDetail ? 8 : 7;
        if (highDetail)
            return iPhone.generation.ToString() == GameLiterals.deviceGenerationA ? 9 : 8;
        return Screen.width == 2048 ? 7 : 6;
    }

    // The chosen model and skin from the resources, under their holders. A selection whose
    // resource is missing (a stale stored number) takes the defaults, with a warning, instead
    // of leaving the level unbuilt.
    void PlaceModelAndSkin()
    {
        bool highDetail = GameGlobals.highDetailDevice || GameGlobals.reservedFlag;
        string modelSuffix = highDetail ? GameLiterals.highDetailSuffix : "";
        string skinSuffix = highDetail || GameGlobals.choiceFlagA ? GameLiterals.highDetailSuffix : "";
        GameObject model = LoadedObject(GameGlobals.selectedModelName + modelSuffix);
        GameObject skin = LoadedObject(GameGlobals.selectedSkinName + skinSuffix);
        // Only the first models and skins have high-detail variants; the others (the rewards
        // among them) are worn in their plain form rather than given up for the defaults.
        if (model == null && modelSuffix.Length > 0)
            model = LoadedObject(GameGlobals.selectedModelName);
        if (skin == null && skinSuffix.Length > 0)
            skin = LoadedObject(GameGlobals.selectedSkinName);
        if (model == null || skin == null)
        {
            Debug.LogWarning(GameLiterals.missingSelectionWarning + GameGlobals.selectedModelName + ", " + GameGlobals.selectedSkinName);
            GameGlobals.selectedModelName = GameLiterals.defaultModelName;
            GameGlobals.selectedSkinName = GameLiterals.defaultSkinName;
            if (model != null)
                Destroy(model);
            if (skin != null)
                Destroy(skin);
            model = LoadedObject(GameLiterals.defaultModelName + modelSuffix);
            skin = LoadedObject(GameLiterals.defaultSkinName + skinSuffix);
        }
        model.transform.parent = GameObject.Find(GameLiterals.modelHolderObjectName).transform;
        skin.transform.parent = GameObject.Find(GameLiterals.skinHolderObjectName).transform;
        model.transform.localPosition = new Vector3(0, -1.3f, 0);
        skin.transform.localPosition = Vector3.zero;
        model.transform.localEulerAngles = Vector3.zero;
        skin.transform.localEulerAngles = Vector3.zero;
        skin.name = GameLiterals.skinObjectName;
    }

    static GameObject LoadedObject(string resource)
    {
        Object loaded = Resources.Load(resource);
        return loaded is GameObject ? (GameObject)Instantiate(loaded) : null;
    }

    static void SetAttachment(string name, float z, bool shorter)
    {
        Transform attachment = GameObject.Find(name).transform;
        Vector3 position = attachment.localPosition;
        position.z = z;
        attachment.localPosition = position;
        if (!shorter)
            return;
        Vector3 scale = attachment.localScale;
        scale.z = 0.8f;
        attachment.localScale = scale;
    }

    // A component found by object name and class; none when the object or the component is missing.
    static Component Found(string objectName, System.Type type)
    {
        GameObject found = GameObject.Find(objectName);
        return found != null ? found.GetComponent(type) : null;
    }
}
