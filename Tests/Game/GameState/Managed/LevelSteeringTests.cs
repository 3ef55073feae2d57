// Script tests of the level's steering: tilt and touch, gestures in the air and on the ground, the
// count-down and the rider's rig.
using System;
using System.Globalization;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public static class SteerNative
    {
        // The device acceleration that Input.acceleration reads from now on.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetAcceleration(float x, float y, float z);
    }

    // The rider as the standstill drives it: every idle call noted.
    public class IdleRiderProbe : RiderProbe
    {
        public override void SetStateClip2(string state, float normalizedTime)
        {
            SequenceJournal.Add("set2 " + state + " " + normalizedTime.ToString(CultureInfo.InvariantCulture));
        }
        public override void PlayStateClip5(string state, WrapMode wrap, float speed)
        {
            SequenceJournal.Add("clip5 " + state + " " + (int)wrap + " " + speed.ToString(CultureInfo.InvariantCulture));
        }
    }

    // The level manager without its set-up: the fixture fills the references; its two ticks run.
    public class SteeringLevelManager : LevelManager
    {
        public override void SetupLevel() {}
    }

    // The level's steering, forces, level state and chase camera on a body the fixture builds;
    // the C++ side runs physics frames of 1/50 s between the steps.
    public static class LevelSteeringTests
    {
        static SteeringLevelManager s_Manager;
        static FollowTransform s_Rig;

        static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }

        public static void Clear()
        {
            LevelScene.Clear();
            s_Manager = null;
            s_Rig = null;
            GameGlobals.paused = GameGlobals.runEnded = GameGlobals.runInProgress = GameGlobals.levelStartedFlag = false;
            GameGlobals.controlSettingFlag = false;
            GameGlobals.controlSetting2 = 0;
            GameGlobals.flag37 = GameGlobals.flag40 = GameGlobals.flag42 = GameGlobals.flag43 = false;
            GameGlobals.choiceFlagA = GameGlobals.choiceFlagE = GameGlobals.optionOn2 = false;
            HudController.flag828 = HudController.flag829 = HudController.flag830 = false;
            CharacterAnimator.flag497 = CharacterAnimator.flag502 = false;
            LevelManager.flag589 = LevelManager.flag593 = LevelManager.flag625 = LevelManager.flag626 = LevelManager.flag627 = false;
            LevelManager.flag629 = LevelManager.flag631 = LevelManager.flag632 = LevelManager.flag633 = LevelManager.flag637 = false;
            LevelManager.flag638 = LevelManager.flag639 = LevelManager.flag640 = LevelManager.flag682 = LevelManager.flag683 = false;
            LevelManager.flag663 = LevelManager.flag664 = LevelManager.flag712 = false;
            CharacterAnimator.flag473 = false;
            LevelManager.touchSteerX = LevelManager.touchSteerY = LevelManager.hudInputA = LevelManager.hudInputB = 0;
            LevelManager.localVelocity = Vector3.zero;
            SteerNative.SetAcceleration(0, 0, 0);
        }

        // Steering live on the ground, a body without gravity at the origin, every partner the
        // ticks reach present.
        public static void MakeLevel()
        {
            Clear();
            GameGlobals.tiltCalibration = 1;
            GameGlobals.thrustFactor = 1;
            GameGlobals.extraForceFactor = 1;
            LevelManager.flag589 = LevelManager.flag593 = LevelManager.flag627 = LevelManager.flag625 = true;
            LevelManager.flag682 = true;

            GameObject bodyObject = LevelScene.Make(GameLiterals.levelObjectName);
            bodyObject.transform.position = new Vector3(0, 0.8f, 0);
            bodyObject.AddComponent<Rigidbody>();
            bodyObject.rigidbody.useGravity = false;
            s_Manager = bodyObject.AddComponent<SteeringLevelManager>();
            s_Manager.body = bodyObject.rigidbody;
            s_Manager.bodyTransform = bodyObject.transform;
            s_Manager.characterAnimator = LevelScene.Make("RiderProbe").AddComponent<RiderProbe>();
            s_Manager.hud = LevelScene.Make("HudProbe").AddComponent<HudProbe>();
            GameObject ramp = LevelScene.Make("RampEffect");
            ramp.active = false;
            s_Manager.rampEffect = ramp.AddComponent<PassBlitEffect>();
            s_Manager.rampEffect.enabled = false;
            s_Manager.timerLabel = LevelScene.Make("TimerLabel").AddComponent<UITextWidget>();
            s_Manager.speedGauge = LevelScene.Make("SpeedGauge").AddComponent<UIAtlasSprite>();
            s_Manager.scoreLabel = LevelScene.Make("ScoreLabel").AddComponent<UITextWidget>();
            s_Manager.scoreTextLabel = LevelScene.Make("ScoreTextLabel").AddComponent<UITextWidget>();
            LevelManager.word566 = LevelScene.Make("SpeedParticles").AddComponent<ParticleSystem>();
            LevelManager.word566.emissionRate = 0;
        }

        // Tilt and touch become the steering values: dead zones, the crossing of the touch axes, the
        // calibration, the clamp, and the accelerate and brake flags of a held stick.
        public static void SteeringFromTiltAndTouch()
        {
            MakeLevel();
            s_Manager.body.isKinematic = true;
            GameGlobals.controlSettingFlag = true;
            // acceleration y, expected steerOutX
            float[][] tilt = {
                new[] { -0.2f, 0f }, new[] { -0.19f, 0f }, new[] { -1f, 1f }, new[] { -1.6f, 1f }, new[] { 0.6f, -0.5f }, new[] { -0.6f, 0.5f },
            };
            foreach (float[] row in tilt)
            {
                SteerNative.SetAcceleration(0, row[0], 0);
                s_Manager.UpdateSteeringAndForces();
                Check.True(LevelScene.Near(row[1], s_Manager.steerOutX, 1e-5f), "tilt " + F(row[0]) + " gave " + F(s_Manager.steerOutX));
            }
            GameGlobals.tiltCalibration = 2;
            SteerNative.SetAcceleration(0, -0.3f, 0);
            s_Manager.UpdateSteeringAndForces();
            Check.True(LevelScene.Near(0.5f, s_Manager.steerOutX, 1e-5f), "calibrated tilt: " + F(s_Manager.steerOutX));
            GameGlobals.tiltCalibration = 1;

            // Touch on the ground: steerX from the touch y, steerY from the touch x, each x 0.8.
            GameGlobals.controlSettingFlag = false;
            SteerNative.SetAcceleration(0, -1, 0);
            LevelManager.touchSteerY = 0.5f;
            LevelManager.touchSteerX = 1;
            HudController.flag830 = true;
            s_Manager.UpdateSteeringAndForces();
            Check.True(LevelScene.Near((0.4f - 0.1f) / 0.9f, s_Manager.steerOutX, 1e-5f), "touch x: " + F(s_Manager.steerOutX));
            Check.True(LevelScene.Near((0.8f - 0.5f) / 0.5f, s_Manager.steerOutY, 1e-5f), "touch y: " + F(s_Manager.steerOutY));
            Check.True(HudController.flag828 && !HudController.flag829, "a forward stick accelerates");
            LevelManager.touchSteerX = -1;
            s_Manager.UpdateSteeringAndForces();
            Check.True(!HudController.flag828 && HudController.flag829, "a backward stick brakes");
            LevelManager.touchSteerX = 0.6f;   // 0.48: inside the dead zone of 0.5
            s_Manager.UpdateSteeringAndForces();
            Check.True(s_Manager.steerOutY == 0 && !HudController.flag828 && !HudController.flag829, "dead stick: neither flag");
            LevelManager.touchSteerX = 1;
            HudController.flag830 = false;
            s_Manager.UpdateSteeringAndForces();
            Check.True(!HudController.flag828 && !HudController.flag829, "stick not held: neither flag");

            // In the air touch control steers by tilt; steerY is 0, so neither flag.
            LevelManager.flag625 = false;
            LevelManager.flag682 = false;
            HudController.flag830 = true;
            s_Manager.UpdateSteeringAndForces();
            Check.True(LevelScene.Near(1, s_Manager.steerOutX, 1e-5f) && s_Manager.steerOutY == 0, "air: tilt steers, " + F(s_Manager.steerOutX));
            Check.True(!HudController.flag828 && !HudController.flag829, "air: neither flag");

            // Nothing at all while paused or before steering is live.
            GameGlobals.paused = true;
            SteerNative.SetAcceleration(0, 0, 0);
            s_Manager.UpdateSteeringAndForces();
            Check.True(LevelScene.Near(1, s_Manager.steerOutX, 1e-5f), "paused: unchanged");
        }

        static string DirectionFlags()
        {
            bool[] flags = { LevelManager.flag665, LevelManager.flag666, LevelManager.flag667, LevelManager.flag668, LevelManager.flag669,
                             LevelManager.flag670, LevelManager.flag671, LevelManager.flag672, LevelManager.flag674, LevelManager.flag675,
                             LevelManager.flag676, LevelManager.flag677, LevelManager.flag678, LevelManager.flag679, LevelManager.flag680,
                             LevelManager.flag681 };
            char[] text = new char[flags.Length];
            for (int i = 0; i < flags.Length; i++)
                text[i] = flags[i] ? '1' : '0';
            return new string(text);
        }

        static void ClearDirections()
        {
            LevelManager.flag665 = LevelManager.flag666 = LevelManager.flag667 = LevelManager.flag668 = false;
            LevelManager.flag669 = LevelManager.flag670 = LevelManager.flag671 = LevelManager.flag672 = false;
            LevelManager.flag674 = LevelManager.flag675 = LevelManager.flag676 = LevelManager.flag677 = false;
            LevelManager.flag678 = LevelManager.flag679 = LevelManager.flag680 = LevelManager.flag681 = false;
            LevelManager.flag657 = LevelManager.flag658 = LevelManager.flag659 = false;
            LevelManager.flag663 = LevelManager.flag664 = LevelManager.flag673 = false;
        }

        // The stick's direction gestures in the air by both schemes: exact bounds, the first match
        // of the table, the class flags, the arrow on the display, and scheme 2 clearing the rest.
        public static void DirectionGesturesInTheAir()
        {
            MakeLevel();
            LevelManager.flag625 = false;
            HudController.flag830 = true;
            GameGlobals.optionOn2 = true;
            // scheme, A, B, expected flags (scheme 1 then scheme 2), class (H V D or -)
            object[][] cases = {
                new object[] { 2f, 0.25f, 0.25f, "0000000000000000", '-' },
                new object[] { 2f, 0.2f, 0f, "0000000000100000", 'H' },
                new object[] { 2f, 0f, -0.2f, "0000000001000000", 'V' },
                new object[] { 2f, 0.31f, 0.31f, "0000000000000100", 'D' },
                new object[] { 1f, 0f, 0.5f, "0000000000000000", '-' },
                new object[] { 1f, 0f, 0.51f, "1000000000000000", 'V' },
                new object[] { 1f, -0.45f, 0.45f, "0000000100000000", 'D' },
                new object[] { 1f, 0.6f, 0.1f, "0010000000000000", 'H' },
            };
            foreach (object[] row in cases)
            {
                ClearDirections();
                SequenceJournal.entries.Clear();
                GameGlobals.controlSetting2 = (float)row[0];
                LevelManager.hudInputA = (float)row[1];
                LevelManager.hudInputB = (float)row[2];
                s_Manager.UpdateMotionFlags();
                string what = "scheme " + row[0] + " A " + F((float)row[1]) + " B " + F((float)row[2]);
                Check.Equal((string)row[3], DirectionFlags(), what);
                char kind = (char)row[4];
                Check.True(LevelManager.flag657 == (kind == 'H') && LevelManager.flag658 == (kind == 'V') && LevelManager.flag659 == (kind == 'D'),
                           what + ": class flags");
                Check.Equal(kind == '-' ? 0 : 1, SequenceJournal.entries.Count, what + ": arrows " + SequenceJournal.Text());
            }
            // The arrow turns to the direction's angle.
            ClearDirections();
            SequenceJournal.entries.Clear();
            GameGlobals.controlSetting2 = 2;
            LevelManager.hudInputA = -0.5f;
            LevelManager.hudInputB = -0.5f;
            s_Manager.UpdateMotionFlags();
            Check.Equal("warning 135 True", SequenceJournal.Text(), "diagonal arrow");
            Check.True(LevelManager.flag673 && LevelScene.Near(0.5f, LevelManager.value662, 1e-6f), "scheme 2 gesture and stick size");
            // Scheme 2: a new direction clears the other seven.
            LevelManager.hudInputA = 0.5f;
            LevelManager.hudInputB = 0;
            s_Manager.UpdateMotionFlags();
            Check.Equal("0000000000100000", DirectionFlags(), "scheme 2 keeps only the new direction");
            // Scheme 1: no second gesture while the first is held.
            ClearDirections();
            GameGlobals.controlSetting2 = 1;
            LevelManager.hudInputA = 0.6f;
            s_Manager.UpdateMotionFlags();
            LevelManager.hudInputA = -0.6f;
            s_Manager.UpdateMotionFlags();
            Check.Equal("0010000000000000", DirectionFlags(), "scheme 1 reads one gesture at a time");
            // Released: the gesture may start again; the stick's value follows the steering.
            HudController.flag830 = false;
            s_Manager.UpdateMotionFlags();
            Check.True(LevelManager.flag664, "released stick re-arms");
        }

        // On the ground the body turns about a point beside it, at the turn rate, and leans; the
        // lean of a fast backward body is 0 rather than undefined.
        public static void TurningAndLeaningOnTheGround()
        {
            MakeLevel();
            s_Manager.body.isKinematic = true;
            // steerOutX, z, pivot offset, turn rate, value702
            float[][] cases = {
                new[] { 0f, 10f, 0.2f, 0.5f, 0f },
                new[] { 1f, 20f, 0.2f / Mathf.Sin(45 * 0.0174532924f), 1.6f, 24f },
                new[] { -0.5f, 2f, 0.2f / Mathf.Sin(112.5f * 0.0174532924f), 0.55f, -1.2f },
                new[] { 0.5f, 60f, 0.2f / Mathf.Sin(67.5f * 0.0174532924f), 1.6f, 30f },
                new[] { 0.1f, 0f, 0.2f / Mathf.Sin(85.5f * 0.0174532924f), 0.3f, 0f },
            };
            foreach (float[] row in cases)
            {
                s_Manager.steerOutX = row[0];
                LevelManager.localVelocity = new Vector3(0, 0, row[1]);
                s_Manager.UpdateMotionFlags();
                string what = "steer " + F(row[0]) + " z " + F(row[1]);
                Check.True(LevelScene.Near(row[2], s_Manager.turnPivotOffset, 1e-5f), what + ": pivot " + F(s_Manager.turnPivotOffset));
                Check.True(LevelScene.Near(row[3], s_Manager.turnRate, 1e-5f), what + ": rate " + F(s_Manager.turnRate));
                Check.True(LevelScene.Near(row[4], LevelManager.value702, 1e-4f), what + ": value702 " + F(LevelManager.value702));
            }
            // Lean: steer 0.2 at z 5 divides by 2; at z -5 the divisor is 0: no lean.
            s_Manager.steerOutX = 0.2f;
            LevelManager.localVelocity = new Vector3(0, 0, 5);
            s_Manager.UpdateMotionFlags();
            float rate = s_Manager.turnRate;
            Check.True(LevelScene.Near(0.2f * 30 * rate / 2, LevelManager.value703, 1e-4f), "lean " + F(LevelManager.value703));
            foreach (float steer in new[] { 0f, 0.5f })
            {
                s_Manager.steerOutX = steer;
                LevelManager.localVelocity = new Vector3(0, 0, -5);
                s_Manager.UpdateMotionFlags();
                Check.True(LevelManager.value703 == 0, "no lean at z -5, steer " + F(steer) + ": " + F(LevelManager.value703));
            }
            LevelManager.localVelocity = new Vector3(0, 0, -8);
            s_Manager.UpdateMotionFlags();
            Check.True(LevelManager.value703 == 0, "no lean below z -5: " + F(LevelManager.value703));

            // The turn: one tick of steer 1 at z 20 turns the body by rate x 57.3 x dt degrees.
            s_Manager.bodyTransform.rotation = Quaternion.identity;
            s_Manager.steerOutX = 1;
            LevelManager.localVelocity = new Vector3(0, 0, 20);
            s_Manager.UpdateMotionFlags();
            float expected = 1.6f * 57.2957802f * Time.deltaTime;
            Check.True(LevelScene.NearAngle(expected, s_Manager.bodyTransform.eulerAngles.y, 1e-3f),
                       "turned " + F(s_Manager.bodyTransform.eulerAngles.y) + " for " + F(expected));
        }

        // Clock text, gauge steps, speed particles: one refresh each.
        public static void LevelStateRefresh()
        {
            MakeLevel();
            s_Manager.body.isKinematic = true;
            LevelManager.flag638 = true;
            LevelManager.value597 = 12000;
            LevelManager.value596 = 120;
            LevelManager.value595 = 2;
            s_Manager.UpdateLevelState();
            Check.Equal("02:00.00", s_Manager.timerLabel.text, "two minutes counting up");
            LevelManager.value597 = 7342.4f;
            LevelManager.value596 = 73;
            LevelManager.value595 = 1;
            s_Manager.UpdateLevelState();
            Check.Equal("01:13.42", s_Manager.timerLabel.text, "a minute and 13.42 s");

            // Counting down: no prefix from 1000, the warning from 500, blinking below 500.
            LevelManager.flag638 = false;
            LevelManager.flag639 = true;
            LevelManager.value597 = 1000;
            LevelManager.value596 = 10;
            LevelManager.value595 = 0;
            s_Manager.UpdateLevelState();
            Check.Equal("00:10.00", s_Manager.timerLabel.text, "ten seconds left");
            LevelManager.value597 = 500;
            LevelManager.value596 = 5;
            s_Manager.UpdateLevelState();
            Check.Equal(GameLiterals.clockWarningPrefix + "00:05.00", s_Manager.timerLabel.text, "five seconds left");
            LevelManager.value597 = 50;
            LevelManager.value596 = 0;
            s_Manager.UpdateLevelState();
            Check.Equal("", s_Manager.timerLabel.text, "blink off");
            s_Manager.UpdateLevelState();
            Check.Equal(GameLiterals.clockUrgentPrefix + "00:00.50", s_Manager.timerLabel.text, "blink on");
            s_Manager.UpdateLevelState();
            Check.Equal("", s_Manager.timerLabel.text, "blink off again");

            // Gauge: z / 38 x 10 rounded half to even, 0..10, set only on a change.
            float[][] gauge = { new[] { 19f, 5f }, new[] { 0f, 0f }, new[] { 3.8f, 1f }, new[] { 9.5f, 2f }, new[] { 28.5f, 8f }, new[] { 50f, 10f }, new[] { -7f, 0f } };
            foreach (float[] row in gauge)
            {
                LevelManager.localVelocity = new Vector3(0, 0, row[0]);
                s_Manager.UpdateLevelState();
                Check.True(LevelManager.value605 == row[1], "gauge at z " + F(row[0]) + ": " + F(LevelManager.value605));
                Check.Equal(GameLiterals.gaugeSpritePrefix + row[1].ToString(CultureInfo.InvariantCulture), s_Manager.speedGauge.spriteName,
                            "sprite at z " + F(row[0]));
            }
            s_Manager.speedGauge.spriteName = "Untouched";
            LevelManager.localVelocity = new Vector3(0, 0, -1);
            s_Manager.UpdateLevelState();
            Check.Equal("Untouched", s_Manager.speedGauge.spriteName, "same step: sprite not set again");

            // Speed particles: 15 above z 5, 0 below 4, unchanged between.
            float[][] particles = { new[] { 4.5f, 0f }, new[] { 5.1f, 15f }, new[] { 4.5f, 15f }, new[] { 4f, 15f }, new[] { 3.9f, 0f } };
            foreach (float[] row in particles)
            {
                LevelManager.localVelocity = new Vector3(0, 0, row[0]);
                s_Manager.UpdateLevelState();
                Check.True(LevelManager.word566.emissionRate == row[1], "particles at z " + F(row[0]) + ": " + F(LevelManager.word566.emissionRate));
            }
        }

        // Thrust, one physics tick: 600 x dt x mass forward gives 600 x dt x dt of speed.
        public static void ThrustTickBegins()
        {
            MakeLevel();
            GameGlobals.controlSettingFlag = true;
            GameGlobals.thrustFactor = 1.5f;
            HudController.flag828 = true;
        }

        public static float ForwardSpeed() { return s_Manager.body.velocity.z; }
        public static float SidewaysSpeed() { return s_Manager.body.velocity.x; }
        public static float BodyYaw() { return s_Manager.bodyTransform.eulerAngles.y; }

        // Braking above z 0.05 and the sideways grip, from a body already moving.
        public static void BrakeAndGrip(float forward, float sideways)
        {
            MakeLevel();
            GameGlobals.controlSettingFlag = true;
            HudController.flag829 = true;
            s_Manager.dragGrounded = Vector3.zero;
            s_Manager.body.velocity = new Vector3(sideways, 0, forward);
        }

        // Drag alone, in the air: (100, 1, 1.5) x -v|v| x mass x dt.
        public static void DragOnly(float forward)
        {
            MakeLevel();
            LevelManager.flag625 = false;
            LevelManager.flag682 = false;
            LevelManager.flag626 = true;   // launched already
            LevelManager.flag637 = true;
            s_Manager.body.velocity = new Vector3(0, 0, forward);
        }

        // Tilt to the right on the ground, moving forward: the body turns right each tick.
        public static void TiltTurnBegins()
        {
            MakeLevel();
            GameGlobals.controlSettingFlag = true;
            HudController.flag828 = true;
            SteerNative.SetAcceleration(0, -1, 0);
        }

        // The push of the display's push area: 380 up and 180 forward x factor x mass, once
        // until back on the ground.
        public static void ExtraPush()
        {
            MakeLevel();
            s_Manager.dragGrounded = Vector3.zero;
            GameGlobals.extraForceFactor = 1.25f;
            s_Manager.ApplyExtraForce();
            s_Manager.ApplyExtraForce();   // still armed: nothing more (and on the ground re-armed)
            Check.True(!LevelManager.flag628, "on the ground the second call re-arms");
        }

        public static float UpwardSpeed() { return s_Manager.body.velocity.y; }

        // A countdown of a few hundredths runs out, ends the run and zeroes the clock.
        public static void CountdownBegins()
        {
            MakeLevel();
            s_Manager.body.isKinematic = true;
            GameGlobals.runInProgress = true;
            LevelManager.flag637 = true;   // the end routine then stops at once
            LevelManager.flag639 = true;
            LevelManager.value597 = 5;
            LevelManager.value596 = 0;
            LevelManager.value595 = 0;
        }

        public static string ClockState()
        {
            return F(LevelManager.value597) + " " + GameGlobals.runInProgress + " " + GameGlobals.runEnded + " " + GameGlobals.levelIntroFlag;
        }

        // Counting up: 0.02 s per tick, a second at a time.
        public static void CountUpBegins()
        {
            MakeLevel();
            s_Manager.body.isKinematic = true;
            GameGlobals.runInProgress = true;
            LevelManager.flag638 = true;
            LevelManager.value597 = 5950;
            LevelManager.value596 = 59;
            LevelManager.value595 = 0;
        }

        public static string ClockParts() { return F(LevelManager.value595) + " " + F(LevelManager.value596) + " " + F(Mathf.Round(LevelManager.value597)); }

        // The chase rig on the body: its pivot child, the marker and the second target, play begun.
        public static void MakeRig()
        {
            MakeLevel();
            s_Manager.body.isKinematic = true;
            LevelScene.Make(GameLiterals.altTargetObjectName);
            LevelScene.Make(GameLiterals.pauseTargetObjectName);
            LevelScene.Make(GameLiterals.followMarkerObjectName);
            GameObject rig = LevelScene.Make("ChaseRig");
            LevelScene.Make(GameLiterals.cameraPivotObjectName, rig.transform);
            s_Rig = rig.AddComponent<FollowTransform>();
            GameGlobals.levelStartedFlag = true;
            // The body's own steering stays off, so the speed and the contact are the fixture's.
            LevelManager.flag627 = false;
            LevelManager.flag626 = LevelManager.flag637 = true;
            LevelManager.flag629 = LevelManager.flag631 = true;   // no landing sequence
        }

        public static void RigPlayRates() { s_Rig.ResetOffsets(); }
        public static void RigAirborne(bool airborne) { LevelManager.flag682 = !airborne; }
        public static void RigSpeed(float speed) { LevelManager.value620 = speed; }
        public static void RigFixedView() { GameGlobals.flag43 = true; }
        public static void RigFreeView() { GameGlobals.flag43 = false; }
        public static void RigRunEnded() { GameGlobals.runEnded = true; }
        public static void BodyTurn(float yaw) { s_Manager.bodyTransform.rotation = Quaternion.Euler(0, yaw, 0); }
        public static float RigHeightOffset() { return s_Rig.heightOffset; }
        public static float RigPullTarget() { return s_Rig.pullTarget; }
        public static float RigYaw() { return s_Rig.transform.eulerAngles.y; }
        public static float RigOrbitStep() { return s_Rig.orbitStep; }
        public static float RigTargetYaw() { return s_Rig.targetYaw; }
        public static string RigState()
        {
            return "yawRate " + F(s_Rig.yawRate) + " heightRate " + F(s_Rig.heightRate) + " smoothing " + F(s_Rig.positionSmoothing) +
                   " marker " + GameObject.Find(GameLiterals.followMarkerObjectName).transform.position;
        }

        // The probe asks for a respawn once, only while steering is live.
        public static void ProbeRequestsRespawnOnce()
        {
            Clear();
            LevelStateProbe probe = LevelScene.Make("Probe").AddComponent<LevelStateProbe>();
            probe.ProbeLevelState();
            Check.True(!LevelManager.flag712, "steering not live: no request");
            LevelManager.flag589 = true;
            probe.ProbeLevelState();
            Check.True(LevelManager.flag712, "request");
            LevelManager.flag712 = false;
            LevelManager.flag589 = false;
            probe.ProbeLevelState();
            Check.True(!LevelManager.flag712, "steering off again: nothing");
        }

        // Roll on the ground is published signed and softened by speed; in the air roll and pitch
        // are damped back towards level.
        public static void BodyAnglesWrap()
        {
            MakeLevel();
            s_Manager.body.isKinematic = true;
            LevelManager.flag631 = true;   // no softening
            // roll, signed roll on the ground
            float[][] cases = { new[] { 30f, 30f }, new[] { 180f, -180f }, new[] { 350f, -10f }, new[] { 0f, 0f } };
            foreach (float[] row in cases)
            {
                s_Manager.bodyTransform.localEulerAngles = new Vector3(0, 0, row[0]);
                s_Manager.WrapBodyAngles();
                Check.True(LevelScene.Near(row[1], LevelManager.value650, 1e-3f), "roll " + F(row[0]) + ": " + F(LevelManager.value650));
            }
            LevelManager.flag631 = false;
            LevelManager.localVelocity = new Vector3(0, 0, 10);
            s_Manager.bodyTransform.localEulerAngles = new Vector3(0, 0, 30);
            s_Manager.WrapBodyAngles();
            Check.True(LevelScene.Near(10, LevelManager.value650, 1e-3f), "softened by 1 + 2: " + F(LevelManager.value650));
            LevelManager.localVelocity = new Vector3(0, 0, 100);
            s_Manager.WrapBodyAngles();
            Check.True(LevelScene.Near(30f / 11, LevelManager.value650, 1e-3f), "softened at most by 11: " + F(LevelManager.value650));

            LevelManager.flag625 = false;
            s_Manager.bodyTransform.localEulerAngles = new Vector3(20, 0, 340);
            s_Manager.WrapBodyAngles();
            Vector3 e = s_Manager.bodyTransform.localEulerAngles;
            Check.True(LevelManager.value650 == 0, "no published roll in the air");
            Check.True(e.z > 340 && e.z < 360 && e.x < 20 && e.x > 0, "damped towards level: " + e);
        }

        // Four seconds of standing still enter the idle state; moving on leaves it.
        public static void StandstillBegins()
        {
            MakeLevel();
            s_Manager.body.isKinematic = true;
            s_Manager.characterAnimator = LevelScene.Make("IdleRider").AddComponent<IdleRiderProbe>();
            CharacterAnimator.flag473 = true;
            SequenceJournal.entries.Clear();
            s_Manager.UpdateLevelState();
            Check.True(s_Manager.idleTimerArmed, "armed");
        }

        public static string StandstillStep(float forward)
        {
            LevelManager.localVelocity = new Vector3(0, 0, forward);
            s_Manager.UpdateLevelState();
            return LevelManager.flag640 + " " + s_Manager.idleTimerArmed + " " + SequenceJournal.Text();
        }

        // The respawn point: sampled on the ground every 2 s one above the body.
        public static string RespawnStep(float x)
        {
            if (s_Manager == null)
            {
                MakeLevel();
                s_Manager.body.isKinematic = true;
            }
            s_Manager.bodyTransform.position = new Vector3(x, 0.8f, 0);
            s_Manager.UpdateLevelState();
            return "sample " + s_Manager.respawnSample + " point " + s_Manager.respawnPoint;
        }
    }
}
