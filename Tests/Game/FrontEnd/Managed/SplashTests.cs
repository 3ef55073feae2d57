// Script tests of the splash scene, whose engine calls the C++ side records in order.
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public static class SplashNative
    {
        // Adds a line to the C++ side's ordered log of engine calls.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Record(string line);
    }

    // The boot splash and the scene transition on small scenes of objects made here. The C++ side
    // records the engine calls they make (keyboard turns, sleep timeout, quality level, the
    // picture's texture and inset, scene loads) and steps the frames.
    public static class SplashTests
    {
        static readonly List<GameObject> s_Made = new List<GameObject>();
        static readonly List<Object> s_Assets = new List<Object>();

        static GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            s_Made.Add(made);
            return made;
        }

        // The start-up scene: the splash root with its camera off, the picture with its GUI
        // texture (each may be left out), then the component, which wakes at once.
        public static void MakeSplashScene(bool root, bool camera, bool picture, bool guiTexture)
        {
            if (root)
            {
                GameObject rootObject = Make(GameLiterals.splashRootObjectName);
                if (camera)
                    ((Camera)rootObject.AddComponent(typeof(Camera))).enabled = false;
            }
            if (picture)
            {
                GameObject pictureObject = Make(GameLiterals.splashTextureObjectName);
                if (guiTexture)
                    pictureObject.AddComponent(typeof(GUITexture));
            }
            Make("BootSplash").AddComponent(typeof(BootSplash));
        }

        public static string SplashCamera()
        {
            GameObject root = GameObject.Find(GameLiterals.splashRootObjectName);
            if (root == null)
                return "no root";
            return root.camera == null ? "no camera" : root.camera.enabled ? "on" : "off";
        }

        // Two textures under the large and top-device paths and a mesh (no texture) under the
        // standard one, in the test's own resource table.
        public static void AddSplashResources()
        {
            Texture2D large = new Texture2D(4, 4);
            large.name = "LargePicture";
            Texture2D top = new Texture2D(4, 4);
            top.name = "TopPicture";
            Mesh notAPicture = new Mesh();
            s_Assets.Add(large);
            s_Assets.Add(top);
            s_Assets.Add(notAPicture);
            AudioNative.AddResource(GameLiterals.splashLargeResource, large);
            AudioNative.AddResource(GameLiterals.splashTopDeviceResource, top);
            AudioNative.AddResource(GameLiterals.splashStandardResource, notAPicture);
        }

        // The routine's enumerator stepped by hand: the state after each step, what it yielded
        // and whether it went on.
        public static string StepLoadRoutine()
        {
            GameObject holder = Make("Stepper");
            holder.SetActiveRecursively(false);
            BootSplash splash = (BootSplash)holder.AddComponent(typeof(BootSplash));
            IEnumerator routine = splash.LoadFirstSceneRoutine();
            BootSplash.LoadFirstSceneRoutineIterator.Enumerator steps = (BootSplash.LoadFirstSceneRoutineIterator.Enumerator)routine;
            string text = "state " + steps.state;
            for (int i = 0; i < 3; i++)
            {
                bool more = routine.MoveNext();
                object current = routine.Current;
                text += " | " + more + " " + (current == null ? "none" : current.GetType().Name) + " state " + steps.state;
            }
            return text;
        }

        // A front-end scene: its camera, the interface root at its first height, the recording
        // transition controller and, when asked, the transition camera; the component last.
        // GameGlobals' large-screen flag and the time scale as a paused scene leaves it.
        public static void MakeTransitionScene(bool transitionCamera, bool uiRoot, bool largeScreen)
        {
            Make(GameLiterals.sceneCameraObjectName).AddComponent(typeof(Camera));
            if (transitionCamera)
                Make(GameLiterals.transitionCameraObjectName).AddComponent(typeof(Camera));
            if (uiRoot)
                ((UIRootScaler)Make(GameLiterals.sceneUiRootObjectName).AddComponent(typeof(UIRootScaler))).automatic = false;
            ScreenTransitionController.instance = (ScreenTransitionController)Make("Controller").AddComponent(typeof(RecordingTransitionController));
            GameGlobals.largeScreenDevice = largeScreen;
            Time.timeScale = 0;
            Make("SceneTransition").AddComponent(typeof(SceneTransition));
        }

        public static string TransitionState()
        {
            GameObject uiRoot = GameObject.Find(GameLiterals.sceneUiRootObjectName);
            UIRootScaler scaler = uiRoot != null ? (UIRootScaler)uiRoot.GetComponent(typeof(UIRootScaler)) : null;
            SceneTransition transition = (SceneTransition)GameObject.Find("SceneTransition").GetComponent(typeof(SceneTransition));
            return "timeScale " + Time.timeScale.ToString(CultureInfo.InvariantCulture) + " height " +
                   (scaler != null ? scaler.manualHeight.ToString() : "none") + " camera " +
                   (transition.transitionCamera != null ? transition.transitionCamera.name : "none");
        }

        // The scene asks for a closing routine by name, as its buttons do.
        public static void Close(string routine, string next, string language)
        {
            GameGlobals.nextSceneName = next;
            GameGlobals.languageName = language;
            GameObject.Find("SceneTransition").SendMessage(routine);
        }

        // The state the one-off run's routine writes, before: the choice flags by letters.
        public static void SetChoice(string flags, float value46)
        {
            GameGlobals.choiceFlagA = flags.Contains("A");
            GameGlobals.choiceFlagB = flags.Contains("B");
            GameGlobals.choiceFlagC = flags.Contains("C");
            GameGlobals.choiceFlagD = flags.Contains("D");
            GameGlobals.choiceFlagE = flags.Contains("E");
            GameGlobals.value46 = value46;
            GameGlobals.flag37 = false;
            GameGlobals.word45 = "old";
            GameGlobals.thrustFactor = 1;
            GameGlobals.extraForceFactor = 1;
        }

        public static string RunState()
        {
            return "word45 " + GameGlobals.word45 + " value46 " + GameGlobals.value46.ToString(CultureInfo.InvariantCulture) + " flag37 " +
                   GameGlobals.flag37 + " choice " + (GameGlobals.choiceFlagA ? "A" : "") + (GameGlobals.choiceFlagB ? "B" : "") +
                   (GameGlobals.choiceFlagC ? "C" : "") + (GameGlobals.choiceFlagD ? "D" : "") + (GameGlobals.choiceFlagE ? "E" : "") +
                   " thrust " + GameGlobals.thrustFactor.ToString(CultureInfo.InvariantCulture) + " extra " +
                   GameGlobals.extraForceFactor.ToString(CultureInfo.InvariantCulture) + " next " + GameGlobals.nextSceneName;
        }

        // The scene's objects and state; the published assets stay until Clear.
        public static void ClearScene()
        {
            foreach (GameObject made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            ScreenTransitionController.instance = null;
            GameGlobals.largeScreenDevice = false;
            Time.timeScale = 1;
            PlayerPrefs.DeleteKey(GameLiterals.demoSeenKey);
        }

        public static void Clear()
        {
            ClearScene();
            foreach (Object asset in s_Assets)
                if (asset != null)
                    Object.DestroyImmediate(asset);
            s_Assets.Clear();
        }
    }

    // A transition controller that plays nothing: each capture transition is logged with its
    // cameras and seconds and lasts that many seconds of game time.
    public class RecordingTransitionController : ScreenTransitionController
    {
        public override IEnumerator StartCaptureTransition(Camera fromCamera, Camera toCamera, float seconds)
        {
            SplashNative.Record("capture " + (fromCamera != null ? fromCamera.name : "none") + " -> " +
                                (toCamera != null ? toCamera.name : "none") + " " + seconds.ToString(CultureInfo.InvariantCulture));
            yield return new WaitForSeconds(seconds);
            SplashNative.Record("capture ended");
        }
    }
}
