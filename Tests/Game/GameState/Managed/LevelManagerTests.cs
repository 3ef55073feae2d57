// Script tests of the level manager on a level scene: clocks, slots, the body, views, lights and
// panels.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Threading;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class LevelNative
    {
        // An Animation component on the object with a clip of that length under every name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Animate(GameObject target, string[] names, float length);

        // Adds the object to the resource table under the path.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddResource(string path, Object asset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Seed(uint seed);
    }

    // Objects a fixture made, destroyed by Clear.
    public static class LevelScene
    {
        static readonly List<GameObject> s_Made = new List<GameObject>();

        public static GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            s_Made.Add(made);
            return made;
        }

        public static GameObject Make(string name, Transform parent)
        {
            GameObject made = Make(name);
            made.transform.parent = parent;
            made.transform.localPosition = Vector3.zero;
            return made;
        }

        public static void Clear()
        {
            foreach (GameObject made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
        }

        public static bool Near(float expected, float actual, float tolerance) { return Math.Abs(expected - actual) <= tolerance; }

        // An angle 0..360 against an expected one, across the 0/360 seam.
        public static bool NearAngle(float expected, float actual, float tolerance)
        {
            float difference = Math.Abs(Mathf.Repeat(actual - expected + 180, 360) - 180);
            return difference <= tolerance;
        }
    }

    // The level manager's small operations on a body built by the fixture (the level's set-up
    // is not part of these; the references it would fill are set here).
    public static class LevelManagerTests
    {
        static LevelManager MakeManager()
        {
            GameObject body = LevelScene.Make(GameLiterals.levelObjectName);
            body.active = false;
            body.AddComponent<Rigidbody>();
            LevelManager manager = body.AddComponent<LevelManager>();
            manager.body = body.rigidbody;
            return manager;
        }

        public static void Clear()
        {
            LevelScene.Clear();
            GameGlobals.choiceFlagB = GameGlobals.choiceFlagC = GameGlobals.choiceFlagD = false;
            GameGlobals.flag42 = GameGlobals.flag63 = GameGlobals.flag64 = false;
            GameGlobals.largeScreenDevice = false;
            GameGlobals.controlSetting = 0;
            LevelManager.flag630 = false;
            Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
        }

        // Every group is shown, joined by the one separator, whatever the culture; below 1000 the
        // plain text. The last groups are kept, the first two joined from a million on.
        public static void BuildTextGroupsEveryThousand()
        {
            LevelManager manager = MakeManager();
            string sep = GameLiterals.numberGroupSeparator;
            object[][] cases = {
                new object[] { 0f, "0", null }, new object[] { 999f, "999", null }, new object[] { 12.5f, "12.5", null },
                new object[] { 1000f, "1" + sep + "000", null }, new object[] { 65536f, "65" + sep + "536", null },
                new object[] { 1234567f, "1" + sep + "234" + sep + "567", "1" + sep + "234" },
                new object[] { 2000000000f, "2" + sep + "000" + sep + "000" + sep + "000", "2" + sep + "000" },
            };
            foreach (string culture in new[] { "", "de-DE", "fr-FR" })
            {
                Thread.CurrentThread.CurrentCulture = new CultureInfo(culture);
                foreach (object[] c in cases)
                {
                    manager.textJoined = null;
                    float value = (float)c[0];
                    Check.Equal(c[1], manager.BuildText(value), "BuildText(" + value + ") in culture '" + culture + "'");
                    if (c[2] != null)
                        Check.Equal(c[2], manager.textJoined, "first two groups of " + value);
                }
            }
            manager.BuildText(1234567f);
            Check.Equal("1|234|567", string.Join("|", manager.textParts), "groups kept");
        }

        // With a time limit the clock starts at it; a free run at zero; otherwise it stays.
        public static void RunClockFollowsTheRunChoice()
        {
            LevelManager manager = MakeManager();
            manager.timeLimitB = 12000;
            manager.timeLimitD = 6150;
            GameGlobals.choiceFlagB = true;
            GameGlobals.choiceFlagC = true;
            manager.SetRunClock();
            CheckClock(12000, 120, 2, "limit B");
            GameGlobals.choiceFlagB = false;
            GameGlobals.choiceFlagD = true;
            manager.SetRunClock();
            CheckClock(6150, 61.5f, 1, "limit D");
            GameGlobals.choiceFlagD = false;
            manager.SetRunClock();
            CheckClock(0, 0, 0, "free run");
            LevelManager.value597 = 5;
            GameGlobals.choiceFlagC = false;
            manager.SetRunClock();
            Check.Equal(5f, LevelManager.value597, "no choice leaves the clock");
        }

        static void CheckClock(float hundredths, float seconds, float minutes, string what)
        {
            Check.Equal(hundredths, LevelManager.value597, what + ": hundredths");
            Check.Equal(seconds, LevelManager.value596, what + ": seconds");
            Check.Equal(minutes, LevelManager.value595, what + ": minutes");
        }

        // The virtual operations in their slot order, and the defaults of the machinery.
        public static void SlotsAndDefaults()
        {
            string[] slots = {
                "Unused1", "UploadLevelRecordsToCloud", "ReportAchievement", "SwitchProjectorsAndCameras", "EndLevelRoutine", "ResultRoutine",
                "BuildText", "PlaceDeviceObjects2", "PlaceDeviceObjects1", "ShowObjectB", "ShowObjectA", "Unused12", "MarkGlobalFlag",
                "Unused14", "SetLevelEmission", "ShowMessageRoutine", "ShowCounterRoutine", "FinishLevelRoutine", "RotateIntoPlaceRoutine",
                "LevelSequenceRoutine", "ApplyExtraForce", "WrapBodyAngles", "UpdateMotionFlags", "ApplyDragForce", "ApplyThrustForces",
                "UpdateLevelState", "UpdateSteeringAndForces", "UpdateLevelFlags", "ResetBodyRoutine", "StartLevelRoutine",
                "EnableViewsRoutine", "ReleaseBody", "FreezeBody", "TweenFoundObject", "ShowProfileLabels", "ShowLevelRecords", "SetupLevel",
                "DisableGuiLayout",
            };
            List<string> found = new List<string>();
            foreach (MethodInfo method in typeof(LevelManager).GetMethods(BindingFlags.Instance | BindingFlags.Public | BindingFlags.DeclaredOnly))
                if (method.IsVirtual)
                    found.Add(method.Name);
            Check.Equal(string.Join(" ", slots), string.Join(" ", found.ToArray()), "slot order");

            LevelManager manager = MakeManager();
            Check.Equal(38f, manager.maxSpeed, "gauge speed");
            Check.Equal(0.2f, manager.hudRefreshInterval, "refresh interval");
            Vector3 drag = new Vector3(100, 1, 1.5f);
            Check.True(manager.dragGrounded == drag && manager.dragAirborne == drag && manager.dragFinished == drag, "drag coefficients");
            Check.True(manager.tiltDeadZone == 0.2f && manager.touchDeadZoneX == 0.1f && manager.touchDeadZoneY == 0.5f, "dead zones");
            Check.True(manager.rollDampMaxSpeed == 50 && manager.rollDampTime == 1 && manager.pitchDampMaxSpeed == 50 && manager.pitchDampTime == 1,
                       "damping settings");
        }

        // Freezing holds the body; releasing lets it fall unless the hold flag is set.
        public static void FreezeAndReleaseTheBody()
        {
            LevelManager manager = MakeManager();
            manager.FreezeBody();
            Check.True(manager.body.isKinematic, "frozen");
            GameGlobals.flag42 = true;
            manager.ReleaseBody();
            Check.True(manager.body.isKinematic, "held by the flag");
            GameGlobals.flag42 = false;
            manager.ReleaseBody();
            Check.True(!manager.body.isKinematic, "released");
        }

        static GameObject MakeView(string name)
        {
            GameObject view = LevelScene.Make(name);
            view.AddComponent<Projector>();
            view.AddComponent<Camera>();
            return view;
        }

        // The view projector decides; the further views follow, and a missing one is skipped.
        public static void ViewsSwitchTogether()
        {
            LevelManager manager = MakeManager();
            GameObject main = MakeView("MainView");
            manager.viewProjector = main.GetComponent<Projector>();
            manager.viewCamera = main.camera;
            GameObject b = MakeView(GameLiterals.viewObjectNameB);
            manager.SwitchProjectorsAndCameras();
            Check.True(!manager.viewProjector.enabled && !manager.viewCamera.enabled, "main view off");
            Check.True(!b.GetComponent<Projector>().enabled && !b.camera.enabled, "view B off");
            Check.True(!LevelManager.flag630, "flag off");
            manager.SwitchProjectorsAndCameras();
            Check.True(manager.viewProjector.enabled && manager.viewCamera.enabled && b.camera.enabled, "all on again");
            Check.True(LevelManager.flag630, "flag on");
        }

        // The trails come on; the views go off only when they are on.
        public static void LevelEmissionLightsTheTrails()
        {
            LevelManager manager = MakeManager();
            manager.trailParticlesA = LevelScene.Make("TrailA").AddComponent<ParticleSystem>();
            manager.trailParticlesB = LevelScene.Make("TrailB").AddComponent<ParticleSystem>();
            GameObject main = MakeView("MainView");
            manager.viewProjector = main.GetComponent<Projector>();
            manager.viewCamera = main.camera;
            LevelManager.flag630 = false;
            manager.SetLevelEmission();
            Check.Equal(25f, manager.trailParticlesA.emissionRate, "trail A");
            Check.Equal(25f, manager.trailParticlesB.emissionRate, "trail B");
            Check.True(manager.viewProjector.enabled, "views marked off stay as they are");
            Check.True(GameGlobals.flag63, "marker");
            LevelManager.flag630 = true;
            manager.SetLevelEmission();
            Check.True(!manager.viewProjector.enabled && !manager.viewCamera.enabled, "views off");
            manager.MarkGlobalFlag();
            Check.True(GameGlobals.flag64, "global flag");
        }

        // With tilt control the option group shows and, on a small screen, the hint moves in.
        public static void DeviceObjectsFollowTheControl()
        {
            LevelManager manager = MakeManager();
            manager.optionGroup = LevelScene.Make("Options");
            Transform hint = LevelScene.Make(GameLiterals.tiltHintObjectName).transform;
            hint.localPosition = new Vector3(5, 2, 1);
            GameGlobals.controlSetting = 2;
            manager.optionGroup.active = false;
            manager.PlaceDeviceObjects1();
            Check.True(!manager.optionGroup.active && hint.localPosition.x == 5, "touch control changes nothing");
            GameGlobals.controlSetting = 1;
            manager.PlaceDeviceObjects1();
            Check.True(manager.optionGroup.active, "options shown");
            Check.True(hint.localPosition == new Vector3(0, 2, 1), "hint in: " + hint.localPosition);
            manager.PlaceDeviceObjects2();
            Check.True(!manager.optionGroup.active, "options hidden");
            Check.True(LevelScene.Near(28.4151f, hint.localPosition.x, 1e-4f) && hint.localPosition.y == 2, "hint out: " + hint.localPosition);
            GameGlobals.largeScreenDevice = true;
            manager.PlaceDeviceObjects1();
            Check.True(LevelScene.Near(28.4151f, hint.localPosition.x, 1e-4f), "a large screen keeps the hint");

            manager.hideOnLaunch = LevelScene.Make("LaunchGroup");
            manager.ShowObjectB();
            Check.True(!manager.hideOnLaunch.active, "group hidden");
            manager.ShowObjectA();
            Check.True(manager.hideOnLaunch.active, "group shown");
        }

        // The result panel moves to y -150 in its parent over 0.8 s; the C++ side runs the frames.
        public static void StartResultPanelTween()
        {
            LevelManager manager = MakeManager();
            Transform parent = LevelScene.Make("ResultParent").transform;
            parent.position = new Vector3(0, 40, 0);
            GameObject panel = LevelScene.Make(GameLiterals.resultPanelObjectName, parent);
            panel.transform.localPosition = new Vector3(3, 200, 0);
            manager.TweenFoundObject();
        }

        public static string ResultPanelPosition()
        {
            Vector3 p = GameObject.Find(GameLiterals.resultPanelObjectName).transform.localPosition;
            return p.x.ToString("0.###", CultureInfo.InvariantCulture) + " " + p.y.ToString("0.###", CultureInfo.InvariantCulture);
        }
    }
}
