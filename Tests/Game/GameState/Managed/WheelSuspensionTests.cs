// One wheel on a body without gravity above a ground whose top is y = 0: body, mount, and
// under the mount the anchor and the carrier with the wheel script (disabled, so the fixture
// calls it once per step); the strut and the wheel found by name. The C++ side runs the
// frames of 1/32 s in which the physics applies the landing correction.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class WheelSuspensionTests
    {
        static WheelSuspension s_Wheel;
        static GameObject s_Body;
        static Transform s_Anchor;
        static float s_TurnSum;
        static float s_StartZ;

        static void ResetShared()
        {
            LevelManager.flag682 = LevelManager.flag683 = false;
            LevelManager.value684 = LevelManager.value685 = LevelManager.value686 = LevelManager.wheelTurnOfFrame = 0;
            LevelManager.flag589 = LevelManager.flag625 = LevelManager.flag626 = LevelManager.flag627 = LevelManager.flag629 = false;
            GameGlobals.paused = false;
            GameGlobals.flag20 = GameGlobals.flag21 = false;
            GameGlobals.value58 = GameGlobals.value59 = GameGlobals.value60 = GameGlobals.value61 = 0;
        }

        // A wheel of radius 1 whose anchor is that high above the ground.
        public static void Build(bool front, bool visuals, float height)
        {
            ResetShared();
            GameGlobals.flag20 = GameGlobals.flag21 = visuals;
            GameObject ground = LevelScene.Make("WheelGround");
            ground.AddComponent<BoxCollider>().size = new Vector3(50, 1, 50);
            ground.transform.position = new Vector3(0, -0.5f, 0);
            s_Body = LevelScene.Make("WheelBody");
            s_Body.transform.position = new Vector3(0, height, 0);
            Rigidbody body = s_Body.AddComponent<Rigidbody>();
            body.useGravity = false;
            GameObject mount = LevelScene.Make("WheelMount", s_Body.transform);
            s_Anchor = LevelScene.Make("WheelAnchor", mount.transform).transform;
            LevelScene.Make(front ? GameLiterals.frontStrutObjectName : GameLiterals.rearStrutObjectName);
            LevelScene.Make(front ? GameLiterals.frontWheelObjectName : GameLiterals.rearWheelObjectName);
            GameObject carrier = LevelScene.Make("WheelCarrier", mount.transform);
            carrier.transform.localPosition = new Vector3(0, -0.2f, 0);
            s_Wheel = carrier.AddComponent<WheelSuspension>();
            s_Wheel.enabled = false;
            s_Wheel.isFrontWheel = front;
            s_Wheel.isRearWheel = !front;
            s_Wheel.anchor = s_Anchor;
            s_Wheel.SetupWheel();
            Check.True(s_Wheel.ready && s_Wheel.bodyRootTransform == s_Body.transform && s_Wheel.bodyRigidbody == body, "set up on the body");
            Check.Equal(1.55f, s_Wheel.rayLength, "ray length");
            Check.Equal(0.75f, s_Wheel.targetOffset, "target at rest");
        }

        public static void Clear()
        {
            LevelScene.Clear();
            ResetShared();
            s_Wheel = null;
        }

        static void Step(int count)
        {
            for (int i = 0; i < count; i++)
                s_Wheel.UpdateSuspension();
        }

        static Transform WheelObject { get { return s_Wheel.wheelObject.transform; } }

        // The ground 1.3 below: within the ray, beyond the touchdown; the spin decays by 2 %.
        public static void CheckNeverLands()
        {
            s_Wheel.spinRate = 10;
            LevelManager.wheelTurnOfFrame = 7;
            Step(3);
            Check.True(!s_Wheel.grounded && !s_Wheel.contact && !LevelManager.flag682, "never lands");
            Check.True(LevelScene.Near(1.3f, s_Wheel.currentDistance, 1e-4f), "distance read: " + s_Wheel.currentDistance);
            Check.True(LevelScene.Near(10 * 0.98f * 0.98f * 0.98f, s_Wheel.spinRate, 1e-4f), "spin decays: " + s_Wheel.spinRate);
            Check.Equal(s_Wheel.spinRate, GameGlobals.value61, "front spin recorded");
        }

        // Touching at 1.2 and then at 1.0: a dip of 0.5, the target clamped to 0.5, and the
        // sideways and vertical velocity in body space cut by 0.9 of the dip, once.
        public static void Land()
        {
            s_Wheel.grounded = true;
            s_Wheel.previousDistance = 1.2f;
            s_Wheel.currentDistance = 1.0f;
            s_Wheel.touchdownDistance = 1.2f;
            s_Body.rigidbody.velocity = new Vector3(2, -3, 5);
            LevelManager.wheelTurnOfFrame = 6;
            Step(1);
        }

        public static void CheckLanded()
        {
            Check.True(s_Wheel.contact && s_Wheel.landed && !s_Wheel.settled, "landed");
            Check.True(LevelScene.Near(0.5f, s_Wheel.landingDip, 1e-5f), "dip " + s_Wheel.landingDip);
            Check.Equal(0.5f, s_Wheel.targetOffset, "target offset");
            Check.Equal(new Vector3(2, -3, 0), s_Wheel.localVelocity, "local velocity without z");
            Check.True(LevelManager.flag682, "front contact reported");
            Check.Equal(1.2f, LevelManager.value685, "touchdown distance reported");
            Check.Equal(6f, s_Wheel.spinRate, "spin from the wheel turn");
        }

        // After the physics step: the velocity change arrived, and a second landing frame adds none.
        public static void CheckCorrected(float x, float y)
        {
            Vector3 velocity = s_Body.rigidbody.velocity;
            Check.True(LevelScene.Near(x, velocity.x, 1e-4f) && LevelScene.Near(y, velocity.y, 1e-4f) && LevelScene.Near(5, velocity.z, 1e-4f),
                       "corrected velocity " + velocity);
            s_Body.rigidbody.velocity = Vector3.zero;
            s_Body.rigidbody.angularVelocity = Vector3.zero;
            Step(1);
        }

        public static void CheckNoSecondCorrection()
        {
            Check.Equal(Vector3.zero, s_Body.rigidbody.velocity, "no second correction");
        }

        // The carrier dips and comes back; within 0.1 of the target the dip is undone.
        public static void CheckSettles()
        {
            Land();
            Check.True(!s_Wheel.settled, "the landing frame dips without settling");
            int frames = 0;
            float before = s_Wheel.carrierPosition.y;
            while (!s_Wheel.settled && frames < 100)
            {
                Check.True(Math.Abs(s_Anchor.localPosition.y - 0.5f - before) >= 0.1f || frames == 0, "not near the dipped target before");
                before = s_Wheel.carrierPosition.y;
                Step(1);
                frames++;
            }
            Check.True(s_Wheel.settled && frames >= 1, "settled after " + frames + " frames");
            Check.Equal(0.75f, s_Wheel.targetOffset, "target back at rest");
            Check.True(Math.Abs(s_Anchor.localPosition.y - 0.5f - before) < 0.1f, "within 0.1 of the dipped target");
            Check.Equal(s_Wheel.carrierPosition, s_Wheel.transform.localPosition, "carrier placed");
            float expected = 0.75f - s_Wheel.compression;
            Check.Equal(expected, s_Wheel.strutObject.transform.localPosition.y, "strut offset");
            Check.Equal(expected, GameGlobals.value59, "strut offset recorded");
        }

        // Without the visuals the carrier sits at the anchor less the rest offset from the set-up on.
        public static void CheckCarrierPlacedOnce()
        {
            Check.True(LevelScene.Near(-0.75f, s_Wheel.transform.localPosition.y, 1e-6f), "placed at set-up");
            Vector3 placed = s_Wheel.transform.localPosition;
            Land();
            Step(5);
            Check.Equal(placed, s_Wheel.transform.localPosition, "never moves");
        }

        // The ray misses: the contact goes, and the front contact flag is cleared without a decay.
        public static void CheckLiftOff()
        {
            Land();
            s_Body.transform.position = new Vector3(0, 10, 0);
            s_Wheel.spinRate = 4;
            Step(1);
            Check.True(!s_Wheel.grounded && !s_Wheel.contact && !s_Wheel.landed && s_Wheel.currentDistance == 0, "reset");
            Check.True(!LevelManager.flag682, "front contact cleared");
            Check.Equal(4f, s_Wheel.spinRate, "no decay in the clearing frame");
            Step(1);
            Check.Equal(4f * 0.98f, s_Wheel.spinRate, "then it decays");
        }

        public static void CheckPausedSpin()
        {
            GameGlobals.paused = true;
            GameGlobals.value61 = 5;
            GameGlobals.value60 = 20;
            Quaternion before = WheelObject.localRotation;
            Step(3);
            Check.True(LevelScene.NearAngle(s_Wheel.isFrontWheel ? 15 : 60, WheelObject.localEulerAngles.x, 0.01f),
                       "turned by the recorded spin " + WheelObject.localEulerAngles);
            Check.True(before != WheelObject.localRotation, "turned");
        }

        public static void CheckStrutAngles()
        {
            Check.Equal(0f, WheelSuspension.StrutAngle(0, 0.582f), "no offset, no angle");
            Check.True(LevelScene.Near(45, WheelSuspension.StrutAngle(0.582f, 0.582f), 1e-4f), "offset of the strut length: 45");
            Step(1);
            Check.Equal(s_Wheel.strutAngle, GameGlobals.value58, "rear strut angle recorded");
            Check.True(LevelScene.NearAngle(s_Wheel.strutAngle, s_Wheel.strutObject.transform.localEulerAngles.x, 0.01f), "strut turned");
        }

        // The front wheel on a body rolling forward at 2 over the ground, the level manager's
        // ticks (of 0.02 s) and the wheel's frames both running as in play; launched and landed
        // already, so the ticks start no level sequence.
        public static void BuildRolling()
        {
            Build(true, false, 1.0f);
            LevelManager.flag589 = LevelManager.flag627 = LevelManager.flag626 = LevelManager.flag629 = true;
            LevelManager.flag593 = LevelManager.flag632 = LevelManager.flag633 = false;
            GameGlobals.runEnded = GameGlobals.choiceFlagE = false;
            HudController.flag828 = HudController.flag829 = false;
            SteeringLevelManager manager = s_Body.AddComponent<SteeringLevelManager>();
            manager.body = s_Body.rigidbody;
            manager.bodyTransform = s_Body.transform;
            manager.dragGrounded = manager.dragAirborne = manager.dragFinished = Vector3.zero;
            s_Body.rigidbody.velocity = new Vector3(0, 0, 2);
            s_Wheel.enabled = true;
        }

        public static void BeginMeasure()
        {
            Check.True(s_Wheel.contact && LevelManager.flag682, "rolling on the ground");
            s_TurnSum = 0;
            s_StartZ = s_Body.transform.position.z;
        }

        // After each frame: the turn the wheel was given in it.
        public static void AddFrameTurn() { s_TurnSum += GameGlobals.value61; }

        // The wheel turned as far as the body rolled (a wheel of radius 0.8), and the tick's turn,
        // which the rider pedals by, is the ground speed over one tick.
        public static void CheckTurnMatchesDistance()
        {
            float distance = s_Body.transform.position.z - s_StartZ;
            float expected = distance / 0.8f * 57.29578f;
            Check.True(distance > 1.9f, "rolled " + distance);
            Check.True(Math.Abs(expected - s_TurnSum) < 0.001f * expected, "turned " + s_TurnSum + " degrees over " + expected);
            Check.True(LevelScene.Near(2 / 0.8f * 0.02f * 57.29578f, LevelManager.value684, 1e-3f), "tick's turn " + LevelManager.value684);
        }

        public static void CheckLoseAndSetContact()
        {
            Land();
            s_Wheel.LoseContact();
            Check.True(!s_Wheel.contact && !s_Wheel.grounded && s_Wheel.targetOffset == 0.75f, "lost and reset");
            s_Wheel.SetContact();
            Check.True(s_Wheel.contact && !s_Wheel.grounded, "contact marked without a landing");
        }
    }
}
