// Drives the rider's animation during a level. Driving, coasting, rest and airborne are not
// stored as one state: each frame derives them from the level's ground, acceleration and
// sequence flags and from the wrap modes of the drive cycle, drive pose and rest pose (loop
// means active, once or clamp forever inactive). Spins and flips are started by the trick pad
// through the class-wide fields and run here to completion on two pivot objects. Outside a
// level (no body object in the scene) only a menu loop plays.
//
// Every state access goes through the animation component by name, as the states are shared by
// name with the level manager, the trick pad and the opponents.
using System.Collections;
using System.Globalization;
using VeltaEngine;

public class CharacterAnimator : MonoBehaviour
{
    public LevelManager levelManager;
    public AudioController audioController;
    public GameObject companionObject;
    public float driveSpeed;
    public bool menuMode;
    public bool idlePlaying;
    public bool sequencePlaying;
    public float swayDirection = 1;
    public float leanDampVelocity;
    public float leanRange;

    // Pivot B (spin B, flips, leans) and pivot A (spin A).
    public static GameObject word467;
    public static GameObject word469;
    public static float value470;
    public static float value472;
    public static bool flag473;
    public static bool flag475;
    public static bool flag478;
    public static float value479;
    // Spin A: wind-up, active, may finish; angle, turns, direction, speed.
    public static bool flag483;
    public static bool flag484;
    public static bool flag485;
    public static float value486;
    public static float value487;
    public static float value488;
    public static float value489;
    // Spin B: active, finishing; angle, turns, direction, speed.
    public static bool flag490;
    public static bool flag491;
    public static float value492;
    public static float value493;
    public static float value494;
    public static float value495;
    // Flips: the shared angle, then flip A's and flip B's active, forward phase, forward start
    // requested, backward phase, backward start requested.
    public static float value496;
    public static bool flag497;
    public static bool flag498;
    public static bool flag499;
    public static bool flag500;
    public static bool flag501;
    public static bool flag502;
    public static bool flag503;
    public static bool flag504;
    public static bool flag505;
    public static bool flag506;

    const float kLeanRangeIdle = 42;
    const float kLeanRangeDriving = 35;
    const float kCycleRestart = 0.9f;
    const float kSwayLimit = 4;
    const float kSwayStep = 0.15f;
    const int kEventStateCount = 22;

    // Slot 1.
    public virtual void Unused1() {}

    // Slot 2: the menu pose.
    public virtual void PlayWithParticles()
    {
        animation[GameLiterals.menuLoopState].wrapMode = WrapMode.Loop;
        animation.Play(GameLiterals.menuLoopState);
        GameObject.Find(GameLiterals.menuParticleObjectA).GetComponent<ParticleSystem>().emissionRate = 0;
        GameObject.Find(GameLiterals.menuParticleObjectB).GetComponent<ParticleSystem>().emissionRate = 0;
    }

    // Slot 3.
    public virtual IEnumerator StopAndCrossFadeRoutine()
    {
        animation.Stop();
        SetStateClip3();
        yield return new WaitForSeconds(0.05f);
        animation[GameLiterals.drivePoseState].wrapMode = WrapMode.Once;
        idlePlaying = false;
        sequencePlaying = false;
    }

    // Slot 4.
    public virtual void PlayStateClip14()
    {
        foreach (string name in new[] { GameLiterals.settleStateA, GameLiterals.settleStateB })
        {
            AnimationState state = animation[name];
            state.wrapMode = WrapMode.Once;
            state.normalizedTime = 0.9f;
        }
    }

    // Slot 5: the airborne pose, when the body is still in the air half a second after leaving
    // the ground and nothing else took over meanwhile.
    public virtual IEnumerator AnimationStateRoutine()
    {
        yield return new WaitForSeconds(0.5f);
        if (LevelManager.flag625 || LevelManager.flag633 || flag478 || LevelManager.flag636 || TrickPad.flag1028 || flag490 ||
            flag484 || flag483 || TrickPad.flag1029 || flag497 || flag502 || TrickPad.flag1023)
            yield break;
        flag478 = true;
        PlayStateClip8(GameLiterals.airborneState, WrapMode.Loop, 0.01f);
    }

    // Slot 6.
    public virtual void SetStateClip4(string state, float speed)
    {
        animation[state].speed = speed;
        LogPlay(state, GameLiterals.logCodeSet4, null, null);
    }

    // Slot 7.
    public virtual void SetStateClip3()
    {
        animation.CrossFade(GameLiterals.baseLoopState, 0.2f, PlayMode.StopAll);
        LogPlay(GameLiterals.baseLoopState, GameLiterals.logCodeSet3, null, null);
    }

    // Slot 8.
    public virtual void PlayStateClip13(string state, WrapMode wrap, float normalizedTime) { SetWrapAndTime(state, wrap, normalizedTime); }

    // Slot 9.
    public virtual void PlayStateClip12(string state, WrapMode wrap, float normalizedTime)
    {
        SetWrapAndTime(state, wrap, normalizedTime);
        LogPlay(state, GameLiterals.logCodePlay12, WrapText(wrap), FloatText(normalizedTime));
    }

    // Slot 10.
    public virtual void SetStateClip2(string state, float normalizedTime)
    {
        animation[state].normalizedTime = normalizedTime;
        LogPlay(state, GameLiterals.logCodeSet2, null, FloatText(normalizedTime));
    }

    // Slot 11.
    public virtual void PlayStateClip11(string state, WrapMode wrap)
    {
        animation[state].wrapMode = wrap;
        if (animation.IsPlaying(state))
        {
            animation.Stop(state);
            animation[state].normalizedTime = 0;
        }
        LogPlay(state, GameLiterals.logCodePlay11, WrapText(wrap), null);
    }

    // Slot 12.
    public virtual void SetStateClip1(string state, WrapMode wrap, float fade)
    {
        animation[state].wrapMode = wrap;
        animation.CrossFadeQueued(state, fade, QueueMode.CompleteOthers);
        LogPlay(state, GameLiterals.logCodeSet1, WrapText(wrap), FloatText(fade));
    }

    // Slot 13.
    public virtual void PlayStateClip10(string state, WrapMode wrap, float fade)
    {
        CrossFadeForward(state, wrap, fade, PlayMode.StopSameLayer);
        LogPlay(state, GameLiterals.logCodePlay10, WrapText(wrap), FloatText(fade));
    }

    // Slot 14.
    public virtual void PlayStateClip9(string state, WrapMode wrap, float fade)
    {
        CrossFadeForward(state, wrap, fade, PlayMode.StopAll);
        LogPlay(state, GameLiterals.logCodePlay9, WrapText(wrap), FloatText(fade));
    }

    // Slot 15.
    public virtual void PlayStateClip8(string state, WrapMode wrap, float fade) { CrossFadeForward(state, wrap, fade, PlayMode.StopSameLayer); }

    // Slot 16.
    public virtual void PlayStateClip7(string state, WrapMode wrap, float fade)
    {
        CrossFadeForward(state, wrap, fade, PlayMode.StopSameLayer);
        LogPlay(state, GameLiterals.logCodePlay7, WrapText(wrap), FloatText(fade));
    }

    // Slot 17: backwards from the end; the wrap mode is only recorded.
    public virtual void PlayStateClip6(string state, WrapMode wrap, float fade)
    {
        AnimationState animState = animation[state];
        if (animState.normalizedTime == 0)
            animState.normalizedTime = 1;
        animState.speed = -1;
        animation.CrossFade(state, fade);
        LogPlay(state, GameLiterals.logCodePlay6, WrapText(wrap), FloatText(fade));
    }

    // Slot 18.
    public virtual void PlayStateClip5(string state, WrapMode wrap, float speed)
    {
        AnimationState animState = animation[state];
        if (animState.normalizedTime == 0)
            animState.normalizedTime = 1;
        animState.speed = speed;
        animState.wrapMode = wrap;
        animation.Play(state);
        LogPlay(state, GameLiterals.logCodePlay5, WrapText(wrap), FloatText(speed));
    }

    // Slot 19.
    public virtual void PlayStateClip4(string state, WrapMode wrap, float speed)
    {
        AnimationState animState = animation[state];
        animState.wrapMode = wrap;
        if (speed > 0)
            animState.speed = speed;
        animation.PlayQueued(state, QueueMode.CompleteOthers);
        LogPlay(state, GameLiterals.logCodePlay4, WrapText(wrap), FloatText(speed));
    }

    // Slot 20: on the companion's animation.
    public virtual void PlayStateClip3(string state, WrapMode wrap, float speed) { PlayOn(companionObject.animation, state, wrap, speed); }

    // Slot 21.
    public virtual void PlayStateClip2(string state, WrapMode wrap, float speed) { PlayOn(animation, state, wrap, speed); }

    // Slot 22.
    public virtual void PlayStateClip1(string state, WrapMode wrap, float speed)
    {
        PlayOn(animation, state, wrap, speed);
        LogPlay(state, GameLiterals.logCodePlay1, WrapText(wrap), FloatText(speed));
    }

    // Slot 23: the per-frame update, its phases in the order the level relies on.
    public virtual void UpdateCharacterAnimation()
    {
        if (menuMode)
            return;
        if (!GameGlobals.paused)
            value470 = Mathf.DampTowards(value470, LevelManager.value703, ref leanDampVelocity, 10 * Time.deltaTime);
        // The pedalling follows the tick's wheel turn: over a fixed tick it measures the ground
        // speed, the same at every frame rate.
        driveSpeed = Mathf.Clamp(LevelManager.value684 * 0.2f, 0, 4);
        UpdateGroundPoses();
        idlePlaying = animation.IsPlaying(GameLiterals.idleState);
        sequencePlaying = animation.IsPlaying(GameLiterals.sequenceStateA) || animation.IsPlaying(GameLiterals.sequenceStateB);
        flag478 = animation.IsPlaying(GameLiterals.airborneState);
        bool driving = DriveCondition();
        if (driving)
            UpdateDriving();
        else
            UpdateNotDriving();
        SynchroniseCycles();
        UpdateSway(AcceleratingDrive());
        UpdateSpinA();
        UpdateSpinB();
        UpdateFlips();
        UpdateAirbornePose();
        UpdateLeans();
        UpdateRestPose();
        WatchEventState();
    }

    // Slot 24: the start callback's configuration, or the menu pose outside a level.
    public virtual void SetupAnimator()
    {
        GameObject levelObject = GameObject.Find(GameLiterals.levelObjectName);
        if (levelObject == null)
        {
            menuMode = true;
            PlayWithParticles();
            return;
        }
        menuMode = false;
        audioController = GameObject.Find(GameLiterals.audioObjectName).GetComponent<AudioController>();
        levelManager = levelObject.GetComponent<LevelManager>();
        word467 = GameObject.Find(GameLiterals.pivotBObjectName);
        companionObject = GameObject.Find(GameLiterals.companionObjectName);
        word469 = GameObject.Find(GameLiterals.pivotAObjectName);
        leanRange = kLeanRangeIdle;
        flag473 = true;
        idlePlaying = false;
        flag475 = false;
        ConfigureStates();
        animation.Play(GameLiterals.baseLoopState);
    }

    // Slot 25: named before other scripts look the object up.
    public virtual void NameObject() { gameObject.name = GameLiterals.animatorObjectName; }

    void Awake() { NameObject(); }

    void Start() { SetupAnimator(); }

    void Update() { UpdateCharacterAnimation(); }

    static readonly string[] kLayer60States = {
        GameLiterals.drivePoseState, GameLiterals.restPoseState, GameLiterals.airborneState, GameLiterals.sequenceStateA,
        GameLiterals.sequenceStateB, GameLiterals.sequenceStateC, GameLiterals.flipStateA, GameLiterals.flipStateB,
        GameLiterals.extraStateB, GameLiterals.extraStateC, GameLiterals.resultStateA, GameLiterals.resultStateB,
        GameLiterals.resultStateC,
    };
    static readonly string[] kOnceStates = {
        GameLiterals.driveCycleState, GameLiterals.idleState, GameLiterals.airborneState, GameLiterals.extraStateA,
        GameLiterals.flipStateA, GameLiterals.flipStateB, GameLiterals.extraStateB, GameLiterals.extraStateC,
    };

    // Layers, then blend modes, then the event states the animation has, then wrap modes.
    void ConfigureStates()
    {
        animation[GameLiterals.baseLoopState].layer = 10;
        animation[GameLiterals.driveCycleState].layer = 20;
        animation[GameLiterals.leanLeftState].layer = 40;
        animation[GameLiterals.leanRightState].layer = 40;
        foreach (string name in kLayer60States)
            animation[name].layer = 60;
        animation[GameLiterals.idleState].layer = 70;
        animation[GameLiterals.extraStateA].layer = 70;

        animation[GameLiterals.baseLoopState].blendMode = AnimationBlendMode.Blend;
        animation[GameLiterals.driveCycleState].blendMode = AnimationBlendMode.Additive;
        animation[GameLiterals.leanLeftState].blendMode = AnimationBlendMode.Additive;
        animation[GameLiterals.leanRightState].blendMode = AnimationBlendMode.Additive;
        foreach (string name in kLayer60States)
            animation[name].blendMode = AnimationBlendMode.Blend;
        animation[GameLiterals.idleState].blendMode = AnimationBlendMode.Blend;
        animation[GameLiterals.extraStateA].blendMode = AnimationBlendMode.Blend;

        for (int i = 1; i <= kEventStateCount; i++)
        {
            AnimationState eventState = animation[EventStateName(i)];
            if (eventState == null)
                continue;
            eventState.layer = 60;
            eventState.blendMode = AnimationBlendMode.Blend;
        }

        animation[GameLiterals.baseLoopState].wrapMode = WrapMode.Loop;
        animation[GameLiterals.restPoseState].wrapMode = WrapMode.Loop;
        foreach (string name in kOnceStates)
            animation[name].wrapMode = WrapMode.Once;
        companionObject.animation[GameLiterals.companionCycleState].wrapMode = WrapMode.Once;
    }

    public static string EventStateName(int number) { return GameLiterals.eventStatePrefix + number.ToString("00", CultureInfo.InvariantCulture); }

    // Step 4: back on the ground the airborne pose winds down and the base loop returns; in the
    // air the ground poses are put out of play.
    void UpdateGroundPoses()
    {
        if (LevelManager.flag625 && !LevelManager.flag629)
        {
            if (flag478 && StateLoops(GameLiterals.airborneState) && !sequencePlaying)
                PlayStateClip13(GameLiterals.airborneState, WrapMode.Once, 0.9f);
            if (!animation.IsPlaying(GameLiterals.baseLoopState))
                PlayStateClip8(GameLiterals.baseLoopState, WrapMode.Loop, 0.5f);
            return;
        }
        if (LevelManager.flag625)
            return;
        AnimationState rest = animation[GameLiterals.restPoseState];
        if (rest.wrapMode != WrapMode.Once)
        {
            rest.wrapMode = WrapMode.Once;
            rest.normalizedTime = 0.98f;
        }
        AnimationState pose = animation[GameLiterals.drivePoseState];
        if (pose.wrapMode != WrapMode.ClampForever)
        {
            pose.wrapMode = WrapMode.ClampForever;
            leanRange = kLeanRangeIdle;
            flag473 = true;
            if (!GameGlobals.paused)
                flag475 = false;
        }
        SetOnceUnlessOnce(animation[GameLiterals.driveCycleState]);
        SetOnceUnlessOnce(companionObject.animation[GameLiterals.companionCycleState]);
    }

    // On the ground, the run going on, no landing, no standstill, no idle or sequence pose.
    bool GroundFree()
    {
        return LevelManager.flag625 && !GameGlobals.runEnded && !LevelManager.flag629 && !LevelManager.flag640 && !idlePlaying &&
               !sequencePlaying;
    }

    bool AcceleratingDrive() { return GroundFree() && HudController.flag828; }

    bool PausedDrive() { return GameGlobals.paused && flag475 && PauseController.flag917; }

    bool DriveCondition() { return AcceleratingDrive() || PausedDrive(); }

    void UpdateDriving()
    {
        AnimationState cycle = animation[GameLiterals.driveCycleState];
        if (cycle.wrapMode == WrapMode.Once)
        {
            cycle.wrapMode = WrapMode.Loop;
            flag473 = false;
            if (!GameGlobals.paused)
                flag475 = true;
            leanRange = kLeanRangeDriving;
            if (!animation.IsPlaying(GameLiterals.driveCycleState))
                StartDriving();
        }
        else if (cycle.wrapMode == WrapMode.Loop && !animation.IsPlaying(GameLiterals.driveCycleState))
        {
            if (!GameGlobals.paused)
            {
                flag475 = true;
                StartDriving();
            }
        }
        if (cycle.normalizedTime > kCycleRestart)
            cycle.normalizedTime = 0;
        value472 = driveSpeed;
        cycle.speed = value472;
        companionObject.animation[GameLiterals.companionCycleState].speed = value472;
        animation[GameLiterals.drivePoseState].speed = value472;
    }

    void StartDriving()
    {
        PlayStateClip2(GameLiterals.driveCycleState, WrapMode.Loop, 0.3f);
        PlayStateClip3(GameLiterals.companionCycleState, WrapMode.Loop, 0.3f);
        animation[GameLiterals.restPoseState].wrapMode = WrapMode.Once;
        PlayStateClip7(GameLiterals.drivePoseState, WrapMode.Loop, 0.5f);
        audioController.SelectTrackForState((SignalArgB)0);
    }

    void UpdateNotDriving()
    {
        AnimationState cycle = animation[GameLiterals.driveCycleState];
        if (cycle.normalizedTime > kCycleRestart && cycle.wrapMode == WrapMode.Loop)
        {
            StopDriving();
            bool loopB = !AudioController.flag62 && !LevelManager.flag633 && LevelManager.flag625 &&
                         (!GameGlobals.runEnded || GameGlobals.flag77) && LevelManager.value605 > 2;
            audioController.SelectTrackForState((SignalArgB)(loopB ? 5 : 9));
        }
        else if (GroundFree() && !HudController.flag828)
        {
            if (!AudioController.flag62 && !LevelManager.flag633 && LevelManager.value605 > 2)
                audioController.SelectTrackForState((SignalArgB)5);
            else if (AudioController.flag62 && LevelManager.value605 < 3)
                audioController.SelectTrackForState((SignalArgB)6);
        }
    }

    void StopDriving()
    {
        animation[GameLiterals.driveCycleState].wrapMode = WrapMode.Once;
        companionObject.animation[GameLiterals.companionCycleState].wrapMode = WrapMode.Once;
        animation[GameLiterals.drivePoseState].wrapMode = WrapMode.ClampForever;
        flag473 = true;
        if (!GameGlobals.paused)
            flag475 = false;
        leanRange = kLeanRangeIdle;
    }

    // Step 7: the companion and the drive pose follow the drive cycle's time.
    void SynchroniseCycles()
    {
        if (!GroundFree() && !PausedDrive())
            return;
        float time = animation[GameLiterals.driveCycleState].normalizedTime;
        companionObject.animation[GameLiterals.companionCycleState].normalizedTime = time;
        animation[GameLiterals.drivePoseState].normalizedTime = time;
    }

    void UpdateSway(bool accelerating)
    {
        if (accelerating)
        {
            value479 += value472 * kSwayStep * swayDirection;
            if (value479 > kSwayLimit)
                swayDirection = -1;
            else if (value479 < -kSwayLimit)
                swayDirection = 1;
            return;
        }
        if (value479 < -kSwayStep)
            value479 += kSwayStep;
        else if (value479 > kSwayStep)
            value479 -= kSwayStep;
        else
            value479 = 0;
    }

    static bool SpinsAllowed() { return !LevelManager.flag625 && !LevelManager.flag633 && !LevelManager.flag629; }

    void UpdateSpinA()
    {
        Transform pivot = word469.transform;
        if ((flag483 || flag484) && SpinsAllowed())
        {
            float a = value486 * value488, b = 360 * (value487 - 1);
            if (flag483 && flag484)
            {
                SpinAStep();
                if (360 * value487 < value486 * value488)
                    value487 += 1;
            }
            else if (flag484)
            {
                if (a < 315 + b)
                    SpinAStep();
                else if (a < 335 + b)
                {
                    value486 += 250 * Time.deltaTime * value488;
                    if (!LevelManager.flag625 && !string.IsNullOrEmpty(TrickPad.word1035))
                        EndEventAnimation();
                }
                else if (a < 360 + b)
                    value486 += 75 * Time.deltaTime * value488;
                else if (flag485 && flag484)
                {
                    value486 = 0;
                    value487 = 0;
                    value489 = 50;
                    flag484 = false;
                    flag485 = false;
                    if (!LevelManager.flag625 && (TrickPad.word1035 == GameLiterals.eventState10 || TrickPad.word1035 == GameLiterals.eventState09))
                    {
                        TrickPad.flag1028 = false;
                        EndEventAnimation();
                    }
                }
            }
            Vector3 angles = pivot.localEulerAngles;
            pivot.localEulerAngles = new Vector3(angles.x, value486, angles.z);
            return;
        }
        if (pivot.localEulerAngles.y != 0 && !LevelManager.flag629)
        {
            value486 = 0;
            value487 = 0;
            flag484 = false;
            SetLocalY(pivot, 0);
            flag485 = false;
        }
    }

    void SpinAStep()
    {
        if (value489 < 650)
            value489 += 50;
        value486 += value489 * Time.deltaTime * value488;
    }

    void UpdateSpinB()
    {
        if (!flag490 || !SpinsAllowed())
            return;
        float a = value492 * value494, b = 360 * (value493 - 1);
        if (!flag491)
        {
            SpinBStep();
            if (360 * value493 < value492 * value494)
                value493 += 1;
        }
        else if (a < 210 + b)
            SpinBStep();
        else if (a < 330 + b)
        {
            value492 += 400 * Time.deltaTime * value494;
            if (!LevelManager.flag625 && !string.IsNullOrEmpty(TrickPad.word1035))
                EndEventAnimation();
        }
        else if (a < 360 + b)
            value492 += 125 * Time.deltaTime * value494;
        else
        {
            value492 = 0;
            value493 = 0;
            value495 = 100;
            flag490 = false;
            flag491 = false;
            if (!LevelManager.flag625 && (TrickPad.word1035 == GameLiterals.eventState11 || TrickPad.word1035 == GameLiterals.eventState12))
            {
                TrickPad.flag1028 = false;
                EndEventAnimation();
            }
        }
        SetLocalY(word467.transform, value492);
    }

    void SpinBStep()
    {
        if (value495 < 800)
            value495 += 100;
        value492 += value495 * Time.deltaTime * value494;
    }

    void UpdateFlips()
    {
        if (!SpinsAllowed())
            return;
        if (flag497)
        {
            RunFlip(GameLiterals.flipStateA, ref flag497, ref flag498, ref flag499, ref flag500, ref flag501);
            SetLocalY(word467.transform, 360 - value496);
        }
        else if (flag502)
        {
            RunFlip(GameLiterals.flipStateB, ref flag502, ref flag503, ref flag504, ref flag505, ref flag506);
            SetLocalY(word467.transform, 0 + value496);
        }
    }

    // One frame of a flip: the forward phase follows the clip from 1 to 45 degrees, the backward
    // phase plays it back and ends the flip when it stops.
    void RunFlip(string clip, ref bool active, ref bool forward, ref bool forwardRequested, ref bool backward, ref bool backwardRequested)
    {
        if (forward)
        {
            bool playing = animation.IsPlaying(clip);
            if (playing)
                value496 = 1 + animation[clip].normalizedTime * 44;
            else if (!forwardRequested)
                forward = false;
            if (!playing && forwardRequested)
            {
                PlayStateClip9(clip, WrapMode.Once, 0.2f);
                forwardRequested = false;
            }
        }
        else if (backward)
        {
            bool playing = animation.IsPlaying(clip);
            if (playing)
                value496 = -1 + animation[clip].normalizedTime * 44;
            else if (!backwardRequested)
            {
                active = false;
                backward = false;
                value496 = 0;
                SetLocalY(word467.transform, 0);
            }
            if (!playing && backwardRequested)
            {
                PlayStateClip6(clip, WrapMode.Once, 0.1f);
                backwardRequested = false;
            }
        }
    }

    // Step 12: each frame in the air without a pending event starts a new delay routine while
    // the airborne pose is not playing.
    void UpdateAirbornePose()
    {
        if (LevelManager.flag625 || GameGlobals.paused)
            return;
        if (!LevelManager.flag636 && !TrickPad.flag1028)
        {
            if (!flag478)
                StartCoroutine(AnimationStateRoutine());
        }
        else if (flag478)
            SetOnceUnlessOnce(animation[GameLiterals.airborneState]);
    }

    void UpdateLeans()
    {
        if (value470 < -0.5f)
            Lean(GameLiterals.leanLeftState, -leanRange);
        else
            StopLean(GameLiterals.leanLeftState);
        if (value470 > 0.5f)
            Lean(GameLiterals.leanRightState, leanRange);
        else
            StopLean(GameLiterals.leanRightState);
    }

    void Lean(string clip, float range)
    {
        AnimationState state = animation[clip];
        SetLocalY(word467.transform, state.normalizedTime * range);
        animation.Play(clip, PlayMode.StopSameLayer);
        state.normalizedTime = Mathf.Abs(value470) / leanRange;
    }

    void StopLean(string clip)
    {
        if (!animation.IsPlaying(clip))
            return;
        animation.Stop(clip);
        animation[clip].normalizedTime = 0;
    }

    void UpdateRestPose()
    {
        if (!GroundFree())
            return;
        AnimationState rest = animation[GameLiterals.restPoseState];
        if (rest.wrapMode == WrapMode.Loop || animation[GameLiterals.drivePoseState].wrapMode != WrapMode.ClampForever)
            return;
        rest.wrapMode = WrapMode.Loop;
        animation.CrossFade(GameLiterals.restPoseState, 0.5f);
        leanRange = kLeanRangeIdle;
    }

    // Step 15: the trick pad learns when its clip starts and stops playing.
    void WatchEventState()
    {
        string name = TrickPad.word1036;
        if (string.IsNullOrEmpty(name) || animation[name] == null)
        {
            TrickPad.flag1037 = false;
            return;
        }
        bool playing = animation.IsPlaying(name);
        if (playing && !TrickPad.flag1037)
        {
            TrickPad.flag1037 = true;
            TrickPad.flag1038 = true;
        }
        else if (!playing && TrickPad.flag1037)
            TrickPad.flag1037 = false;
    }

    // The pending event clip plays backwards and the event ends.
    void EndEventAnimation()
    {
        TrickPad.word1036 = TrickPad.word1035;
        TrickPad.flag1038 = false;
        PlayStateClip6(TrickPad.word1035, WrapMode.Once, 0.2f);
        TrickPad.word1035 = "";
        TrickPad.flag1029 = false;
        TrickScorer.value1083 = 1;
    }

    bool StateLoops(string name) { return animation[name].wrapMode == WrapMode.Loop; }

    static void SetOnceUnlessOnce(AnimationState state)
    {
        if (state.wrapMode != WrapMode.Once)
            state.wrapMode = WrapMode.Once;
    }

    void SetWrapAndTime(string state, WrapMode wrap, float normalizedTime)
    {
        AnimationState animState = animation[state];
        if (normalizedTime > 0)
            animState.normalizedTime = normalizedTime;
        animState.wrapMode = wrap;
    }

    void CrossFadeForward(string state, WrapMode wrap, float fade, PlayMode mode)
    {
        AnimationState animState = animation[state];
        animState.speed = 1;
        animState.wrapMode = wrap;
        animation.CrossFade(state, fade, mode);
    }

    static void PlayOn(Animation target, string state, WrapMode wrap, float speed)
    {
        AnimationState animState = target[state];
        animState.wrapMode = wrap;
        if (speed != 0)
            animState.speed = speed;
        target.Play(state);
    }

    static void SetLocalY(Transform pivot, float y)
    {
        Vector3 angles = pivot.localEulerAngles;
        pivot.localEulerAngles = new Vector3(angles.x, y, angles.z);
    }

    // The play history the rotation integrator records: the last three names by a counter 1 to 3,
    // and the codes of the last call. Nothing is written during a pause.
    static void LogPlay(string state, string code, string wrapText, string numberText)
    {
        if (GameGlobals.paused)
            return;
        RotationDynamics.value811 += 1;
        switch ((int)RotationDynamics.value811)
        {
            case 1: RotationDynamics.word804 = state; break;
            case 2: RotationDynamics.word805 = state; break;
            case 3: RotationDynamics.word806 = state; break;
            default:
                RotationDynamics.value811 = 1;
                RotationDynamics.word804 = state;
                break;
        }
        RotationDynamics.word807 = code;
        RotationDynamics.word809 = wrapText ?? GameLiterals.logNoneText;
        RotationDynamics.word808 = numberText ?? GameLiterals.logNoneText;
        RotationDynamics.word810 = code;
    }

    // The engine's names of the wrap modes (once and clamp share a value; once is meant).
    public static string WrapText(WrapMode wrap)
    {
        switch (wrap)
        {
            case WrapMode.Once: return "Once";
            case WrapMode.Loop: return "Loop";
            case WrapMode.PingPong: return "PingPong";
            case WrapMode.ClampForever: return "ClampForever";
            default: return "Default";
        }
    }

    static string FloatText(float value) { return value.ToString(CultureInfo.InvariantCulture); }
}
