// Receives the roots' broadcasts.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public class RootBroadcastProbe : MonoBehaviour
    {
        public static string journal = "";
        void OnRootMessage() { journal += name + " "; }
        void OnRootArgument(object argument) { journal += name + ":" + argument + " "; }
    }

    // The screen layout components on a 640 x 960 screen (set up natively): each Make method
    // builds a scene, the native test runs frames, the matching Check method reads the result.
    public static class ScreenLayoutTests
    {
        const int kLayer = 9;
        static List<GameObject> s_Made = new List<GameObject>();
        static UIRootScaler s_Root;
        static Camera s_Camera;
        static Camera s_OtherCamera;
        static Transform s_Subject;

        static GameObject Make(string name, Transform parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent;
            if (parent == null)
                s_Made.Add(go);
            return go;
        }

        static Camera MakeCamera(string name, bool orthographic)
        {
            Camera camera = Make(name, null).AddComponent<Camera>();
            camera.orthographic = orthographic;
            camera.orthographicSize = 480f;
            camera.cullingMask = 1 << kLayer;
            return camera;
        }

        public static void Clear()
        {
            foreach (GameObject go in s_Made)
                if (go != null)
                    VeltaEngine.Object.DestroyImmediate(go);
            s_Made.Clear();
            s_Root = null;
            s_Camera = null;
            s_OtherCamera = null;
            s_Subject = null;
            RootBroadcastProbe.journal = "";
        }

        // An automatic root; a manual one of height 1.
        public static void MakeRoots()
        {
            s_Root = Make("Automatic", null).AddComponent<UIRootScaler>();
            UIRootScaler manual = Make("Manual", null).AddComponent<UIRootScaler>();
            manual.automatic = false;
            manual.manualHeight = 1;
            s_Subject = manual.transform;
        }

        public static void CheckRoots()
        {
            ToolkitChecks.Exactly(0.0020833334f, s_Root.transform.localScale.x, "automatic x");
            ToolkitChecks.Exactly(0.0020833334f, s_Root.transform.localScale.z, "automatic z");
            Check.Equal(960, s_Root.manualHeight, "automatic manualHeight");
            UIRootScaler manual = s_Subject.GetComponent<UIRootScaler>();
            Check.Equal(2, manual.manualHeight, "raised manual height");
            ToolkitChecks.Exactly(1f, s_Subject.localScale.y, "2 / 2");
            Check.True(UIRootScaler.roots.Contains(s_Root) && UIRootScaler.roots.Contains(manual), "both listed");
            s_Root.enabled = false;
            Check.True(!UIRootScaler.roots.Contains(s_Root), "a disabled root leaves the list");
            s_Root.enabled = true;
            Check.Equal(manual, UIRootScaler.roots[UIRootScaler.roots.Count - 2], "in the order enabled");
        }

        // A camera fit under a root is disabled at once and its camera gets size 1.
        public static void RootDisablesAFitBelowIt()
        {
            GameObject root = new GameObject("InactiveRoot");
            s_Made.Add(root);
            root.active = false;
            root.AddComponent<UIRootScaler>();
            GameObject cameraObject = Make("FitCamera", root.transform);
            Camera camera = cameraObject.AddComponent<Camera>();
            camera.orthographicSize = 7f;
            UIOrthoCameraFit fit = cameraObject.AddComponent<UIOrthoCameraFit>();
            root.active = true;
            Check.True(!fit.enabled, "fit disabled");
            ToolkitChecks.Exactly(1f, camera.orthographicSize, "size");
        }

        public static void BroadcastReachesEveryRootsDescendants()
        {
            UIRootScaler a = Make("A", null).AddComponent<UIRootScaler>();
            Make("a1", a.transform).AddComponent<RootBroadcastProbe>();
            UIRootScaler b = Make("B", null).AddComponent<UIRootScaler>();
            b.gameObject.AddComponent<RootBroadcastProbe>();
            Make("Outside", null).AddComponent<RootBroadcastProbe>();
            UIRootScaler.Broadcast("OnRootMessage");
            Check.Equal("a1 B ", RootBroadcastProbe.journal, "plain");
            RootBroadcastProbe.journal = "";
            UIRootScaler.Broadcast("OnRootArgument", 5);
            Check.Equal("a1:5 B:5 ", RootBroadcastProbe.journal, "with an argument");
            RootBroadcastProbe.journal = "";
            UIRootScaler.Broadcast("OnRootArgument", null);
            Check.Equal("", RootBroadcastProbe.journal, "a none argument sends nothing");
            // A root destroyed without its disable callback is skipped.
            UIRootScaler.roots.Add(null);
            UIRootScaler.Broadcast("OnRootMessage");
            UIRootScaler.roots.Remove(null);
            Check.Equal("a1 B ", RootBroadcastProbe.journal, "a lost root is skipped");
        }

        // An anchor at the top right, a tenth of the width inward, under the camera given.
        public static void MakeAnchor(bool orthographic, float offsetX)
        {
            s_Camera = MakeCamera("AnchorCamera", orthographic);
            GameObject go = Make("Anchor", null);
            go.layer = kLayer;
            UIScreenAnchor anchor = go.AddComponent<UIScreenAnchor>();
            anchor.side = UIScreenAnchor.Side.TopRight;
            anchor.relativeOffset = new Vector2(offsetX, 0f);
            anchor.depthOffset = 10f;
            s_Subject = go.transform;
        }

        // The screen point the anchor aims at, x and y.
        public static Vector3 AnchorScreenPoint() { return s_Camera.WorldToScreenPoint(s_Subject.position); }

        public static void MakeStretch(int style, float relativeX, int manualRootHeight)
        {
            s_Camera = MakeCamera("StretchCamera", true);
            Transform parent = null;
            if (manualRootHeight > 0)
            {
                UIRootScaler root = Make("StretchRoot", null).AddComponent<UIRootScaler>();
                root.automatic = false;
                root.manualHeight = manualRootHeight;
                parent = root.transform;
            }
            GameObject go = Make("Stretch", parent);
            go.layer = kLayer;
            go.transform.localScale = new Vector3(3f, 4f, 5f);
            UIScreenStretch stretch = go.AddComponent<UIScreenStretch>();
            stretch.style = (UIScreenStretch.Style)style;
            stretch.relativeSize = new Vector2(relativeX, 1f);
            s_Subject = go.transform;
        }

        public static Vector3 SubjectScale() { return s_Subject.localScale; }
        public static Vector3 SubjectPosition() { return s_Subject.position; }

        // A camera over the lower half of the screen with a fit.
        public static void MakeFit()
        {
            s_Camera = MakeCamera("FitCamera", false);
            s_Camera.rect = new Rect(0f, 0f, 1f, 0.5f);
            s_Camera.gameObject.AddComponent<UIOrthoCameraFit>();
        }

        public static void CheckFit()
        {
            Check.True(s_Camera.orthographic, "switched to orthographic");
            ToolkitChecks.Exactly(240f, s_Camera.orthographicSize, "size");
        }

        // Two objects at the screen points (100, 700) and (300, 500) of an orthographic world camera.
        public static void MakeFollower()
        {
            s_OtherCamera = MakeCamera("WorldCamera", true);
            s_OtherCamera.transform.position = new Vector3(0f, 0f, -10f);
            Transform a = Make("TopLeft", null).transform;
            a.position = s_OtherCamera.ScreenToWorldPoint(new Vector3(100f, 700f, 10f));
            Transform b = Make("BottomRight", null).transform;
            b.position = s_OtherCamera.ScreenToWorldPoint(new Vector3(300f, 500f, 10f));
            s_Camera = MakeCamera("FollowCamera", true);
            UIFollowTarget follow = s_Camera.gameObject.AddComponent<UIFollowTarget>();
            follow.worldCamera = s_OtherCamera;
            follow.topLeft = a;
            follow.bottomRight = b;
        }

        public static void CheckFollower()
        {
            ToolkitChecks.SameRect(new Rect(0.15625f, 0.5208333f, 0.3125f, 0.20833333f), s_Camera.rect, 2e-6f, "viewport");
            ToolkitChecks.Near(0.20833333f, s_Camera.orthographicSize, 2e-6f, "size");
        }

        // An anchor, a stretch and a follower without a camera: nothing moves, nothing is logged.
        public static void MakeWithoutCameras()
        {
            GameObject go = Make("Alone", null);
            go.layer = 30;
            go.transform.position = new Vector3(1f, 2f, 3f);
            go.AddComponent<UIScreenAnchor>().side = UIScreenAnchor.Side.TopLeft;
            go.AddComponent<UIScreenStretch>().style = UIScreenStretch.Style.Both;
            UIFollowTarget follow = go.AddComponent<UIFollowTarget>();
            follow.topLeft = go.transform;
            s_Subject = go.transform;
        }

        public static void CheckWithoutCameras()
        {
            ToolkitChecks.Near(new Vector3(1f, 2f, 3f), s_Subject.position, 0f, "position");
            ToolkitChecks.Near(Vector3.one, s_Subject.localScale, 0f, "scale");
        }

        // The legacy stretch flag becomes a stretch of both axes on the same camera.
        public static void LegacyStretchIsConverted()
        {
            Camera camera = MakeCamera("LegacyCamera", true);
            GameObject go = Make("Legacy", null);
            go.active = false;
            UIScreenAnchor anchor = go.AddComponent<UIScreenAnchor>();
            anchor.legacyStretch = true;
            anchor.uiCamera = camera;
            go.active = true;
            UIScreenStretch stretch = go.GetComponent<UIScreenStretch>();
            Check.True(stretch != null, "a stretch exists");
            Check.True(!anchor.legacyStretch, "converted once");
            Check.Equal(UIScreenStretch.Style.Both, stretch.style, "style");
            Check.Equal(camera, stretch.uiCamera, "camera");
        }
    }
}
