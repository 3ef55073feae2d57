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

    // Slot 1.
    public virtual void Unused1() {}

    // Slot 2: the better of the local and the cloud value wins, key by key. A time of 0 is no
    // record on either side: it is never written over a real time, and a real time replaces it.
    public virtual void UploadLevelRecordsToCloud()
    {
        if (!CloudKeyValueStore.IsAvailable())
            return;
        UploadHigher(SceneKey(GameLiterals.pointsRecordSuffix));
        UploadHigher(SceneKey(GameLiterals.completedPointsSuffix));
        string timeKey = SceneKey(GameLiterals.timeRecordSuffix);
        float cloudTime = CloudKeyValueStore.DoubleForKey(timeKey);
        float localTime = PlayerPrefs.GetFloat(timeKey);
        if (localTime > 0 && (cloudTime == 0 || localTime < cloudTime))
            CloudKeyValueStore.SetDouble(timeKey, localTime);
        UploadHigher(SceneKey(GameLiterals.completedTimedSuffix));
        if (GameGlobals.choiceFlagA)
            UploadHigher(SceneKey(GameLiterals.completedChoiceASuffix));
        UploadHigher(SceneKey(GameLiterals.unlockSuffix));
        UploadHigher(GameLiterals.unlockedLevelsCounterKey);
        UploadHigher(GameLiterals.pointsRunsCounterKey);
        UploadHigher(GameLiterals.timedRunsCounterKey);
        UploadHigher(GameLiterals.stageKey);
        foreach (string key in kStageRewardKeys)
            UploadHigher(key);
    }

    // Slot 3.
    public virtual void ReportAchievement(string identifier)
    {
        GameServices.ReportAchievement(GameGlobals.servicesIdPrefix + identifier, 100);
    }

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

    // Slot 5: the end of a run that ran out of time; only on the ground, before the launch, and
    // once per run (shared with the result routine).
    public virtual IEnumerator EndLevelRoutine()
    {
        if (!flag625 || flag637 || endSequenceStarted)
            yield break;
        endSequenceStarted = true;
        yield return new WaitForSeconds(0.5f);
        PlayResultClip(GameLiterals.endClip);
        GameGlobals.levelEndFlag = false;
        audioController.SelectTrackForState(SignalArgB.Event8);
        SendToObject(GameLiterals.trackingObjectName, GameLiterals.runEndMessage);
        StopStageEffects();
        ViewsOn();
        ShowProfileLabels(GameGlobals.levelEndFlag);
        if (!GameGlobals.choiceFlagC)
            SetLevelLight(true);
    }

    // Slot 6: the end of a run that reached the finish: outcome, scores, records, unlocks.
    public virtual IEnumerator ResultRoutine()
    {
        if (!flag625 || flag637 || endSequenceStarted)
            yield break;
        endSequenceStarted = true;
        audioController.SelectTrackForState(SignalArgB.Silence);
        if (GameGlobals.choiceFlagA)
            SendToObject(GameLiterals.resetObjectName5, GameLiterals.runResultMessage);
        resultValueText = "";
        yield return new WaitForSeconds(0.5f);

        float points = TrickScorer.value1077;
        if (GameGlobals.choiceFlagC)
            PlayResultClip(GameLiterals.freeRunClip);
        else if (RunSucceeded(points))
        {
            PlayResultClip(GameGlobals.flag74 ? GameLiterals.winClipA : GameLiterals.winClipB);
            GameGlobals.levelEndFlag = true;
            audioController.SelectTrackForState(SignalArgB.Event7);
        }
        else
        {
            PlayResultClip(GameLiterals.endClip);
            GameGlobals.levelEndFlag = false;
            audioController.SelectTrackForState(SignalArgB.Event8);
        }

        string sceneName = Application.loadedLevelName;
        // The demo teaches: its run earns nothing and is no level of the records, so a new
        // player's first finishes of the levels keep every reward for the levels.
        if (IsDemoScene(sceneName))
        {
            EndResult();
            yield break;
        }
        float elapsed = timeLimitB - value597;
        string timeKey = SceneKey(GameLiterals.timeRecordSuffix);
        string pointsKey = SceneKey(GameLiterals.pointsRecordSuffix);
        float timeRecord = PlayerPrefs.GetFloat(timeKey);
        float pointsRecord = PlayerPrefs.GetFloat(pointsKey);
        bool timeBetter = elapsed < timeRecord || timeRecord == 0;
        bool reportedTime = false;
        if (GameGlobals.choiceFlagB && GameServices.IsPlayerAuthenticated() && timeBetter)
        {
            GameServices.ReportScore((long)elapsed, GameGlobals.servicesIdPrefix + sceneName + GameLiterals.timeBoardSuffix);
            reportedTime = true;
        }
        if (!reportedTime && GameGlobals.choiceFlagD && pointsRecord < points)
            GameServices.ReportScore((long)points, GameGlobals.servicesIdPrefix + sceneName + GameLiterals.pointsBoardSuffix);

        string[] texts = ResultTexts();
        if (GameGlobals.levelEndFlag)
        {
            if (GameGlobals.choiceFlagB)
            {
                string doneKey = SceneKey(GameLiterals.completedTimedSuffix);
                if (PlayerPrefs.GetFloat(doneKey) != 2)
                {
                    float counter = PlayerPrefs.GetFloat(GameLiterals.timedRunsCounterKey);
                    if (counter < 10)
                    {
                        resultValueText = texts[kFirstSuccessText];
                        counter += 1;
                        PlayerPrefs.SetFloat(GameLiterals.timedRunsCounterKey, counter);
                        PlayerPrefs.SetFloat(GameLiterals.timedRewardKeyPrefix + (4 + counter).ToString(CultureInfo.InvariantCulture) +
                                             GameLiterals.timedRewardKeySuffix, 2);
                    }
                    if (counter == 10)
                        ReportAchievement(GameLiterals.timedRunsAchievement);
                    PlayerPrefs.SetFloat(doneKey, 2);
                    PlayerPrefs.SetFloat(timeKey, elapsed);
                }
                else if (timeBetter)
                {
                    resultValueText = texts[kNewRecordText] + TimeText(elapsed) + texts[kNewRecordEndText];
                    PlayerPrefs.SetFloat(timeKey, elapsed);
                }
            }
            if (GameGlobals.choiceFlagD)
            {
                string doneKey = SceneKey(GameLiterals.completedPointsSuffix);
                if (PlayerPrefs.GetFloat(doneKey) != 2)
                {
                    float counter = PlayerPrefs.GetFloat(GameLiterals.pointsRunsCounterKey);
                    if (counter < 10)
                    {
                        resultValueText = texts[kFirstSuccessText];
                        counter += 1;
                        PlayerPrefs.SetFloat(GameLiterals.pointsRunsCounterKey, counter);
                    }
                    if (counter == 10)
                        ReportAchievement(GameLiterals.pointsRunsAchievement);
                    PlayerPrefs.SetFloat(doneKey, 2);
                    PlayerPrefs.SetFloat(pointsKey, points);
                }
                else if (pointsRecord < points || pointsRecord == 0)
                {
                    resultValueText = texts[kNewPointsRecordText] + BuildText(points) + texts[kNewPointsRecordEndText];
                    PlayerPrefs.SetFloat(pointsKey, points);
                }
            }
            if (GameGlobals.choiceFlagA)
            {
                string doneKey = SceneKey(GameLiterals.completedChoiceASuffix);
                if (PlayerPrefs.GetFloat(doneKey) != 2)
                {
                    resultValueText = texts[kFirstSuccessText];
                    PlayerPrefs.SetFloat(doneKey, 2);
                }
            }

            string levelName = GameGlobals.choiceFlagA ? LevelNameOf(sceneName) : sceneName;
            PlayerPrefs.SetFloat(levelName + GameLiterals.unlockSuffix, 2);
            if (!string.IsNullOrEmpty(levelKeyPrefix))
            {
                string nextKey = levelKeyPrefix + GameLiterals.unlockSuffix;
                float next = PlayerPrefs.GetFloat(nextKey);
                if (next != 1 && next != 2)
                {
                    PlayerPrefs.SetFloat(nextKey, 1);
                    resultValueText += texts[kUnlockText];
                    float unlocked = PlayerPrefs.GetFloat(GameLiterals.unlockedLevelsCounterKey);
                    if (unlocked < 10)
                        PlayerPrefs.SetFloat(GameLiterals.unlockedLevelsCounterKey, unlocked + 1);
                }
            }
            UnlockStage(texts);
        }
        else
        {
            if (GameGlobals.choiceFlagB && timeBetter)
                PlayerPrefs.SetFloat(timeKey, elapsed);
            if (GameGlobals.choiceFlagD && pointsRecord < points)
                PlayerPrefs.SetFloat(pointsKey, points);
        }
        EndResult();
    }

    public static bool IsDemoScene(string sceneName)
    {
        return sceneName == GameLiterals.demoSceneName1 || sceneName == GameLiterals.demoSceneName2;
    }

    // The result's end: the result panel filled, the tracking object told, the run's effects off.
    void EndResult()
    {
        ShowProfileLabels(GameGlobals.levelEndFlag);
        SendToObject(GameLiterals.trackingObjectName, GameLiterals.runEndMessage);
        StopStageEffects();
        value603 = 1;
        comboPoints = 0;
        ShowMultiplier();
        ViewsOn();
        if (!GameGlobals.choiceFlagC)
            SetLevelLight(true);
    }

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

    // Slot 16: after a crash's score has fallen away, the score panel goes back to its place.
    public virtual IEnumerator ShowMessageRoutine()
    {
        yield return new WaitForSeconds(0.5f);
        if (!flag593)
            yield break;
        ClearScoreLabels();
        ScorePanelBackToSize();
        scorePanel.transform.localPosition = Vector3.zero;
        scoreShown = false;
    }

    // Slot 17: the pending points join the total; the score panel and counter go back.
    public virtual IEnumerator ShowCounterRoutine()
    {
        AddPendingPoints();
        yield return new WaitForSeconds(0.5f);
        if (!flag593)
            yield break;
        ClearScoreLabels();
        ScorePanelBackToSize();
        counterPanel.transform.localPosition = new Vector3(0, -35, 0);
        scoreShown = false;
    }

    // Slot 18: after a crash the body is set back where it left the track. A restart while this
    // waits (flag632) wins: the routine ends at its next check.
    public virtual IEnumerator FinishLevelRoutine(float delay)
    {
        yield return new WaitForSeconds(delay);
        GameGlobals.flag81 = false;
        audioController.SelectTrackForState(SignalArgB.Silence);
        if (!GameGlobals.flag76)
        {
            SendToObject(GameLiterals.trackingObjectName, GameLiterals.trackingStopMessage);
            trackingStopped = true;
        }
        showOnLaunch.SetActiveRecursively(false);
        hud.ShowHudWarning(0, false);
        if (flag632)
            yield break;
        SetBodyUpright();
        bodyTransform.rotation = sequenceRotation;
        bodyTransform.position = sequencePosition;
        yield return new WaitForSeconds(0.2f);

        if (flag632)
            yield break;
        characterAnimator.StartCoroutine(characterAnimator.StopAndCrossFadeRoutine());
        bodyTransform.position = bodyTransform.position + new Vector3(0, 0.5f, 0);
        bodyPoseReset.ParkBody();
        RotationDynamics.vector780 = Vector3.zero;
        ResetRotation(RotationDynamics.word774);
        yield return new WaitForEndOfFrame();

        if (flag632)
            yield break;
        ResetRotationTargets();
        ResetRotation(sequenceAnchor);
        ResetLeanState();
        ZeroLocalYAngle(CharacterAnimator.word469);
        ZeroLocalYAngle(CharacterAnimator.word467);
        yield return new WaitForSeconds(0.2f);

        if (flag632)
            yield break;
        if (!GameGlobals.choiceFlagA && !GameGlobals.flag37)
            GameGlobals.flag81 = true;
        TrickPad.flag1037 = TrickPad.flag1028 = TrickPad.flag1029 = false;
        flag636 = flag637 = flag628 = flag629 = false;
        rampEffect.edgeBlur = 0;
        rampEffect.vignetteAmount = 0;
        rampEffect.enabled = false;
        flag631 = flag633 = false;
        if (GameGlobals.optionOn1)
            hideOnLaunch.SetActiveRecursively(true);
        StartEndOfRunIfOver();
        if (trackingStopped)
            SendToObject(GameLiterals.trackingObjectName, GameLiterals.trackingResumeMessage);
    }

    // Slot 19: after a clean landing the rotation pivots settle; a restart meanwhile wins.
    public virtual IEnumerator RotateIntoPlaceRoutine(float duration)
    {
        yield return new WaitForSeconds(duration);
        if (flag632)
            yield break;
        ResetRotation(RotationDynamics.word775);
        ResetRotation(RotationDynamics.word773);
        flag637 = flag628 = false;
        showOnLaunch.SetActiveRecursively(false);
        hud.ShowHudWarning(0, false);
        if (GameGlobals.optionOn1)
            hideOnLaunch.SetActiveRecursively(true);
        StartEndOfRunIfOver();
    }

    // Slot 20: the landing judge, started once per landing.
    public virtual IEnumerator LevelSequenceRoutine()
    {
        HudController.flag831 = false;
        scoreShown = true;
        AddPendingPoints();
        GameGlobals.flag63 = GameGlobals.flag64 = false;
        flag627 = true;

        if (IsCrash())
        {
            flag633 = true;
            flag635 = false;
            pendingPoints = false;
            audioController.SelectTrackForState(SignalArgB.Event2);
            body.centerOfMass = new Vector3(0, 1, 0.2f);
            body.maxAngularVelocity = 10;
            characterAnimator.PlayStateClip1(GameLiterals.crashClip, (WrapMode)1, 1);
            bodyPoseReset.LaunchBody(body.velocity, body.angularVelocity);
            ClearLandingFlags();
            restartRotation = placementTarget.rotation;
            restartPosition = placementTarget.position;
            sequenceRotation = bodyTransform.rotation;
            sequencePosition = bodyTransform.position;
            bodyTransform.rotation = restartRotation;
            bodyTransform.position = restartPosition;
            ResetRotationTargets();
            flag626 = false;
            StartCoroutine(FinishLevelRoutine(1.5f));
            TrickScorer.value1076 = TrickScorer.value1075;
            if (TrickScorer.value1076 > 500 * value603)
            {
                scoreLabel.text = GameLiterals.urgentScorePrefix + BuildText(TrickScorer.value1076);
                scoreTextLabel.text = TrickScorer.word1121;
                TweenEngine.ScaleTo(scorePanel, TweenEngine.BuildArgs("x", 1.5f, "y", 1.5f, "duration", 0.1f));
                TweenEngine.MoveAdd(scorePanel, TweenEngine.BuildArgs("y", -3f, "duration", 1f, "easing", "QuadIn", "repeat", "None",
                                                                      "onendobject", gameObject, "onend", GameLiterals.crashScoreDoneMessage));
            }
            else
                StartCoroutine(ShowMessageRoutine());
            StopStageEffects();
            value603 = 1;
            comboPoints = 0;
            ShowMultiplier();
            ViewsOn();
            if (!GameGlobals.highDetailDevice && !GameGlobals.reservedFlag)
                rampEffect.enabled = true;
            yield break;
        }

        flag633 = false;
        // The drop after a put-back is no jump: it earns nothing.
        if (Time.time < putBackTime + kPutBackDropTime)
            TrickScorer.value1075 = 0;
        pendingPoints = true;
        TrickScorer.value1076 = TrickScorer.value1075 * value603;
        comboPoints += TrickScorer.value1075;
        audioController.SelectTrackForState(SignalArgB.Event1);
        float before = value603;
        if (value603 < 10 && comboPoints > 1000 * value603)
        {
            value603 += 1;
            if (comboPoints > 2000 * before && value603 < 10)
                value603 += 1;
            if (value603 > 8 && GameGlobals.choiceFlagD)
                multiplierLabel.text = GameLiterals.topMultiplierPrefix + value603.ToString(CultureInfo.InvariantCulture) + GameLiterals.multiplierSuffix;
            else
                ShowMultiplier();
        }
        if (Mathf.Abs(value685 - value686) > 0.11f && TrickScorer.flag1072)
        {
            characterAnimator.PlayStateClip1(GameLiterals.roughLandingClip, (WrapMode)1, 1);
            TrickScorer.flag1072 = false;
        }
        else
            characterAnimator.PlayStateClip1(GameLiterals.landingClip, (WrapMode)1, 1);
        ClearLandingFlags();
        restartRotation = placementTarget.rotation;
        restartPosition = placementTarget.position;
        if (RotationDynamics.word777 != null)
            RotationDynamics.word777.rotation = restartRotation;
        RotationDynamics.word778 = restartRotation;
        bodyTransform.rotation = restartRotation;
        bodyTransform.position = restartPosition;
        ResetRotation(RotationDynamics.word772);
        ResetRotation(RotationDynamics.word773);
        ResetRotation(RotationDynamics.word774);
        ResetRotation(RotationDynamics.word775);
        RotationDynamics.vector781 = Vector3.zero;
        RotationDynamics.value782 = Vector3.zero;
        ResetRotation(sequenceAnchor);
        ResetLeanState();
        ZeroLocalYAngle(CharacterAnimator.word467);
        flag626 = flag629 = flag631 = false;
        HudController.flag846 = true;
        hud.ResetHudEffects();
        StartCoroutine(RotateIntoPlaceRoutine(0.15f));
        if (TrickScorer.value1076 > 500 * value603)
        {
            scoreLabel.text = BuildText(TrickScorer.value1076);
            scoreTextLabel.text = TrickScorer.word1121;
            TweenEngine.MoveAdd(counterPanel, TweenEngine.BuildArgs("y", -0.06f, "duration", 0.4f, "easing", "QuadOut"));
            TweenEngine.ScaleTo(scorePanel, TweenEngine.BuildArgs("x", 2f, "y", 2f, "duration", 0.6f, "easing", "QuadOut",
                                                                  "onendobject", gameObject, "onend", GameLiterals.cleanScoreDoneMessage));
        }
        else
            StartCoroutine(ShowCounterRoutine());

        if (GameGlobals.runEnded || !GameGlobals.choiceFlagD || !flag593)
            yield break;
        if (value603 > 4 && value622 == 0)
        {
            value622 = 1;
            flag624 = true;
            emitterSwitch.SetEmission2();
        }
        else if (value603 > 6 && value622 == 1)
        {
            value622 = 3;
            flag624 = true;
            if (viewProjector != null && flag630)
            {
                viewProjector.enabled = false;
                viewCamera.enabled = false;
            }
            audioController.SelectTrackForState(SignalArgB.Event14);
            trailParticlesA.emissionRate = kTrailEmission;
            trailParticlesB.emissionRate = kTrailEmission;
            emitterSwitch.SetEmission4();
            yield return new WaitForSeconds(0.3f);
            audioController.StartCoroutine(audioController.FadeOutClipRoutine());
        }
    }

    // Slots 21 to 28 (steering and forces). Force(v, k): the relative force v x k x dt x mass.
    // Slot 21: the push of the heads-up display's push area, once until back on the ground.
    public virtual void ApplyExtraForce()
    {
        if (!flag628 && !GameGlobals.runEnded && !flag640 && !flag637)
        {
            flag628 = true;
            body.AddRelativeForce(Vector3.up * GameGlobals.extraForceFactor * 380 * body.mass);
            body.AddRelativeForce(Vector3.forward * GameGlobals.extraForceFactor * 180 * body.mass);
        }
        else if (flag628 && flag625)
            flag628 = false;
    }

    // Slot 22: on the ground the roll is published (signed, softened by speed); in the air roll
    // and pitch are damped back to level.
    public virtual void WrapBodyAngles()
    {
        Vector3 e = bodyTransform.localEulerAngles;
        if (e.z >= 0 && e.z < 180)
            signedRoll = flag625 ? e.z : DampRollTowards(e.z, 0);
        else if (e.z >= 180 && e.z <= 360)
            signedRoll = flag625 ? e.z - 360 : DampRollTowards(e.z, 360);
        else
            signedRoll = 0;
        if (flag625 && !flag631 && !flag633)
            signedRoll = signedRoll / (1 + Mathf.Clamp(localVelocity.z * 0.2f, 0, 10));
        value650 = signedRoll;
        if (flag625)
            return;
        e = bodyTransform.localEulerAngles;
        if (e.x >= 0 && e.x < 180)
            SetLocalAngleX(Mathf.DampTowards(e.x, 0, ref pitchDampVelocity, pitchDampTime, pitchDampMaxSpeed));
        else if (e.x >= 180 && e.x <= 360)
            SetLocalAngleX(Mathf.DampTowards(e.x, 360, ref pitchDampVelocity, pitchDampTime, pitchDampMaxSpeed));
    }

    // Slot 23: on the ground the body turns about a point beside it and leans; in the air the
    // stick picks a direction gesture by the chosen scheme.
    public virtual void UpdateMotionFlags()
    {
        if (flag625)
        {
            turnPivotOffset = 0.2f / Mathf.Sin((90 - steerOutX * 45) * 0.0174532924f);
            turnRate = Mathf.Clamp(Mathf.Abs(localVelocity.z * 0.05f) + Mathf.Abs(steerOutX * 0.9f), 0.3f, 1.6f);
            if (!flag631)
                value702 = Mathf.Clamp(steerOutX * localVelocity.z * 1.2f, -30, 30);
            Vector3 point = bodyTransform.position + bodyTransform.right * turnPivotOffset * steerOutX;
            bodyTransform.RotateAround(point, bodyTransform.up, turnRate * 57.2957802f * Time.deltaTime * steerOutX);
            // A divisor at or below 0 (fast backwards) would give an endless or undefined lean that
            // then sticks in the animator's smoothing: no lean there.
            float divisor = 1 + localVelocity.z * 0.2f;
            if (flag640 || flag629 || !(divisor > 0))
                value703 = 0;
            else
                value703 = Mathf.Clamp(steerOutX * 30 * turnRate / divisor, -30, 30);
            return;
        }
        if (GameGlobals.runEnded || GameGlobals.flag40)
            return;
        value703 = 0;
        float a = hudInputA;
        float b = hudInputB;
        if (GameGlobals.controlSetting2 == 1)
        {
            if (HudController.flag830 && !flag663 && !CharacterAnimator.flag497 && !CharacterAnimator.flag502)
                MatchDirection(1, a, b);
            else if (!HudController.flag830 && !flag664 && !CharacterAnimator.flag497 && !CharacterAnimator.flag502)
                flag664 = true;
            else if (!GameGlobals.flag40)
                value661 = steerOutX;
        }
        else if (GameGlobals.controlSetting2 == 2)
        {
            value661 = b;
            value660 = a;
            value662 = (Mathf.Abs(b) + Mathf.Abs(a)) / 2;
            if (HudController.flag830 && !CharacterAnimator.flag497 && !CharacterAnimator.flag502)
                MatchDirection(2, a, b);
            else
            {
                flag673 = false;
                if (!GameGlobals.flag40)
                    value661 = steerOutX;
            }
        }
    }

    // Slot 24: quadratic drag against the body-space velocity, pushed in world space.
    public virtual void ApplyDragForce()
    {
        Vector3 v = localVelocity;
        velocitySquared = new Vector3(-v.x * Mathf.Abs(v.x), -v.y * Mathf.Abs(v.y), -v.z * Mathf.Abs(v.z));
        Vector3 coefficients = GameGlobals.runEnded ? dragFinished : flag625 ? dragGrounded : dragAirborne;
        dragForce = new Vector3(coefficients.x * velocitySquared.x, coefficients.y * velocitySquared.y, coefficients.z * velocitySquared.z);
        body.AddForce(bodyTransform.TransformDirection(dragForce) * body.mass * Time.deltaTime);
    }

    // Slot 25: thrust, braking and the sideways grip, on the ground only.
    public virtual void ApplyThrustForces()
    {
        if (!flag625)
            return;
        float z = localVelocity.z;
        float x = localVelocity.x;
        if (HudController.flag828 && !flag633)
        {
            Push(Vector3.forward, 600 * GameGlobals.thrustFactor);
            return;
        }
        if (z > 0.05f && !GameGlobals.runEnded)
        {
            if (HudController.flag829)
                Push(Vector3.forward, -900 * GameGlobals.thrustFactor);
            else if (flag633)
                Push(Vector3.forward, -100);
        }
        else if (z < -1.5f)
            Push(Vector3.forward, 300);
        else if (GameGlobals.runEnded || (GameGlobals.choiceFlagE && !flag593))
        {
            if (z > 0.05f)
                Push(Vector3.forward, -800);
            else if (z < -0.1f)
                Push(Vector3.forward, 400);
        }
        if (z > -4 && z < 4)
        {
            if (x > 0.05f)
                Push(Vector3.right, -800);
            else if (x < -0.05f)
                Push(Vector3.right, 800);
        }
    }

    // Slot 26 (every hudRefreshInterval): standstill, distance, clock text, gauge, score labels,
    // speed particles and the respawn point.
    public virtual void UpdateLevelState()
    {
        float z = localVelocity.z;
        if (flag589 && flag627 && flag625 && !flag633 && !flag637)
            UpdateStandstill(z);
        // The distance is kept in every run, not in races only: the position label compares the
        // opponents with it whenever play goes on, whatever the kind of run.
        if (flag589 && flag627 && flag593 && distanceTarget != null)
            value608 = Vector3.Distance(bodyTransform.position, distanceTarget.position);

        hundredths = Mathf.Clamp(value597 - value596 * 100, 0, 99);
        string clock = ClockNumber(value595) + GameLiterals.clockSeparator1 + ClockNumber(value596 - value595 * 60) +
                       GameLiterals.clockSeparator2 + ClockNumber(hundredths);
        if (flag638)
            timerLabel.text = clock;
        else if (flag639)
        {
            if (value597 < 500)
                timerLabel.text = string.IsNullOrEmpty(timerLabel.text) ? GameLiterals.clockUrgentPrefix + clock : "";
            else if (value597 < 1000)
                timerLabel.text = GameLiterals.clockWarningPrefix + clock;
            else
                timerLabel.text = clock;
        }

        value605 = Mathf.Clamp(Mathf.Round(z / maxSpeed * 10), 0, 10);
        if (value605 != lastGaugeValue)
        {
            lastGaugeValue = value605;
            speedGauge.spriteName = GameLiterals.gaugeSpritePrefix + value605.ToString(CultureInfo.InvariantCulture);
        }

        if (flag626 && !scoreShown && flag593)
        {
            scoreLabel.text = GameGlobals.flag42 ? "" : BuildText(TrickScorer.value1075);
            scoreTextLabel.text = TrickScorer.word1121;
        }

        if (flag625 && !flag626 && flag593)
        {
            if (z > 5 && word566.emissionRate == 0)
                word566.emissionRate = kSpeedEmission;
            else if (z < 4 && word566.emissionRate != 0)
                word566.emissionRate = 0;
        }

        if (Time.time > nextRespawnSample && !flag712 && !respawnPending)
        {
            respawnPoint = respawnSample;
            if (flag625)
            {
                nextRespawnSample = Time.time + 2;
                respawnSample = bodyTransform.position + new Vector3(0, 1, 0);
                value708 = TrickScorer.value1077;
            }
            else
                nextRespawnSample = Time.time + 0.5f;
        }
        if (flag712 && !respawnPending)
        {
            respawnPending = true;
            StartCoroutine(ResetBodyRoutine());
        }
    }

    // Slot 27 (second half of the tick): steering values from tilt or touch, the motion flags,
    // the body-space velocity, thrust and drag, the wheel angle and the ramp effect.
    public virtual void UpdateSteeringAndForces()
    {
        if (!flag589 || !flag627 || flag632 || GameGlobals.paused)
            return;
        tiltSteer = -Input.acceleration.y * GameGlobals.tiltCalibration;
        if (flag593)
        {
            if (GameGlobals.controlSettingFlag)
            {
                steerMagnitudeX = Mathf.Abs(tiltSteer);
                tiltSteer = steerMagnitudeX < tiltDeadZone ? 0 : Mathf.Sign(tiltSteer) * (steerMagnitudeX - tiltDeadZone) / (1 - tiltDeadZone);
                steerOutX = Mathf.Clamp(tiltSteer, -1, 1);
            }
            else
            {
                if (flag625)
                {
                    steerX = touchSteerY * GameGlobals.tiltCalibration * 0.8f;
                    steerY = touchSteerX * GameGlobals.tiltCalibration * 0.8f;
                }
                else
                {
                    steerX = tiltSteer;
                    steerY = 0;
                }
                steerMagnitudeX = Mathf.Abs(steerX);
                steerMagnitudeY = Mathf.Abs(steerY);
                steerX = steerMagnitudeX < touchDeadZoneX ? 0 : Mathf.Sign(steerX) * (steerMagnitudeX - touchDeadZoneX) / (1 - touchDeadZoneX);
                steerOutX = Mathf.Clamp(steerX, -1, 1);
                steerY = steerMagnitudeY < touchDeadZoneY ? 0 : Mathf.Sign(steerY) * (steerMagnitudeY - touchDeadZoneY) / (1 - touchDeadZoneY);
                steerOutY = Mathf.Clamp(steerY, -1, 1);
                HudController.flag828 = HudController.flag830 && steerOutY > 0;
                HudController.flag829 = HudController.flag830 && steerOutY < 0;
            }
        }
        if (!flag633 && flag593 && !GameGlobals.runEnded)
            UpdateMotionFlags();
        localVelocity = bodyTransform.InverseTransformDirection(body.velocity);
        value620 = Mathf.Abs(body.velocity.magnitude);
        ApplyThrustForces();
        ApplyDragForce();
        value684 = localVelocity.z / 0.8f * Time.deltaTime * 57.2957802f;
        if (flag633 && !GameGlobals.highDetailDevice && !GameGlobals.reservedFlag && rampEffect.edgeBlur < 3 && rampEffect.enabled)
        {
            rampEffect.edgeBlur += 0.05f;
            rampEffect.vignetteAmount += 0.1f;
        }
    }

    // Slot 28 (first half of the tick): ground contact with the launch and landing moments, the
    // angles, the view offset and the run clock.
    public virtual void UpdateLevelFlags()
    {
        if (GameGlobals.paused)
            return;
        if (!flag682 && !flag683 && !flag632)
        {
            flag625 = false;
            if (!flag626 && !flag637 && !flag633)
                Launched();
        }
        else if (!flag625 && !flag632)
        {
            if (flag626 && !flag629 && !flag631 && !flag633)
            {
                flag631 = true;
                flag629 = true;
                TrickScorer.flag1074 = false;
                StartCoroutine(LevelSequenceRoutine());
            }
            flag625 = true;
        }
        WrapBodyAngles();
        offsetCurrent = Vector3.Lerp(offsetCurrent, offsetTarget, Time.deltaTime);
        if (GameGlobals.runInProgress && !GameGlobals.flag37 && !GameGlobals.choiceFlagE)
            TickRunClock();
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

    void SetTiltHintX(float x)
    {
        Transform hint = GameObject.Find(GameLiterals.tiltHintObjectName).transform;
        Vector3 position = hint.localPosition;
        position.x = x;
        hint.localPosition = position;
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

    static readonly string[] kStageRewardKeys = {
        GameLiterals.savedValue108Key, GameLiterals.savedValue109Key, GameLiterals.savedValue110Key, GameLiterals.savedValue111Key,
    };

    // The labels' set: the first for the first language, the second for the other, none else.
    static string[] LabelTexts()
    {
        if (GameGlobals.languageName == GameLiterals.defaultLanguageName)
            return GameLiterals.levelTextsFirst;
        if (GameGlobals.languageName == GameLiterals.alternativeLanguageName)
            return GameLiterals.levelTextsSecond;
        return null;
    }

    // The result messages' set: the second only for the other language.
    static string[] ResultTexts()
    {
        return GameGlobals.languageName == GameLiterals.alternativeLanguageName ? GameLiterals.levelTextsSecond : GameLiterals.levelTextsFirst;
    }

    bool RunSucceeded(float points)
    {
        if (GameGlobals.choiceFlagA)
            return !ObjectLinker.flag239;
        if (GameGlobals.choiceFlagB)
            return true;
        if (GameGlobals.choiceFlagD)
            return points >= targetPoints;
        return false;
    }

    // The first stage, in order, whose three levels are all completed and that is above the
    // stage reached.
    void UnlockStage(string[] texts)
    {
        float reached = PlayerPrefs.GetFloat(GameLiterals.stageKey);
        for (int stage = 1; stage <= 4; stage++)
        {
            bool complete = true;
            for (int i = 0; i < 3; i++)
                complete &= PlayerPrefs.GetFloat(GameLiterals.stageLevelKeys[(stage - 1) * 3 + i]) == 2;
            if (!complete || reached >= stage)
                continue;
            PlayerPrefs.SetFloat(GameLiterals.stageKey, stage);
            if (stage == 1)
                GameGlobals.savedValue108 = 2;
            else if (stage == 2)
                GameGlobals.savedValue109 = 2;
            else if (stage == 3)
                GameGlobals.savedValue110 = 2;
            else
                GameGlobals.savedValue111 = 2;
            PlayerPrefs.SetFloat(kStageRewardKeys[stage - 1], 2);
            resultValueText += texts[kStageText1 + stage - 1];
            if (stage == 4)
                ReportAchievement(GameLiterals.lastStageAchievement);
            return;
        }
    }

    static void UploadHigher(string key)
    {
        float cloud = CloudKeyValueStore.DoubleForKey(key);
        float local = PlayerPrefs.GetFloat(key);
        if (cloud < local)
            CloudKeyValueStore.SetDouble(key, local);
    }

    // The crash test, in its order; a landing while a respawn is pending is always clean.
    bool IsCrash()
    {
        if (!flag593 || respawnPending)
            return false;
        return flag634 || TrickPad.flag1028 || flag635 || (CharacterAnimator.flag497 && !CharacterAnimator.flag500) ||
               (CharacterAnimator.flag502 && !CharacterAnimator.flag505) ||
               (TrickPad.flag1029 && (CharacterAnimator.flag484 || CharacterAnimator.flag490));
    }

    // The landing's shared clearing: direction flags, gesture classes, the animator's trick
    // flags, the event flags, the spin rate and the stick value.
    void ClearLandingFlags()
    {
        ClearDirectionFlags();
        flag657 = flag658 = flag659 = false;
        CharacterAnimator.flag497 = CharacterAnimator.flag498 = CharacterAnimator.flag499 = CharacterAnimator.flag500 = false;
        CharacterAnimator.flag501 = CharacterAnimator.flag502 = CharacterAnimator.flag503 = CharacterAnimator.flag504 = false;
        CharacterAnimator.flag505 = CharacterAnimator.flag506 = CharacterAnimator.flag490 = CharacterAnimator.flag491 = false;
        TrickPad.flag1028 = TrickPad.flag1023 = false;
        RotationDynamics.vector780 = Vector3.zero;
        value661 = 0;
    }

    void AddPendingPoints()
    {
        if (pendingPoints)
        {
            TrickScorer.value1077 += TrickScorer.value1076;
            pointsLabel.text = BuildText(TrickScorer.value1077);
        }
        pendingPoints = false;
        TrickScorer.value1076 = 0;
    }

    // One step of the scale tween, short enough to land the panel at its own size.
    void ScorePanelBackToSize() { TweenEngine.ScaleUpdate(scorePanel, TweenEngine.BuildArgs("x", 1f, "y", 1f, "duration", 0.01f)); }

    void ClearScoreLabels()
    {
        scoreLabel.text = "";
        scoreTextLabel.text = "";
    }

    void StartEndOfRunIfOver()
    {
        if (!GameGlobals.runEnded)
            return;
        if (GameGlobals.levelIntroFlag)
            StartCoroutine(EndLevelRoutine());
        else
            StartCoroutine(ResultRoutine());
    }

    void PlayResultClip(string clip)
    {
        characterAnimator.PlayStateClip7(clip, (WrapMode)2, 0.2f);
        GameGlobals.levelResultValue = clip;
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

    static void ZeroLocalYAngle(GameObject target)
    {
        if (target == null)
            return;
        Vector3 angles = target.transform.localEulerAngles;
        angles.y = 0;
        target.transform.localEulerAngles = angles;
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

    // The first tick off the ground: the launch moment.
    void Launched()
    {
        flag626 = true;
        flag637 = true;
        flag631 = false;
        value702 = 0;
        characterAnimator.PlayStateClip7(GameLiterals.airborneState, (WrapMode)2, 0.2f);
        if (flag593)
            motionFilter.StartTrickPhase();
        hideOnLaunch.SetActiveRecursively(false);
        if (GameGlobals.optionOn4 && flag593 && !GameGlobals.flag41)
            showOnLaunch.SetActiveRecursively(true);
        HudController.flag848 = true;
        word566.emissionRate = 0;
        audioController.SelectTrackForState(SignalArgB.Event4);
    }

    // Counting up adds at most one second and one minute per tick; a countdown that reaches a
    // hundredth ends the run and tells the heads-up display.
    void TickRunClock()
    {
        if (flag638)
        {
            value597 += Time.deltaTime * 100;
            if (value597 > (1 + value596) * 100)
                value596 += 1;
            if (value596 > (1 + value595) * 60)
                value595 += 1;
            return;
        }
        if (!flag639)
            return;
        if (value597 > 1)
        {
            value597 -= Time.deltaTime * 100;
            if (value597 < value596 * 100 && value596 > 0)
                value596 -= 1;
            if (value596 < value595 * 60 && value595 > 0)
                value595 -= 1;
            return;
        }
        value597 = 0;
        GameGlobals.runInProgress = false;
        GameGlobals.runEnded = true;
        GameGlobals.levelIntroFlag = true;
        StartCoroutine(EndLevelRoutine());
        HudController timeOutHud = (HudController)Found(GameLiterals.levelHudObjectName, typeof(HudController));
        if (timeOutHud != null)
            timeOutHud.SendMessage(GameLiterals.timeOutMessage, null, SendMessageOptions.DontRequireReceiver);
    }

    // Idle after four seconds of standing still; left as soon as the body moves on.
    void UpdateStandstill(float z)
    {
        if (z > -0.1f && z < 0.1f && !flag640 && !HudController.flag828 && CharacterAnimator.flag473 && flag593 && !GameGlobals.runEnded)
        {
            if (!idleTimerArmed)
            {
                idleTimerArmed = true;
                idleDeadline = Time.time + 4;
            }
            else if (Time.time > idleDeadline)
            {
                flag640 = true;
                idleTimerArmed = false;
                idleDeadline = 0;
                characterAnimator.SetStateClip2(GameLiterals.idleState, 0);
                characterAnimator.PlayStateClip7(GameLiterals.idleState, (WrapMode)8, 0.3f);
            }
            return;
        }
        if (flag640 && ((HudController.flag828 && z > 0.4f) || (!HudController.flag828 && z > 0.2f)))
        {
            characterAnimator.SetStateClip2(GameLiterals.idleState, 1);
            characterAnimator.PlayStateClip5(GameLiterals.idleState, (WrapMode)1, -2);
            flag640 = false;
        }
        idleTimerArmed = false;
        idleDeadline = 0;
    }

    // The direction gestures of the stick in the air: the first match of the table wins; a
    // direction already set is skipped.
    void MatchDirection(int scheme, float a, float b)
    {
        bool one = scheme == 1;
        if (TryDirection(one, one ? flag665 : flag674, one ? b > 0.5f && a > -0.2f && a < 0.2f : b >= 0.2f && a > -0.2f && a < 0.2f, 0, -90, 'V'))
            return;
        if (TryDirection(one, one ? flag666 : flag675, one ? b < -0.5f && a > -0.2f && a < 0.2f : b <= -0.2f && a > -0.2f && a < 0.2f, 1, 90, 'V'))
            return;
        if (TryDirection(one, one ? flag667 : flag676, one ? a > 0.5f && b > -0.2f && b < 0.2f : a >= 0.2f && b > -0.2f && b < 0.2f, 2, 0, 'H'))
            return;
        if (TryDirection(one, one ? flag668 : flag677, one ? a < -0.5f && b > -0.2f && b < 0.2f : a <= -0.2f && b > -0.2f && b < 0.2f, 3, 180, 'H'))
            return;
        if (TryDirection(one, one ? flag669 : flag678, one ? a > 0.4f && b < -0.4f : a > 0.3f && b < -0.3f, 4, 45, 'D'))
            return;
        if (TryDirection(one, one ? flag670 : flag679, one ? a > 0.4f && b > 0.4f : a > 0.3f && b > 0.3f, 5, -45, 'D'))
            return;
        if (TryDirection(one, one ? flag671 : flag680, one ? a < -0.4f && b < -0.4f : a < -0.3f && b < -0.3f, 6, 135, 'D'))
            return;
        TryDirection(one, one ? flag672 : flag681, one ? a < -0.4f && b > 0.4f : a < -0.3f && b > 0.3f, 7, -135, 'D');
    }

    bool TryDirection(bool schemeOne, bool alreadySet, bool matches, int row, float angle, char kind)
    {
        if (alreadySet || !matches)
            return false;
        if (schemeOne)
        {
            SetDirectionFlag(row, true, true);
            flag663 = true;
            flag664 = false;
        }
        else
        {
            for (int other = 0; other < 8; other++)
                SetDirectionFlag(other, false, other == row);
            flag673 = true;
        }
        if (GameGlobals.optionOn2)
            hud.ShowHudWarning(angle, true);
        flag657 = kind == 'H';
        flag658 = kind == 'V';
        flag659 = kind == 'D';
        return true;
    }

    static void SetDirectionFlag(int row, bool schemeOne, bool value)
    {
        switch (row)
        {
            case 0: if (schemeOne) flag665 = value; else flag674 = value; break;
            case 1: if (schemeOne) flag666 = value; else flag675 = value; break;
            case 2: if (schemeOne) flag667 = value; else flag676 = value; break;
            case 3: if (schemeOne) flag668 = value; else flag677 = value; break;
            case 4: if (schemeOne) flag669 = value; else flag678 = value; break;
            case 5: if (schemeOne) flag670 = value; else flag679 = value; break;
            case 6: if (schemeOne) flag671 = value; else flag680 = value; break;
            default: if (schemeOne) flag672 = value; else flag681 = value; break;
        }
    }

    void Push(Vector3 direction, float factor) { body.AddRelativeForce(direction * factor * Time.deltaTime * body.mass); }

    // Damps the roll towards the target, writes it back, and publishes no roll.
    float DampRollTowards(float roll, float target)
    {
        Vector3 e = bodyTransform.localEulerAngles;
        e.z = Mathf.DampTowards(roll, target, ref rollDampVelocity, rollDampTime, rollDampMaxSpeed);
        bodyTransform.localEulerAngles = e;
        return 0;
    }

    void SetLocalAngleX(float x)
    {
        Vector3 e = bodyTransform.localEulerAngles;
        e.x = x;
        bodyTransform.localEulerAngles = e;
    }

    static string ClockNumber(float value) { return value.ToString(GameLiterals.clockNumberFormat, CultureInfo.InvariantCulture); }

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
