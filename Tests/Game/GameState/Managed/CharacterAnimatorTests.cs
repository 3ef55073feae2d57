// The character animator on a rider built the way the level scene holds it: the body object
// with the level manager, the persistent audio object, the rider with a clip under every state
// name (one second long), its two pivots and the companion vehicle. The C++ side runs the
// frames between the steps; the level flags are set here.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class CharacterAnimatorTests
    {
        static CharacterAnimator s_Animator;
        static AudioController s_Audio;
        static float s_Before;
        static float s_BeforeTurns;

        static readonly string[] kRiderStates = {
            GameLiterals.baseLoopState, GameLiterals.driveCycleState, GameLiterals.drivePoseState, GameLiterals.leanLeftState,
            GameLiterals.leanRightState, GameLiterals.restPoseState, GameLiterals.idleState, GameLiterals.airborneState,
            GameLiterals.sequenceStateA, GameLiterals.sequenceStateB, GameLiterals.sequenceStateC, GameLiterals.extraStateA,
            GameLiterals.flipStateA, GameLiterals.flipStateB, GameLiterals.extraStateB, GameLiterals.extraStateC,
            GameLiterals.resultStateA, GameLiterals.resultStateB, GameLiterals.resultStateC, GameLiterals.menuLoopState,
            GameLiterals.settleStateA, GameLiterals.settleStateB,
            // Only some of the event states: the others are absent and skipped.
            GameLiterals.eventStatePrefix + "05", GameLiterals.eventState09, GameLiterals.eventState10, GameLiterals.eventState11,
            GameLiterals.eventState12,
        };

        static Animation RiderAnimation { get { return s_Animator.animation; } }

        static AnimationState State(string name) { return RiderAnimation[name]; }

        static bool Playing(string name) { return RiderAnimation.IsPlaying(name); }

        static void ResetShared()
        {
            foreach (System.Reflection.FieldInfo field in typeof(CharacterAnimator).GetFields(System.Reflection.BindingFlags.Public |
                                                                                               System.Reflection.BindingFlags.Static))
                field.SetValue(null, field.FieldType.IsValueType ? Activator.CreateInstance(field.FieldType) : null);
            LevelManager.flag625 = LevelManager.flag629 = LevelManager.flag633 = LevelManager.flag636 = LevelManager.flag640 = false;
            LevelManager.flag589 = LevelManager.flag593 = LevelManager.flag626 = false;
            LevelManager.value684 = LevelManager.value703 = LevelManager.value605 = 0;
            HudController.flag828 = false;
            PauseController.flag917 = false;
            AudioController.flag62 = false;
            TrickPad.flag1023 = TrickPad.flag1028 = TrickPad.flag1029 = TrickPad.flag1037 = TrickPad.flag1038 = false;
            TrickPad.word1035 = TrickPad.word1036 = "";
            TrickScorer.value1083 = 0;
            RotationDynamics.value811 = 0;
            RotationDynamics.word804 = RotationDynamics.word805 = RotationDynamics.word806 = null;
            RotationDynamics.word807 = RotationDynamics.word808 = RotationDynamics.word809 = RotationDynamics.word810 = null;
            GameGlobals.paused = GameGlobals.runEnded = false;
            GameGlobals.soundSetting = 1;
            GameGlobals.levelStartedFlag = true;
            GameGlobals.highDetailDevice = false;
        }

        // The level scene's objects; the animator wakes and starts in the next frame.
        public static void BuildLevel()
        {
            ResetShared();
            LevelManager.flag625 = true;
            LevelScene.Make(GameLiterals.levelObjectName).AddComponent<SequenceLevelManager>();
            GameObject audio = LevelScene.Make(GameLiterals.audioSceneObjectName);
            audio.active = false;
            AudioSource music = audio.AddComponent<AudioSource>();
            AudioSource effect = LevelScene.Make("AudioLoop", audio.transform).AddComponent<AudioSource>();
            s_Audio = audio.AddComponent<AudioController>();
            s_Audio.musicSource = music;
            s_Audio.effectSource = effect;
            audio.active = true;

            GameObject rider = LevelScene.Make("RiderModel");
            LevelNative.Animate(rider, kRiderStates, 1);
            LevelScene.Make(GameLiterals.pivotAObjectName, rider.transform);
            LevelScene.Make(GameLiterals.pivotBObjectName, rider.transform);
            LevelNative.Animate(LevelScene.Make(GameLiterals.companionObjectName), new[] { GameLiterals.companionCycleState }, 1);
            s_Animator = rider.AddComponent<CharacterAnimator>();
        }

        public static void Clear()
        {
            LevelScene.Clear();
            ResetShared();
            s_Animator = null;
        }

        // After the first frame: the states are configured and the base loop plays.
        public static void CheckStarted()
        {
            Check.Equal(GameLiterals.animatorObjectName, s_Animator.gameObject.name, "the object is named");
            Check.True(!s_Animator.menuMode, "level mode");
            Check.Equal(42f, s_Animator.leanRange, "lean range at rest");
            Check.True(CharacterAnimator.flag473, "not driving");
            Check.True(Playing(GameLiterals.baseLoopState), "base loop plays");
            Check.Equal(WrapMode.Once, State(GameLiterals.driveCycleState).wrapMode, "drive cycle once");
            Check.Equal(WrapMode.Loop, State(GameLiterals.restPoseState).wrapMode, "rest pose loops");
            Check.True(CharacterAnimator.word469.name == GameLiterals.pivotAObjectName && CharacterAnimator.word467.name == GameLiterals.pivotBObjectName,
                       "pivots found");
        }

        // Outside a level: the menu loop plays and the two particle systems stop emitting.
        public static void BuildMenu()
        {
            ResetShared();
            foreach (string name in new[] { GameLiterals.menuParticleObjectA, GameLiterals.menuParticleObjectB })
                LevelScene.Make(name).AddComponent<ParticleSystem>().emissionRate = 10;
            GameObject rider = LevelScene.Make("RiderModel");
            LevelNative.Animate(rider, kRiderStates, 1);
            s_Animator = rider.AddComponent<CharacterAnimator>();
        }

        public static void CheckMenu()
        {
            Check.True(s_Animator.menuMode, "menu mode");
            Check.True(Playing(GameLiterals.menuLoopState), "menu loop plays");
            Check.Equal(WrapMode.Loop, State(GameLiterals.menuLoopState).wrapMode, "menu loop loops");
            Check.Equal(0f, GameObject.Find(GameLiterals.menuParticleObjectA).GetComponent<ParticleSystem>().emissionRate, "particles A");
            Check.Equal(0f, GameObject.Find(GameLiterals.menuParticleObjectB).GetComponent<ParticleSystem>().emissionRate, "particles B");
            Check.Equal(0f, s_Animator.driveSpeed, "the update does nothing");
            LevelManager.value684 = 10;
        }

        public static void SetWheelRoll(float roll) { LevelManager.value684 = roll; }

        public static float DriveSpeed() { return s_Animator.driveSpeed; }

        // On the ground, accelerating.
        public static void Accelerate()
        {
            LevelManager.flag625 = true;
            LevelManager.flag589 = LevelManager.flag593 = true;
            LevelManager.value684 = 10;
            HudController.flag828 = true;
        }

        public static void CheckDriving()
        {
            Check.Equal(WrapMode.Loop, State(GameLiterals.driveCycleState).wrapMode, "drive cycle loops");
            Check.True(Playing(GameLiterals.driveCycleState), "drive cycle plays");
            Check.True(s_Animator.companionObject.animation.IsPlaying(GameLiterals.companionCycleState), "companion cycle plays");
            Check.Equal(WrapMode.Loop, State(GameLiterals.drivePoseState).wrapMode, "drive pose loops");
            Check.Equal(35f, s_Animator.leanRange, "lean range driving");
            Check.True(!CharacterAnimator.flag473 && CharacterAnimator.flag475, "driving flags");
            Check.Equal(2f, CharacterAnimator.value472, "cycle speed");
            Check.Equal(2f, State(GameLiterals.driveCycleState).speed, "drive cycle speed");
            Check.Equal(2f, s_Animator.companionObject.animation[GameLiterals.companionCycleState].speed, "companion speed");
            Check.True(s_Audio.loopAPlaying, "sound state 0 started the drive loop");
            Check.True(CharacterAnimator.value479 > 0, "sway under way: " + CharacterAnimator.value479);
            HudController.flag828 = false;
        }

        // Coasting after the cycle passed 0.9: the drive stops at the cycle's end.
        public static void CheckStoppedDriving()
        {
            Check.Equal(WrapMode.Once, State(GameLiterals.driveCycleState).wrapMode, "drive cycle once");
            Check.Equal(WrapMode.ClampForever, State(GameLiterals.drivePoseState).wrapMode, "drive pose clamped");
            Check.Equal(42f, s_Animator.leanRange, "lean range at rest");
            Check.True(CharacterAnimator.flag473 && !CharacterAnimator.flag475, "not driving");
            Check.True(!s_Audio.loopAPlaying, "sound state 9 silenced the loop");
            Check.Equal(WrapMode.Loop, State(GameLiterals.restPoseState).wrapMode, "rest pose back");
        }

        public static void LeaveTheGround(bool startSpin)
        {
            LevelManager.flag625 = false;
            if (startSpin)
            {
                CharacterAnimator.flag490 = true;
                CharacterAnimator.value494 = 1;
                CharacterAnimator.value495 = 100;
            }
        }

        public static bool AirborneStarted()
        {
            bool playing = Playing(GameLiterals.airborneState);
            Check.Equal(playing, CharacterAnimator.flag478, "the latch follows the state");
            if (playing)
                Check.Equal(WrapMode.Loop, State(GameLiterals.airborneState).wrapMode, "airborne loops");
            return playing;
        }

        public static void Land()
        {
            RiderAnimation.Stop(GameLiterals.baseLoopState);
            LevelManager.flag625 = true;
        }

        public static void CheckLanded()
        {
            AnimationState airborne = State(GameLiterals.airborneState);
            Check.Equal(WrapMode.Once, airborne.wrapMode, "airborne winds down once");
            Check.True(airborne.normalizedTime >= 0.9f && airborne.normalizedTime < 0.95f, "from 0.9: " + airborne.normalizedTime);
            Check.True(Playing(GameLiterals.baseLoopState), "base loop fades back");
        }

        // Spin A in the air: wind-up at a speed in a direction.
        public static void StartSpinA(float speed, float direction)
        {
            LevelManager.flag625 = false;
            CharacterAnimator.flag483 = CharacterAnimator.flag484 = true;
            CharacterAnimator.value486 = CharacterAnimator.value487 = 0;
            CharacterAnimator.value488 = direction;
            CharacterAnimator.value489 = speed;
            s_Before = 0;
        }

        // Each frame: the angle moves by the speed in the direction; a turn is counted each time
        // the angle in the direction passes another 360; the pivot carries the angle.
        public static void CheckSpinAFrame(float expectedSpeed)
        {
            float dt = Time.deltaTime;
            Check.Equal(expectedSpeed, CharacterAnimator.value489, "spin A speed");
            float expected = s_Before + expectedSpeed * dt * CharacterAnimator.value488;
            Check.True(LevelScene.Near(expected, CharacterAnimator.value486, 1e-3f), "angle " + CharacterAnimator.value486 + " expected " + expected);
            float a = CharacterAnimator.value486 * CharacterAnimator.value488;
            Check.Equal((float)Math.Ceiling(a / 360), CharacterAnimator.value487, "turns at " + a);
            Check.True(LevelScene.NearAngle(CharacterAnimator.value486, CharacterAnimator.word469.transform.localEulerAngles.y, 0.01f), "pivot A");
            s_Before = CharacterAnimator.value486;
        }

        // One finishing frame from an angle past one counted turn.
        public static void SetSpinAFinish(float angle, bool mayFinish, string pendingEvent)
        {
            LevelManager.flag625 = false;
            CharacterAnimator.flag483 = false;
            CharacterAnimator.flag484 = true;
            CharacterAnimator.flag485 = mayFinish;
            CharacterAnimator.value488 = 1;
            CharacterAnimator.value487 = 1;
            CharacterAnimator.value489 = 100;
            CharacterAnimator.value486 = angle;
            TrickPad.word1035 = pendingEvent;
            TrickPad.flag1028 = TrickPad.flag1029 = true;
            TrickPad.flag1037 = TrickPad.flag1038 = false;
            s_Before = angle;
        }

        public static float SpinAStep() { return (CharacterAnimator.value486 - s_Before) / Time.deltaTime; }

        public static void CheckSpinAReset()
        {
            Check.True(CharacterAnimator.value486 == 0 && CharacterAnimator.value487 == 0 && CharacterAnimator.value489 == 50, "spin A reset");
            Check.True(!CharacterAnimator.flag484 && !CharacterAnimator.flag485, "spin A over");
        }

        // The pending event clip went back: played backwards, no longer pending.
        public static void CheckEventEnded(string clip, bool padReleased)
        {
            Check.Equal(clip, TrickPad.word1036, "last event clip");
            Check.Equal("", TrickPad.word1035, "nothing pending");
            Check.True(!TrickPad.flag1029, "press handled");
            // The event watch of the same frame sees the clip playing.
            Check.True(TrickPad.flag1037 && TrickPad.flag1038, "the clip is watched");
            Check.Equal(padReleased, !TrickPad.flag1028, "pad engaged");
            Check.Equal(1f, TrickScorer.value1083, "time bonus factor");
            Check.True(Playing(clip) && State(clip).speed == -1, "the clip plays backwards");
        }

        public static void StartSpinB(float speed)
        {
            LevelManager.flag625 = false;
            CharacterAnimator.flag490 = true;
            CharacterAnimator.flag491 = false;
            CharacterAnimator.value492 = CharacterAnimator.value493 = 0;
            CharacterAnimator.value494 = 1;
            CharacterAnimator.value495 = speed;
        }

        public static float SpinBSpeed() { return CharacterAnimator.value495; }

        public static void SetSpinBFinish(float angle, string pendingEvent)
        {
            LevelManager.flag625 = false;
            CharacterAnimator.flag490 = CharacterAnimator.flag491 = true;
            CharacterAnimator.value494 = 1;
            CharacterAnimator.value493 = 1;
            CharacterAnimator.value495 = 300;
            CharacterAnimator.value492 = angle;
            TrickPad.word1035 = pendingEvent;
            TrickPad.flag1028 = TrickPad.flag1029 = true;
            TrickPad.flag1037 = TrickPad.flag1038 = false;
            s_Before = angle;
        }

        public static float SpinBStep() { return (CharacterAnimator.value492 - s_Before) / Time.deltaTime; }

        public static void CheckSpinBReset()
        {
            Check.True(CharacterAnimator.value492 == 0 && CharacterAnimator.value493 == 0 && CharacterAnimator.value495 == 100, "spin B reset");
            Check.True(!CharacterAnimator.flag490 && !CharacterAnimator.flag491, "spin B over");
            Check.True(LevelScene.NearAngle(0, CharacterAnimator.word467.transform.localEulerAngles.y, 0.01f), "pivot B back");
        }

        public static void StartFlipA()
        {
            LevelManager.flag625 = false;
            TrickPad.flag1028 = true;
            CharacterAnimator.flag497 = CharacterAnimator.flag498 = CharacterAnimator.flag499 = true;
        }

        // While the flip clip plays, the angle follows its time from 1 to 45 degrees and pivot B
        // turns back by it.
        public static void CheckFlipA()
        {
            Check.True(!CharacterAnimator.flag499, "start taken");
            Check.True(Playing(GameLiterals.flipStateA), "flip clip plays");
            float time = State(GameLiterals.flipStateA).normalizedTime;
            s_BeforeTurns = time;
            Check.True(CharacterAnimator.value496 >= 1 && CharacterAnimator.value496 < 45, "flip angle " + CharacterAnimator.value496);
            Check.True(LevelScene.NearAngle(360 - CharacterAnimator.value496, CharacterAnimator.word467.transform.localEulerAngles.y, 0.01f),
                       "pivot B");
        }

        // The angle of a frame is taken from the clip's time at the start of that frame.
        public static void CheckFlipAFollowsTheClip()
        {
            float expected = 1 + s_BeforeTurns * 44;
            Check.True(LevelScene.Near(expected, CharacterAnimator.value496, 1e-3f), "flip angle " + CharacterAnimator.value496 + " expected " + expected);
        }

        public static void SetLean(float lean)
        {
            LevelManager.flag625 = false;
            TrickPad.flag1028 = true;
            LevelManager.value703 = CharacterAnimator.value470 = lean;
            State(GameLiterals.leanLeftState).speed = 0;
            State(GameLiterals.leanRightState).speed = 0;
        }

        public static void CheckLean(string playing, float normalizedTime)
        {
            foreach (string clip in new[] { GameLiterals.leanLeftState, GameLiterals.leanRightState })
            {
                bool expected = clip == playing;
                Check.Equal(expected, Playing(clip), clip + " playing");
                Check.True(LevelScene.Near(expected ? normalizedTime : 0, State(clip).normalizedTime, 1e-5f),
                           clip + " time " + State(clip).normalizedTime);
            }
        }

        // The history: nothing while paused; the counter 1 to 3 picks the name slot, the fourth
        // call fills the first again; codes and argument texts of the last call.
        public static void PlayHistory()
        {
            GameGlobals.paused = true;
            s_Animator.PlayStateClip1(GameLiterals.restPoseState, WrapMode.Loop, 0.3f);
            Check.True(RotationDynamics.value811 == 0 && RotationDynamics.word804 == null && RotationDynamics.word807 == null, "paused: no history");
            GameGlobals.paused = false;
            s_Animator.PlayStateClip1(GameLiterals.restPoseState, WrapMode.Loop, 0.3f);
            s_Animator.SetStateClip2(GameLiterals.idleState, 0.5f);
            s_Animator.PlayStateClip11(GameLiterals.sequenceStateA, WrapMode.Once);
            Check.Equal(3f, RotationDynamics.value811, "three calls");
            Check.Equal(GameLiterals.restPoseState + " " + GameLiterals.idleState + " " + GameLiterals.sequenceStateA,
                        RotationDynamics.word804 + " " + RotationDynamics.word805 + " " + RotationDynamics.word806, "names");
            Check.Equal(GameLiterals.logCodePlay11 + " Once " + GameLiterals.logNoneText + " " + GameLiterals.logCodePlay11,
                        RotationDynamics.word807 + " " + RotationDynamics.word809 + " " + RotationDynamics.word808 + " " + RotationDynamics.word810,
                        "last codes");
            s_Animator.PlayStateClip7(GameLiterals.drivePoseState, WrapMode.ClampForever, 0.25f);
            Check.Equal(1f, RotationDynamics.value811, "counter starts again");
            Check.Equal(GameLiterals.drivePoseState, RotationDynamics.word804, "first slot again");
            Check.Equal(GameLiterals.sequenceStateA, RotationDynamics.word806, "third slot kept");
            Check.Equal(GameLiterals.logCodePlay7 + " ClampForever 0.25", RotationDynamics.word807 + " " + RotationDynamics.word809 + " " + RotationDynamics.word808,
                        "codes of the fourth call");
            s_Animator.SetStateClip2(GameLiterals.idleState, 0.5f);
            Check.Equal(GameLiterals.logNoneText + " 0.5", RotationDynamics.word809 + " " + RotationDynamics.word808, "set-time texts");
            s_Animator.PlayStateClip8(GameLiterals.airborneState, WrapMode.Loop, 0.1f);
            Check.Equal(2f, RotationDynamics.value811, "an unlogged call leaves the history");
        }
    }
}
