// Script tests of the front end's scene behaviours: relays, linkers, camera rotations and more.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class BehaviourNative
    {
        // Adds the object to the resource table under the path.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddResource(string path, Object asset);
    }

    // Records the start messages the level start relay sends to its object.
    public class RelayStartRecorder : MonoBehaviour
    {
        public static readonly List<string> heard = new List<string>();
        void OnLevelRelayStart() { heard.Add(name + " level"); }
        void ResetHudState() { heard.Add(name + " hud"); }
    }

    // A transition that records its cameras and runs until the test releases it.
    public class RecordingTransition : ScreenTransitionController
    {
        public static readonly List<string> calls = new List<string>();
        public static bool release;
        public override IEnumerator RenderTextureTransition(Camera fromCamera, Camera toCamera, float seconds)
        {
            calls.Add(fromCamera.name + ">" + toCamera.name + " " + seconds);
            while (!release)
                yield return null;
            release = false;
        }
    }

    // The level start relay, the position label and the small scene behaviours, their methods
    // called directly with the statics set here.
    public static class SceneBehaviourTests
    {
        static readonly List<GameObject> s_Made = new List<GameObject>();
        static DuplicateObjectGuard s_Guard;
        static MaterialLoader s_Loader;
        static QualityMaterialLoader s_QualityLoader;
        static DelayedActivator s_Activator;
        static FrameRateDisplay s_Rate;
        static float s_RateStart;

        static GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            s_Made.Add(made);
            return made;
        }

        static void Near(float expected, float actual, string what)
        {
            if (Mathf.Abs(expected - actual) > 0.001f)
                throw new CheckFailed(what + ": expected " + expected.ToString("R") + " but was " + actual.ToString("R"));
        }

        static bool SameRotation(Quaternion a, Quaternion b) { return Mathf.Abs(Quaternion.Dot(a, b)) > 0.99999f; }

        static bool SameDirection(Vector3 a, Vector3 b) { return Vector3.Dot(a.normalized, b.normalized) > 0.99999f; }

        public static void Clear()
        {
            foreach (GameObject made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            RelayStartRecorder.heard.Clear();
            RecordingTransition.calls.Clear();
            RecordingTransition.release = false;
            ScreenTransitionController.instance = null;
            GameGlobals.flag77 = false;
            GameGlobals.choiceFlagA = GameGlobals.choiceFlagB = GameGlobals.choiceFlagC = GameGlobals.choiceFlagD = false;
            GameGlobals.runInProgress = false;
            GameGlobals.runEnded = false;
            GameGlobals.highDetailDevice = false;
            LevelManager.flag633 = false;
            LevelManager.flag593 = false;
            LevelManager.value597 = 0;
            LevelManager.value608 = 0;
            ObjectLinker.flag239 = false;
            s_Guard = null;
            s_Loader = null;
            s_QualityLoader = null;
            s_Activator = null;
            s_Rate = null;
        }

        static void MakeRelayReceivers()
        {
            GameObject manager = Make(GameLiterals.levelObjectName);
            manager.AddComponent<LevelManager>();
            manager.AddComponent<RelayStartRecorder>();
            GameObject hud = Make(GameLiterals.levelHudObjectName);
            hud.AddComponent<HudController>();
            hud.AddComponent<RelayStartRecorder>();
        }

        // Each row: mode letter (or '-'), pending, value597, flag77, flag633; then the relays
        // heard over two frames and whether the start is still pending.
        public static void RelayModeTable()
        {
            MakeRelayReceivers();
            LevelMessageRelay relay = Make("Relay").AddComponent<LevelMessageRelay>();
            object[,] rows = {
                { 'C', true, 500.5f, false, false, 1, false },
                { 'C', true, 500.0f, false, false, 0, true },
                { 'C', false, 900.0f, false, false, 0, false },
                { 'B', true, 0.0f, false, false, 0, true },
                { 'B', true, 0.25f, false, false, 1, false },
                { 'D', true, 0.0f, false, false, 0, true },
                { 'D', true, 3.0f, false, false, 1, false },
                { 'A', false, 0.0f, false, false, 2, false },
                { 'A', true, -1.0f, false, false, 2, false },
                { 'A', true, 1000.0f, true, false, 0, true },
                { 'A', true, 1000.0f, false, true, 0, true },
                { 'C', true, 1000.0f, true, false, 0, true },
                { 'B', true, 1000.0f, false, true, 0, true },
                { '-', true, 1000.0f, false, false, 0, true },
            };
            for (int i = 0; i < rows.GetLength(0); i++)
            {
                char mode = (char)rows[i, 0];
                string what = "row " + i + " mode " + mode + " value597 " + rows[i, 2];
                GameGlobals.choiceFlagA = mode == 'A';
                GameGlobals.choiceFlagB = mode == 'B';
                GameGlobals.choiceFlagC = mode == 'C';
                GameGlobals.choiceFlagD = mode == 'D';
                GameGlobals.runInProgress = (bool)rows[i, 1];
                LevelManager.value597 = (float)rows[i, 2];
                GameGlobals.flag77 = (bool)rows[i, 3];
                LevelManager.flag633 = (bool)rows[i, 4];
                GameGlobals.runEnded = false;
                RelayStartRecorder.heard.Clear();
                relay.RelayLevelMessages();
                relay.RelayLevelMessages();
                int relays = (int)rows[i, 5];
                Check.Equal(relays * 2, RelayStartRecorder.heard.Count, what + ": messages heard");
                for (int k = 0; k < relays; k++)
                {
                    Check.Equal(GameLiterals.levelObjectName + " level", RelayStartRecorder.heard[2 * k], what + ": the level manager's message");
                    Check.Equal(GameLiterals.levelHudObjectName + " hud", RelayStartRecorder.heard[2 * k + 1], what + ": the display's message");
                }
                Check.Equal(relays > 0, GameGlobals.runEnded, what + ": the level marked running");
                Check.Equal((bool)rows[i, 6], GameGlobals.runInProgress, what + ": still pending");
            }
        }

        // Without the heads-up display's object the relay ends at the null reference, after the
        // level manager has its message.
        public static void RelayWithoutTheDisplay()
        {
            GameObject manager = Make(GameLiterals.levelObjectName);
            manager.AddComponent<LevelManager>();
            manager.AddComponent<RelayStartRecorder>();
            LevelMessageRelay relay = Make("Relay").AddComponent<LevelMessageRelay>();
            GameGlobals.choiceFlagA = true;
            Check.Throws<NullReferenceException>(() => relay.RelayLevelMessages(), "relay without the display");
            Check.Equal(1, RelayStartRecorder.heard.Count, "the level manager heard it");
        }

        static ObjectLinker MakeLinker(int bodies)
        {
            Make(GameLiterals.distanceTargetName).transform.position = Vector3.zero;
            Make(GameLiterals.positionLabelObjectName).AddComponent<UITextWidget>();
            string[] names = { GameLiterals.linkerBodyObjectName1, GameLiterals.linkerBodyObjectName2,
                               GameLiterals.linkerBodyObjectName3, GameLiterals.linkerBodyObjectName4 };
            // Bodies 2 and 4 (or 1 to n): at distances 10, 20, 30, 40 from the target.
            for (int i = 0; i < 4; i++)
                if (bodies == 2 ? (i == 1 || i == 3) : i < bodies)
                    Make(names[i]).transform.position = new Vector3(0, 0, 10 * (i + 1));
            Make(GameLiterals.levelObjectName);
            return Make("Linker").AddComponent<ObjectLinker>();
        }

        // The player's body at the distance from the target (down the same line as the bodies).
        static void PlayerAt(float distance) { GameObject.Find(GameLiterals.levelObjectName).transform.position = new Vector3(0, 0, distance); }

        static string Label() { return GameObject.Find(GameLiterals.positionLabelObjectName).GetComponent<UITextWidget>().text; }

        public static void LinkerWithTwoBodies()
        {
            ObjectLinker.flag239 = true;
            ObjectLinker linker = MakeLinker(2);
            linker.LinkObjects();
            Check.Equal(false, ObjectLinker.flag239, "the linker clears the flag");
            Check.Equal(2.0f, linker.bodyCount, "bodies found");
            Check.Equal(GameLiterals.linkerBodyObjectName2, linker.otherBodies[0].name, "first body in name order");
            Check.Equal(GameLiterals.linkerBodyObjectName4, linker.otherBodies[1].name, "second body");
            Check.Equal("Riders: 3", Label(), "count label");
            GameGlobals.runEnded = false;
            LevelManager.flag593 = true;
            float[] distances = { 5, 25, 45, 1000 };
            float[] places = { 1, 2, 3, 3 };
            for (int i = 0; i < distances.Length; i++)
            {
                PlayerAt(distances[i]);
                linker.UpdateDistanceLabel();
                Check.Equal(places[i], linker.place, "place at player distance " + distances[i]);
                Check.Equal("Place " + places[i] + " / 3", Label(), "place label at " + distances[i]);
            }
            // An unchanged place leaves the label as it is.
            linker.ShowCounter();
            linker.UpdateDistanceLabel();
            Check.Equal("Riders: 3", Label(), "an unchanged place is not rewritten");
            // Each gate of the per-frame update; the called-by-name one has only the flag's.
            PlayerAt(5);
            GameGlobals.runEnded = true;
            linker.UpdateDistanceLabel();
            Check.Equal(3.0f, linker.place, "no update once the level runs");
            GameGlobals.runEnded = false;
            LevelManager.flag593 = false;
            linker.UpdateDistanceLabel();
            Check.Equal(3.0f, linker.place, "no update without flag593");
            ObjectLinker.flag239 = true;
            linker.UpdateDistanceLabel2();
            Check.Equal(3.0f, linker.place, "no update while flag239 is set");
            ObjectLinker.flag239 = false;
            linker.UpdateDistanceLabel2();
            Check.Equal(1.0f, linker.place, "the called-by-name update ignores the other gates");
            Check.Equal("Place 1 / 3", Label(), "its label");
        }

        public static void LinkerWithoutBodies()
        {
            ObjectLinker linker = MakeLinker(0);
            linker.LinkObjects();
            Check.Equal("Riders: 1", Label(), "count label alone");
            LevelManager.flag593 = true;
            PlayerAt(1000);
            linker.UpdateDistanceLabel();
            Check.Equal(1.0f, linker.place, "alone the place is 1");
            Check.Equal("Place 1 / 1", Label(), "place label alone");
        }

        // The last place shown outlives the level; the next level's linker forgets it, so its
        // first place reaches the label even when it equals the old one.
        public static void ANewLevelShowsItsFirstPlace()
        {
            ObjectLinker old = MakeLinker(2);
            old.LinkObjects();
            LevelManager.flag593 = true;
            PlayerAt(1000);
            old.UpdateDistanceLabel();
            Check.Equal(3.0f, ObjectLinker.value237, "last place shown");
            Clear();
            ObjectLinker fresh = MakeLinker(2);
            fresh.LinkObjects();
            LevelManager.flag593 = true;
            PlayerAt(1000);
            fresh.UpdateDistanceLabel();
            Check.Equal("Place 3 / 3", Label(), "the new level's first place");
        }

        public static void LinkerWithoutItsLabel()
        {
            Make(GameLiterals.distanceTargetName);
            ObjectLinker linker = Make("Linker").AddComponent<ObjectLinker>();
            ObjectLinker.flag239 = true;
            Check.Throws<NullReferenceException>(() => linker.LinkObjects(), "linking without the label");
            Check.Equal(true, ObjectLinker.flag239, "the operation ended at the missing label");
        }

        // Pitch input of 1 a call at lookSpeed 15: 90 after six calls, and held there.
        public static void AxisRotationBegin() { Make("Free camera").AddComponent<AxisRotationControl>(); }

        public static void AxisRotationStep(float expectedPitch, float expectedYaw)
        {
            AxisRotationControl control = GameObject.Find("Free camera").GetComponent<AxisRotationControl>();
            control.ApplyAxisInput();
            Near(expectedPitch, control.pitch, "pitch");
            Near(expectedYaw, control.yaw, "yaw");
            Quaternion expected = Quaternion.AngleAxis(expectedYaw, Vector3.up) * Quaternion.AngleAxis(expectedPitch, new Vector3(-1, 0, 0));
            Check.True(SameRotation(expected, control.transform.localRotation), "rotation " + control.transform.localRotation);
            Check.True(control.transform.position.magnitude < 0.0001f, "no move axis, no movement");
        }

        public static void FrameRateBegin()
        {
            s_Rate = Make("Rate").AddComponent<FrameRateDisplay>();
            s_RateStart = -1;
        }

        // Called after each frame: the rate stays 0 until more than 0.5 s have passed since the
        // start, then covers every frame since then.
        public static void FrameRateAfterFrame(int frames, bool expectUpdated)
        {
            if (s_RateStart < 0)
                s_RateStart = (float)s_Rate.lastInterval;
            if (!expectUpdated)
            {
                Check.Equal(0.0f, s_Rate.framesPerSecond, "no rate after " + frames + " frames");
                Check.Equal(frames, s_Rate.frameCount, "frames counted");
                return;
            }
            Near(frames / ((float)s_Rate.lastInterval - s_RateStart), s_Rate.framesPerSecond, "the first rate");
            Check.Equal(0, s_Rate.frameCount, "the count starts again");
            Rect rect = s_Rate.LabelRect();
            Check.Equal(new Rect(Screen.width - 5, Screen.height - 5, 100, 30), rect, "label rectangle");
            Check.Equal(GameLiterals.frameRatePrefix + s_Rate.framesPerSecond.ToString(GameLiterals.frameRateFormat), s_Rate.LabelText(), "label text");
        }

        public static void LoaderBegin(bool withMaterials)
        {
            const string shader = "Shader \"Test/Flat\" { SubShader { Pass { Color (1,1,1,1) } } }";
            if (withMaterials)
            {
                foreach (string suffix in new[] { GameLiterals.reducedDetailSuffix })
                {
                    Material plain = new Material(shader) { name = "plain" + suffix };
                    BehaviourNative.AddResource(GameLiterals.materialPrefix + "Rock" + suffix, plain);
                }
                BehaviourNative.AddResource(GameLiterals.qualityMaterialPrefix + "Rock" + GameLiterals.reducedMaterialSuffix,
                                            new Material(shader) { name = "quality reduced" });
                BehaviourNative.AddResource(GameLiterals.qualityMaterialPrefix + "Rock" + GameLiterals.fullMaterialSuffix,
                                            new Material(shader) { name = "quality full" });
            }
            GameObject holder = Make("Loaded");
            holder.AddComponent<MeshRenderer>();
            s_Loader = holder.AddComponent<MaterialLoader>();
            s_Loader.materialName = withMaterials ? "Rock" : "Missing";
            GameObject qualityHolder = Make("QualityLoaded");
            qualityHolder.AddComponent<MeshRenderer>();
            s_QualityLoader = qualityHolder.AddComponent<QualityMaterialLoader>();
            s_QualityLoader.materialName = withMaterials ? "Rock" : "Missing";
        }

        // Loads with the device flag given; returns the names of the two materials set.
        public static string LoaderRun(bool reducedDevice)
        {
            GameGlobals.highDetailDevice = reducedDevice;
            s_Loader.LoadMaterial();
            s_QualityLoader.LoadQualityMaterial();
            Material a = GameObject.Find("Loaded").renderer.sharedMaterial;
            Material b = GameObject.Find("QualityLoaded").renderer.sharedMaterial;
            return (a != null ? a.name : "none") + ", " + (b != null ? b.name : "none");
        }

        public static void LoaderRemoved()
        {
            Check.True(GameObject.Find("Loaded").GetComponent<MaterialLoader>() == null, "the loader removed itself");
            Check.True(GameObject.Find("QualityLoaded").GetComponent<QualityMaterialLoader>() == null, "the quality loader removed itself");
        }

        // With three waypoints the mover, set on each current waypoint in turn, visits 0, 1, 2, 1,
        // 0, 1; with one it stays on it.
        public static void LookAtMoverTable()
        {
            Make(GameLiterals.lookingObjectName);
            int[] counts = { 3, 1 };
            string[] expected = { "0 1 2 2 1 0 0 1 2", "0 0 0 0 0" };
            for (int c = 0; c < counts.Length; c++)
            {
                Transform[] points = new Transform[counts[c]];
                for (int i = 0; i < points.Length; i++)
                {
                    points[i] = Make("Waypoint" + c + i).transform;
                    points[i].position = new Vector3(100 * i, 0, 0);
                }
                LookAtMover mover = Make("Mover" + c).AddComponent<LookAtMover>();
                mover.waypoints = points;
                mover.FindTarget();
                mover.transform.position = new Vector3(50, 50, 50);
                mover.LookAtTarget();
                string visited = "" + mover.waypointIndex;
                int steps = expected[c].Split(' ').Length - 1;
                for (int s = 0; s < steps; s++)
                {
                    mover.transform.position = points[(int)mover.waypointIndex].position + new Vector3(0, 5, 0);
                    mover.LookAtTarget();
                    visited += " " + mover.waypointIndex;
                }
                Check.Equal(expected[c], visited, counts[c] + " waypoints: indices");
                Transform looking = GameObject.Find(GameLiterals.lookingObjectName).transform;
                Vector3 toPoint = (points[(int)mover.waypointIndex].position - looking.position).normalized;
                if (toPoint.sqrMagnitude > 0)
                    Check.True(SameDirection(looking.forward, toPoint) || counts[c] == 1, "the looking object faces the waypoint");
            }
        }

        public static void LookAtMoverTargetPoint()
        {
            Make(GameLiterals.lookingObjectName);
            Transform point = Make("Waypoint").transform;
            point.position = new Vector3(1, 2, 3);
            LookAtMover mover = Make("Mover").AddComponent<LookAtMover>();
            mover.waypoints = new[] { point };
            mover.FindTarget();
            mover.MoveTowardsTarget();
            Check.Equal(new Vector3(1, 7, 3), mover.targetPoint, "the target point five above the waypoint");
        }

        public static void GuardBegin(bool withOriginal)
        {
            if (withOriginal)
            {
                Make("Keeper");
                Make("Keeper" + GameLiterals.duplicateSuffix);
            }
            GameObject holder = Make("Guarded");
            holder.active = false;
            s_Guard = holder.AddComponent<DuplicateObjectGuard>();
            s_Guard.guardName = "Keeper";
            holder.active = true;
        }

        public static void GuardCheck(bool withOriginal)
        {
            Check.Equal(withOriginal, GameObject.Find("Keeper") != null, "the original stays");
            Check.True(GameObject.Find("Keeper" + GameLiterals.duplicateSuffix) == null, "no suffixed copy");
            Check.Equal(withOriginal ? "Guarded" : GameLiterals.persistentCameraObjectName, s_Guard.gameObject.name, "the guard's name");
        }

        public static void NamerNames()
        {
            GameObject named = Make("Unnamed");
            named.AddComponent<ObjectNamer>();
            Check.Equal(GameLiterals.namerFixedName, named.name, "the fixed name at awake");
        }

        public static void CopierCopies()
        {
            GameObject source = Make(GameLiterals.copySourceObjectName);
            source.transform.position = new Vector3(3, -2, 8);
            source.transform.rotation = Quaternion.Euler(10, 70, -30);
            Transform parent = Make("Copier parent").transform;
            parent.position = new Vector3(1, 1, 1);
            parent.rotation = Quaternion.Euler(0, 45, 0);
            GameObject copy = Make("Copier");
            copy.transform.parent = parent;
            TransformCopier copier = copy.AddComponent<TransformCopier>();
            copier.FindSource();
            copier.CopyPose();
            Check.True((copy.transform.position - source.transform.position).magnitude < 0.001f, "world position copied");
            Check.True(SameRotation(copy.transform.rotation, source.transform.rotation), "world rotation copied");
            Object.DestroyImmediate(source);
            TransformCopier lost = Make("Copier 2").AddComponent<TransformCopier>();
            Check.Throws<NullReferenceException>(() => lost.FindSource(), "without the source object");
        }

        public static void ProjectorFollows()
        {
            Transform target = Make("Projector target").transform;
            target.position = new Vector3(0, -10, 0);
            GameObject holder = Make("Projector");
            Projector projector = holder.AddComponent<Projector>();
            ProjectorFollower follower = holder.AddComponent<ProjectorFollower>();
            follower.lookTarget = target;
            follower.FindProjector();
            Check.True(follower.projector == projector, "its projector");
            follower.FollowParent();
            Check.True(SameDirection(holder.transform.forward, new Vector3(0, -1, 0)), "turned to the target");
        }

        // Fog on for the camera exactly while the component is enabled; the scene's own flag
        // back after it has rendered.
        public static void FogTable()
        {
            FogToggle toggle = Make("Fog camera").AddComponent<FogToggle>();
            bool[,] rows = { { false, true }, { true, true }, { false, false }, { true, false } };
            bool saved = RenderSettings.fog;
            try
            {
                for (int i = 0; i < rows.GetLength(0); i++)
                {
                    RenderSettings.fog = rows[i, 0];
                    toggle.enabled = rows[i, 1];
                    toggle.ToggleFog();
                    Check.Equal(rows[i, 1], RenderSettings.fog, "while this camera renders, row " + i);
                    toggle.SetFog();
                    Check.Equal(rows[i, 0], RenderSettings.fog, "after it, row " + i);
                }
            }
            finally
            {
                RenderSettings.fog = saved;
            }
        }

        public static void ActivatorBegin()
        {
            ScreenTransitionController.instance = Make("Transitions").AddComponent<RecordingTransition>();
            ScreenTransitionController.instance = GameObject.Find("Transitions").GetComponent<RecordingTransition>();
            GameObject a = Make("CameraA");
            GameObject b = Make("CameraB");
            s_Activator = Make("Activator").AddComponent<DelayedActivator>();
            s_Activator.cameraA = a.AddComponent<Camera>();
            s_Activator.cameraB = b.AddComponent<Camera>();
            a.GetComponent<Camera>().enabled = false;
            b.GetComponent<Camera>().enabled = false;
        }

        public static void ActivatorCall() { s_Activator.StartCoroutine("DelayedTransitionRoutine"); }

        public static void ActivatorRelease() { RecordingTransition.release = true; }

        public static string ActivatorState()
        {
            return string.Join(",", RecordingTransition.calls.ToArray()) + (s_Activator.switching ? " switching" : " idle") +
                   (s_Activator.showingB ? " B" : " A");
        }
    }
}
