// A level manager that only counts the fast-hit message.
using System;
using System.Collections;
using VeltaEngine;

namespace BindingTests
{
    public class NotifiedLevelManager : LevelManager
    {
        public static int s_Notified;
        public override void SetupLevel() {}
        public override void UpdateLevelFlags() {}
        public override void UpdateSteeringAndForces() {}
        public override IEnumerator LevelSequenceRoutine()
        {
            s_Notified++;
            return new ArrayList().GetEnumerator();
        }
    }

    // The five small level behaviours on objects built here; the components are disabled where
    // their own callbacks would get in the way, and called directly. The C++ side runs the
    // frames (1/32 s) in which the physics and the tweens act.
    public static class SmallLevelBehaviourTests
    {
        static BodyPoseReset s_Pose;
        static Transform s_Marker;

        static void ResetShared()
        {
            LevelManager.flag589 = LevelManager.flag593 = LevelManager.flag633 = LevelManager.flag635 = false;
            LevelManager.localVelocity = Vector3.zero;
            GameGlobals.runInProgress = false;
            NotifiedLevelManager.s_Notified = 0;
        }

        public static void Clear()
        {
            LevelScene.Clear();
            ResetShared();
        }

        public static void CheckNotifier()
        {
            ResetShared();
            LevelScene.Make(GameLiterals.levelObjectName).AddComponent<NotifiedLevelManager>();
            LevelManagerNotifier notifier = LevelScene.Make("HitSensor").AddComponent<LevelManagerNotifier>();
            LevelManager.localVelocity = new Vector3(0, 0, 8);
            notifier.NotifyLevelManager();
            Check.True(!LevelManager.flag635 && NotifiedLevelManager.s_Notified == 0, "8 exactly does not notify");
            LevelManager.localVelocity = new Vector3(0, 0, 8.01f);
            notifier.NotifyLevelManager();
            notifier.NotifyLevelManager();
            Check.True(LevelManager.flag635, "fast hit flagged");
            Check.Equal(2, NotifiedLevelManager.s_Notified, "every callback notifies");
            LevelManager.flag633 = true;
            notifier.NotifyLevelManager();
            Check.Equal(2, NotifiedLevelManager.s_Notified, "not once the run has ended");
        }

        public static void BuildPose()
        {
            ResetShared();
            GameObject parent = LevelScene.Make("PoseParent");
            parent.transform.position = new Vector3(0, 5, 0);
            s_Marker = LevelScene.Make(GameLiterals.poseMarkerObjectName, parent.transform).transform;
            s_Marker.localPosition = new Vector3(1, 2, 3);
            s_Marker.localEulerAngles = new Vector3(0, 40, 0);
            GameObject body = LevelScene.Make("SecondBody");
            body.AddComponent<Rigidbody>();
            s_Pose = body.AddComponent<BodyPoseReset>();
            s_Pose.enabled = false;
            s_Pose.FindBody();
            Check.True(s_Pose.poseSource == s_Marker && s_Pose.poseBody == body.rigidbody && !s_Pose.launched, "found");
            s_Pose.ParkBody();
            Check.True(s_Pose.poseBody.isKinematic && !s_Pose.launched, "parked");
            Check.Equal(Vector3.zero, s_Marker.localPosition, "marker back at its parent");
            Check.True(LevelScene.NearAngle(0, s_Marker.localEulerAngles.y, 1e-4f), "marker unturned");
            s_Marker.localPosition = new Vector3(1, 2, 3);
            LevelManager.flag589 = true;
            s_Pose.RestorePose();
            Check.Equal(new Vector3(1, 7, 3), body.transform.position, "the parked body sits on the marker");
            LevelManager.flag589 = false;
            s_Pose.LaunchBody(new Vector3(2, 0, 4), new Vector3(0, 0.01f, 0));
            Check.True(s_Pose.launched && !s_Pose.poseBody.isKinematic, "launched");
        }

        // One physics step after the launch: 1.5 times the velocity, the push up (500 times the
        // mass, over one step), gravity; 500 times the angular velocity.
        public static void CheckLaunched()
        {
            Rigidbody body = s_Pose.poseBody;
            Vector3 velocity = body.velocity;
            float step = 1f / 32;  // the fixed step is the frame time
            Check.True(LevelScene.Near(3, velocity.x, 1e-3f) && LevelScene.Near(6, velocity.z, 1e-3f), "velocity x 1.5: " + velocity);
            Check.True(LevelScene.Near(500 * step - 9.81f * step, velocity.y, 0.05f), "pushed up: " + velocity.y + " step " + step);
            Check.True(LevelScene.Near(5, body.angularVelocity.y, 0.05f), "angular velocity x 500: " + body.angularVelocity);
            LevelManager.flag589 = true;
            s_Pose.transform.position = new Vector3(-4, 1, 0);
            s_Pose.RestorePose();
            Check.Equal(new Vector3(-4, 1, 0), s_Marker.position, "the marker follows the launched body");
        }

        public static void CheckEmission()
        {
            ResetShared();
            UIFillSprite sprite = LevelScene.Make(GameLiterals.emissionSpriteObjectName).AddComponent<UIFillSprite>();
            ParticleSystem effect = LevelScene.Make(GameLiterals.emissionEffectObjectName).AddComponent<ParticleSystem>();
            effect.emissionRate = 20;
            ParticleEmitterSwitch emission = LevelScene.Make("EmissionSwitch").AddComponent<ParticleEmitterSwitch>();
            emission.enabled = false;
            emission.SetEmission1();
            Check.True(emission.fillSprite == sprite && emission.emitter == effect, "found");
            Check.True(!sprite.enabled && effect.emissionRate == 0, "off at start-up");
            // method, rate, sprite before, sprite after
            object[][] cases = {
                new object[] { "SetEmission2", 5f, true, true }, new object[] { "SetEmission2", 5f, false, false },
                new object[] { "SetEmission3", 10f, false, true }, new object[] { "SetEmission4", 15f, false, true },
                new object[] { "SetEmission5", 0f, true, false },
            };
            foreach (object[] c in cases)
            {
                sprite.enabled = (bool)c[2];
                typeof(ParticleEmitterSwitch).GetMethod((string)c[0]).Invoke(emission, null);
                Check.Equal(c[1], effect.emissionRate, "rate after " + c[0]);
                Check.Equal(c[3], sprite.enabled, "sprite after " + c[0]);
            }
        }

        static SpinningObject s_Spinner;

        public static void StartSpinner()
        {
            ResetShared();
            GameObject spinner = LevelScene.Make("Spinner");
            spinner.transform.localEulerAngles = new Vector3(0, 30, 0);
            s_Spinner = spinner.AddComponent<SpinningObject>();
            s_Spinner.enabled = false;
            s_Spinner.SpinAndTween();
            Check.True(LevelManager.flag589 && LevelManager.flag593 && GameGlobals.runInProgress, "the level's flags");
            TweenEngine[] tweens = spinner.GetComponents<TweenEngine>();
            Check.Equal(1, tweens.Length, "one tween on itself");
            Check.Equal(1.0f, tweens[0].duration, "one second");
            s_Spinner.Spin();
            Check.True(LevelScene.NearAngle(270, spinner.transform.localEulerAngles.x, 1e-3f) &&
                       LevelScene.NearAngle(30, spinner.transform.localEulerAngles.y, 1e-3f), "tipped back: " + spinner.transform.localEulerAngles);
        }

        public static void CheckSpinnerDone()
        {
            Check.Equal(0, s_Spinner.GetComponents<TweenEngine>().Length, "the tween ended");
        }

        public static void CheckSwitchViews()
        {
            ResetShared();
            GameObject view = LevelScene.Make(GameLiterals.switchedViewObjectName);
            Projector projector = view.AddComponent<Projector>();
            Camera camera = view.AddComponent<Camera>();
            ComponentSwitcher switcher = LevelScene.Make("ViewSwitch").AddComponent<ComponentSwitcher>();
            switcher.SwitchViews();
            Check.True(!projector.enabled && !camera.enabled, "both off");
            camera.enabled = true;
            switcher.SwitchViews();
            Check.True(!projector.enabled && camera.enabled, "nothing changes once the projector is off");
        }
    }
}
