// Script tests of the sliding panels: their steps, showing, the filter and their rotations.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class SlideNative
    {
        // The rigid body's gravity switch, which scripts can only set.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern bool UsesGravity(Rigidbody body);
    }

    // A capture transition that writes down its cameras and ends at once.
    public class RecordingCaptureTransition : ScreenTransitionController
    {
        public static readonly List<string> calls = new List<string>();
        public override IEnumerator StartCaptureTransition(Camera fromCamera, Camera toCamera, float seconds)
        {
            calls.Add(fromCamera.name + ">" + toCamera.name + " " + seconds.ToString(CultureInfo.InvariantCulture));
            yield break;
        }
    }

    // Hears the director's end-of-sequence message.
    public class PhaseRecorder : MonoBehaviour
    {
        public static readonly List<string> heard = new List<string>();
        void OnPanelsFinished() { heard.Add(name + " " + GameLiterals.introPlayPhaseMessage); }
    }

    // The slide panel director on a scene of the objects it finds by name, stepped by the
    // messages its steps and tween completions send; every tween it launches is read from the
    // tween registry (and stopped there, so that no tween completes by itself between the steps).
    public static class SlidePanelTests
    {
        static readonly List<GameObject> s_Made = new List<GameObject>();
        static SlidePanelDirector s_Director;
        static GameObject s_Body;

        static GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            s_Made.Add(made);
            return made;
        }

        static string B(bool value) { return value ? "1" : "0"; }
        static string N(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }

        static void ResetShared()
        {
            GameGlobals.flag38 = GameGlobals.flag40 = GameGlobals.flag41 = GameGlobals.flag42 = GameGlobals.flag43 = GameGlobals.flag44 = false;
            GameGlobals.largeScreenDevice = false;
            GameGlobals.languageName = null;
            LevelManager.flag625 = LevelManager.flag626 = LevelManager.flag631 = LevelManager.flag633 = LevelManager.flag637 = false;
            LevelManager.value702 = LevelManager.value703 = 0;
            TrickScorer.value1075 = TrickScorer.value1076 = 0;
            RecordingCaptureTransition.calls.Clear();
            PhaseRecorder.heard.Clear();
            ScreenTransitionController.instance = null;
            TweenEngine.Stop();
            Time.timeScale = 1;
        }

        public static void Clear()
        {
            foreach (GameObject made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            ResetShared();
            s_Director = null;
            s_Body = null;
        }

        // The scene, with or without the panel camera; the director wakes at once and starts in
        // the next frame.
        public static void Build(bool withPanelCamera, bool largeScreen)
        {
            ResetShared();
            GameGlobals.largeScreenDevice = largeScreen;
            foreach (string name in new[] { GameLiterals.introPanel1Object, GameLiterals.introPanel2Object, GameLiterals.introPanel3Object,
                                            GameLiterals.introPanel4Object, GameLiterals.introPanel5Object, GameLiterals.introSidePanelObject,
                                            GameLiterals.introDepthObject, GameLiterals.introDropInObject, GameLiterals.introOptionTargetObject })
                Make(name).transform.localPosition = new Vector3(3, 4, 5);
            foreach (string name in new[] { GameLiterals.introHintVerticalObject, GameLiterals.introHintHorizontalObject })
                Make(name).AddComponent<ParticleSystem>().emissionRate = 33;
            Make(GameLiterals.introTextObject).AddComponent<UITextWidget>().text = "unchanged";
            Make(GameLiterals.introBodyStartObject).transform.position = new Vector3(0, 1, 20);
            s_Body = Make(GameLiterals.levelObjectName);
            s_Body.AddComponent<Rigidbody>();
            s_Body.transform.rotation = new Quaternion(0.1f, 0.5f, 0.2f, 0.83f);
            Make(GameLiterals.pauseBodyObject).transform.rotation = new Quaternion(0.3f, 0.4f, 0.1f, 0.86f);
            Make(GameLiterals.hudAutoRunObject).AddComponent<UIRootScaler>().automatic = false;
            Make(GameLiterals.hudMainCameraObject).AddComponent<Camera>();
            Make(GameLiterals.hudPlayCameraRigObject).AddComponent<Camera>();
            Make(GameLiterals.pauseTargetObjectName).AddComponent<PhaseRecorder>();
            if (withPanelCamera)
            {
                Make(GameLiterals.introPanelCameraObject).AddComponent<Camera>();
                ScreenTransitionController.instance = Make("Transitions").AddComponent<RecordingCaptureTransition>();
            }
            Time.timeScale = 0.5f;
            s_Director = Make("SlideDirector").AddComponent<SlidePanelDirector>();
        }

        public static void Step() { s_Director.gameObject.SendMessage("SlideAllPanels"); }
        public static void Arrive(string message) { s_Director.gameObject.SendMessage(message); }
        public static void ShowPanels() { s_Director.gameObject.SendMessage("ShowPanels"); }
        public static void SetBlocked(bool blocked) { LevelManager.flag633 = blocked; }
        // The game's language, and for German an interface table that holds the intro's text (the
        // director takes it from the table).
        public static void SetLanguage(string language)
        {
            GameGlobals.languageName = language;
            UILocalization.GetInstance().dictionary.Clear();
            if (language == "German")
                UILocalization.GetInstance().dictionary[GameLiterals.introGoOnText] = "Tippe weiter! Kippen lenkt, Grün fährt, Blau springt.";
        }

        static Vector3 Local(string name) { return GameObject.Find(name).transform.localPosition; }

        // The director's state: step, interlock, panel flags, play camera, positions.
        public static string State()
        {
            return "step=" + N(s_Director.panelStep) + " sliding=" + B(s_Director.sliding) +
                   " flags=" + B(GameGlobals.flag38) + B(GameGlobals.flag40) + B(GameGlobals.flag41) + B(GameGlobals.flag42) +
                   B(GameGlobals.flag43) + B(GameGlobals.flag44) +
                   " play=" + B(GameObject.Find(GameLiterals.hudPlayCameraRigObject).camera.enabled) +
                   " panels=" + N(Local(GameLiterals.introPanel1Object).x) + "," + N(Local(GameLiterals.introPanel5Object).x) + "," +
                   N(Local(GameLiterals.introPanel5Object).y) +
                   " side=" + N(Local(GameLiterals.introSidePanelObject).x) +
                   " hints=" + N(GameObject.Find(GameLiterals.introHintVerticalObject).GetComponent<ParticleSystem>().emissionRate) + "," +
                   N(GameObject.Find(GameLiterals.introHintHorizontalObject).GetComponent<ParticleSystem>().emissionRate) +
                   " hintAt=" + N(Local(GameLiterals.introHintVerticalObject).y) + "," + N(Local(GameLiterals.introHintHorizontalObject).x) +
                   " drop=" + N(Local(GameLiterals.introDropInObject).y) +
                   " scale=" + N(Time.timeScale) +
                   " height=" + GameObject.Find(GameLiterals.hudAutoRunObject).GetComponent<UIRootScaler>().manualHeight +
                   " text=" + GameObject.Find(GameLiterals.introTextObject).GetComponent<UITextWidget>().text;
        }

        public static string Body()
        {
            Rigidbody body = s_Body.rigidbody;
            return "at=" + N(s_Body.transform.position.x) + "," + N(s_Body.transform.position.y) + "," + N(s_Body.transform.position.z) +
                   " gravity=" + B(SlideNative.UsesGravity(body)) + " kinematic=" + B(body.isKinematic) +
                   " level=" + B(LevelManager.flag625) + B(LevelManager.flag626) + B(LevelManager.flag631) + B(LevelManager.flag637) +
                   " option=" + B(GameObject.Find(GameLiterals.introOptionTargetObject) != null && s_Made.Find(m => m.name == GameLiterals.introOptionTargetObject).active);
        }

        // The tweens launched since the last call, oldest first, each "object launcher axis=target time ease [target]
        // [message]"; they are stopped, so none of them ends by itself.
        public static string Tweens()
        {
            List<string> rows = new List<string>();
            for (int i = TweenEngine.registry.Count - 1; i >= 0; i--)
            {
                Hashtable args = (Hashtable)TweenEngine.registry[i];
                GameObject target = args["object"] as GameObject;
                string row = (target != null ? target.name : "?") + " " + args["kind"] + args["variant"];
                foreach (string axis in new[] { GameLiterals.hudTweenXArg, GameLiterals.tweenYArg, GameLiterals.tweenZArg })
                    if (args.Contains(axis))
                        row += " " + axis + "=" + Convert.ToSingle(args[axis]).ToString("0.###", CultureInfo.InvariantCulture);
                row += " " + Convert.ToSingle(args[GameLiterals.hudTweenTimeArg]).ToString("0.###", CultureInfo.InvariantCulture) + " " +
                       args[GameLiterals.hudTweenEaseArg];
                if (!true.Equals(args[GameLiterals.hudTweenIsLocalArg]) || !GameLiterals.hudTweenSpaceText.Equals(args[GameLiterals.hudTweenSpaceArg]))
                    row += " NOT-LOCAL";
                GameObject completion = args[GameLiterals.hudTweenCompleteTargetArg] as GameObject;
                if (completion != null)
                    row += " >" + completion.name;
                if (args.Contains(GameLiterals.hudTweenCompleteArg))
                    row += " " + args[GameLiterals.hudTweenCompleteArg];
                rows.Add(row);
            }
            TweenEngine.Stop();
            return string.Join(", ", rows.ToArray());
        }

        public static string Transitions() { return string.Join(",", RecordingCaptureTransition.calls.ToArray()); }
        public static string Heard() { return string.Join(",", PhaseRecorder.heard.ToArray()); }
        public static string Filter() { return N(TrickScorer.value1075) + " " + N(TrickScorer.value1076); }
        public static void SetFilter() { TrickScorer.value1075 = TrickScorer.value1076 = 3; }
        public static string Seen() { return N(PlayerPrefs.GetFloat(GameLiterals.demoSeenKey)); }

        // The rotations after the transition step: y is 0 and the other three keep their ratios
        // (the engine normalises the quaternion it is given).
        public static void CheckRotations()
        {
            CheckYZeroed(s_Body.transform.rotation, new Quaternion(0.1f, 0.5f, 0.2f, 0.83f), "body");
            CheckYZeroed(GameObject.Find(GameLiterals.pauseBodyObject).transform.rotation, new Quaternion(0.3f, 0.4f, 0.1f, 0.86f), "rig");
        }

        static void CheckYZeroed(Quaternion q, Quaternion before, string what)
        {
            Check.True(Mathf.Abs(q.y) < 1e-5f, what + ": y is 0, was " + q.y);
            float all = Mathf.Sqrt(before.x * before.x + before.y * before.y + before.z * before.z + before.w * before.w);
            Quaternion start = new Quaternion(before.x / all, before.y / all, before.z / all, before.w / all);
            float length = Mathf.Sqrt(start.x * start.x + start.z * start.z + start.w * start.w);
            Check.True(Mathf.Abs(q.x - start.x / length) < 1e-4f && Mathf.Abs(q.z - start.z / length) < 1e-4f &&
                       Mathf.Abs(q.w - start.w / length) < 1e-4f, what + ": x, z and w kept: " + q);
        }
    }
}
