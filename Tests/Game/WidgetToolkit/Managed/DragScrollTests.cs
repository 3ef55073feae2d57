// A widget that only has a rectangle: its scale from its pivot.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public class BoxWidget : UIWidget
    {
    }

    // Counts what the relay forwards to it.
    public class RelayReceiver : MonoBehaviour
    {
        public static string journal = "";
        void OnHover(bool isOver) { journal += "OnHover:" + isOver + " "; }
        void OnPress(bool isPressed) { journal += "OnPress:" + isPressed + " "; }
        void OnClick() { journal += "OnClick "; }
        void OnDoubleClick() { journal += "OnDoubleClick "; }
        void OnSelect(bool selected) { journal += "OnSelect:" + selected + " "; }
        void OnDrag(Vector2 delta) { journal += "OnDrag:" + delta.x + "," + delta.y + " "; }
        void OnDrop(GameObject go) { journal += "OnDrop:" + go.name + " "; }
        void OnInput(string text) { journal += "OnInput:" + text + " "; }
        void OnSubmit() { journal += "OnSubmit "; }
    }

    // Dragging and scrolling: the panel's constraints, the drag object and camera, the scroll
    // panel with its bars, the grid and the relay. Interface cameras are not involved: the fixture
    // sets the event camera and pointer that a drag reads, and the native test runs frames on a
    // 640 x 960 screen (one unit per pixel under the fixture's camera) or a 400-high one.
    public static class DragScrollTests
    {
        const int kLayer = 9;
        static List<GameObject> s_Made = new List<GameObject>();
        static UIWidgetPanel s_Panel;
        static Transform s_Target;
        static GameObject s_Handle;
        static UIDragObject s_Drag;
        static UIDragCamera s_DragCamera;
        static UIScrollPanel s_Scroll;
        static UIScrollBar s_Bar;
        static int s_BarChanges;
        static float s_WindowY;

        static GameObject Make(string name, Transform parent)
        {
            GameObject go = new GameObject(name);
            go.layer = kLayer;
            if (parent != null)
                go.transform.parent = parent;
            else
                s_Made.Add(go);
            return go;
        }

        static BoxWidget MakeBox(string name, Transform parent, Vector3 position, Vector2 size, UIWidgetPivot pivot)
        {
            BoxWidget box = Make(name, parent).AddComponent<BoxWidget>();
            box.pivot = pivot;
            box.transform.localPosition = position;
            box.transform.localScale = new Vector3(size.x, size.y, 1f);
            return box;
        }

        // An orthographic camera over the 640 x 960 screen, one unit per pixel, centred on the
        // origin; the event camera and a pointer at the screen's centre.
        static Camera MakeCamera()
        {
            Camera camera = Make("Drag Camera", null).AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 480f;
            camera.nearClipPlane = 1f;
            camera.farClipPlane = 300f;
            camera.cullingMask = 1 << kLayer;
            camera.transform.position = new Vector3(0f, 0f, -100f);
            UICamera.currentCamera = camera;
            UICamera.currentPointer = new UICamera.MouseOrTouch();
            UICamera.currentPointer.position = new Vector2(320f, 480f);
            return camera;
        }

        public static void Clear()
        {
            foreach (GameObject go in s_Made)
                if (go != null)
                    VeltaEngine.Object.DestroyImmediate(go);
            s_Made.Clear();
            s_Panel = null;
            s_Target = null;
            s_Handle = null;
            s_Drag = null;
            s_DragCamera = null;
            s_Scroll = null;
            s_Bar = null;
            s_BarChanges = 0;
            UICamera.currentCamera = null;
            UICamera.currentPointer = null;
            RelayReceiver.journal = "";
            Time.timeScale = 1f;
        }

        public static void SetTimeScale(float scale) { Time.timeScale = scale; }

        // ---- Panel constraints

        static UIWidgetPanel MakeClipPanel(UIPanelClipMode mode, Vector4 clip, Vector2 feather)
        {
            UIWidgetPanel panel = Make("Clip Panel", null).AddComponent<UIWidgetPanel>();
            panel.clipMode = mode;
            panel.clipRect = clip;
            panel.clipFeather = feather;
            return panel;
        }

        public static void ConstrainOffsets()
        {
            UIWidgetPanel panel = MakeClipPanel(UIPanelClipMode.AlphaClip, new Vector4(0f, 0f, 200f, 100f), Vector2.zero);
            Vector2 min = new Vector2(-120f, -20f);
            Vector2 max = new Vector2(-20f, 20f);
            ToolkitChecks.Near(new Vector3(20f, 0f, 0f), panel.CalculateConstrainOffset(min, max), 1e-4f, "hard edges");
            panel.clipMode = UIPanelClipMode.SoftClip;
            panel.clipFeather = new Vector2(10f, 10f);
            ToolkitChecks.Near(new Vector3(30f, 0f, 0f), panel.CalculateConstrainOffset(min, max), 1e-4f, "soft edges");
            panel.clipMode = UIPanelClipMode.AlphaClip;

            // A box 100 x 40 centred at (-70, 0) is the same rectangle: at once, it moves 20.
            BoxWidget box = MakeBox("Outside", panel.transform, new Vector3(-70f, 0f, 0f), new Vector2(100f, 40f), UIWidgetPivot.Center);
            Check.True(panel.ConstrainTarget(box.transform, true), "moved");
            ToolkitChecks.Near(new Vector3(-50f, 0f, 0f), box.transform.localPosition, 1e-4f, "moved inside");
            Check.True(!panel.ConstrainTarget(box.transform, true), "already inside");
            ToolkitChecks.Near(new Vector3(-50f, 0f, 0f), box.transform.localPosition, 1e-4f, "left alone");
        }

        // The same box, gliding back.
        public static void BeginGlide()
        {
            s_Panel = MakeClipPanel(UIPanelClipMode.AlphaClip, new Vector4(0f, 0f, 200f, 100f), Vector2.zero);
            s_Target = MakeBox("Outside", s_Panel.transform, new Vector3(-70f, 0f, 0f), new Vector2(100f, 40f), UIWidgetPivot.Center).transform;
            Check.True(s_Panel.ConstrainTarget(s_Target, false), "glide started");
            ToolkitChecks.Near(-70f, s_Target.localPosition.x, 1e-4f, "not moved yet");
        }

        public static float TargetX() { return s_Target.localPosition.x; }

        // ---- Drag object

        // A target below a panel (no clipping), dragged through a handle with the given effect
        // and axis factors.
        public static void MakeDragObject(int effect, Vector3 scale)
        {
            MakeCamera();
            s_Panel = Make("Drag Panel", null).AddComponent<UIWidgetPanel>();
            s_Target = MakeBox("Dragged", s_Panel.transform, Vector3.zero, new Vector2(50f, 50f), UIWidgetPivot.Center).transform;
            s_Handle = Make("Handle", null);
            s_Drag = s_Handle.AddComponent<UIDragObject>();
            s_Drag.target = s_Target;
            s_Drag.dragEffect = (UIDragEffect)effect;
            s_Drag.scale = scale;
        }

        public static void Press(bool pressed) { s_Handle.SendMessage("OnPress", pressed); }

        // The pointer moves to the screen point and the handle hears a drag.
        public static void DragTo(float x, float y)
        {
            UICamera.currentPointer.position = new Vector2(x, y);
            s_Handle.SendMessage("OnDrag", Vector2.zero);
        }

        public static Vector3 TargetPosition() { return s_Target.position; }
        public static Vector3 DragMomentum() { return s_Drag.currentMomentum; }
        public static int PointerClickMode() { return (int)UICamera.currentPointer.clickMode; }

        // ---- Drag camera

        // A camera under a root of manual height 800 with a handle, bounded by two widgets far
        // apart (so no bound bites).
        public static void MakeDragCamera()
        {
            GameObject root = Make("Camera Root", null);
            UIRootScaler scaler = root.AddComponent<UIRootScaler>();
            scaler.automatic = false;
            scaler.manualHeight = 800;
            GameObject bounds = Make("Bounds", null);
            MakeBox("Far Left", bounds.transform, new Vector3(-5000f, -5000f, 0f), new Vector2(10f, 10f), UIWidgetPivot.Center);
            MakeBox("Far Right", bounds.transform, new Vector3(5000f, 5000f, 0f), new Vector2(10f, 10f), UIWidgetPivot.Center);
            GameObject holder = Make("Panned Camera", root.transform);
            Camera camera = holder.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 400f;
            camera.cullingMask = 1 << kLayer;
            UICamera.currentPointer = new UICamera.MouseOrTouch();
            // Awake needs the bounds: the component is added switched off, set, then enabled.
            holder.active = false;
            s_DragCamera = holder.AddComponent<UIDragCamera>();
            s_DragCamera.rootForBounds = bounds.transform;
            s_DragCamera.momentumAmount = 0f;
            holder.active = true;
        }

        public static float CameraDragX(float pixels)
        {
            float before = s_DragCamera.transform.localPosition.x;
            s_DragCamera.Press(true);
            s_DragCamera.Drag(new Vector2(pixels, 0f));
            s_DragCamera.Press(false);
            return s_DragCamera.transform.localPosition.x - before;
        }

        public static void CameraScroll(float delta)
        {
            s_DragCamera.scrollWheelFactor = 1f;
            s_DragCamera.Scroll(delta);
        }

        public static Vector2 CameraMomentum() { return s_DragCamera.currentMomentum; }

        // A drag camera without its bounds: it logs and switches itself off.
        public static bool MakeUnboundedDragCamera()
        {
            GameObject holder = Make("Unbounded Camera", null);
            holder.AddComponent<Camera>();
            return holder.AddComponent<UIDragCamera>().enabled;
        }

        // ---- Scroll panel and bar

        // A soft-edge-free window of 100 x 100 at the origin over a list of the given height,
        // whose top is at the window's top; a vertical bar.
        public static void MakeScrollList(float contentHeight, int effect, bool disableDragIfFits)
        {
            MakeCamera();
            s_Panel = MakeClipPanel(UIPanelClipMode.AlphaClip, new Vector4(0f, 0f, 100f, 100f), Vector2.zero);
            MakeBox("Content", s_Panel.transform, new Vector3(0f, 50f, 0f), new Vector2(100f, contentHeight), UIWidgetPivot.Top);
            s_Bar = MakeBar();
            s_Bar.onChange += bar => ++s_BarChanges;
            s_Scroll = s_Panel.gameObject.AddComponent<UIScrollPanel>();
            s_Scroll.verticalScrollBar = s_Bar;
            s_Scroll.dragEffect = (UIDragEffect)effect;
            s_Scroll.scale = new Vector3(0f, 1f, 0f);
            s_Scroll.disableDragIfFits = disableDragIfFits;
            s_WindowY = s_Panel.transform.localPosition.y + s_Panel.clipRect.y;
        }

        static UIScrollBar MakeBar()
        {
            GameObject holder = Make("Bar", null);
            UIScrollBar bar = holder.AddComponent<UIScrollBar>();
            bar.foreground = MakeBox("Thumb", holder.transform, Vector3.zero, new Vector2(10f, 10f), UIWidgetPivot.Top).gameObject.AddComponent<UIAtlasSprite>();
            return bar;
        }

        public static string BarState() { return s_Bar.barSize.ToString("0.0000") + " " + s_Bar.value.ToString("0.0000") + " " + s_Bar.alpha.ToString("0.000"); }
        public static float BarAlpha() { return s_Bar.alpha; }

        // The content grows or shrinks to the given height.
        public static void ResizeContent(float height)
        {
            Transform content = s_Panel.transform.Find("Content");
            content.localScale = new Vector3(100f, height, 1f);
            s_Scroll.UpdateScrollBars(true);
        }
        public static int BarChanges() { return s_BarChanges; }

        // The window's place on screen: the panel's position plus its clip centre stays fixed.
        public static float WindowDrift() { return s_Panel.transform.localPosition.y + s_Panel.clipRect.y - s_WindowY; }
        public static float ContentOffset() { return s_Panel.transform.localPosition.y; }
        public static bool SpringRunning()
        {
            UISpringLocalPosition spring = s_Panel.GetComponent<UISpringLocalPosition>();
            return spring != null && spring.enabled;
        }
        public static float ScrollMomentum() { return s_Scroll.currentMomentum.magnitude; }

        // As a bar moves it: the content moves under the window; then the bars follow.
        public static void SetDragAmount(float x, float y)
        {
            s_Scroll.SetDragAmount(x, y, false);
            s_Scroll.UpdateScrollBars(false);
        }

        // The panel's spring alone, from 100 below its place.
        public static void BeginPanelSpring()
        {
            s_Panel.transform.localPosition = new Vector3(0f, -100f, 0f);
            UISpringLocalPosition.Begin(s_Panel.gameObject, Vector3.zero, 13f);
        }
        public static void SetBarValue(float value) { s_Bar.value = value; }

        public static void ScrollPress(bool pressed) { s_Scroll.Press(pressed); }

        public static void ScrollDragTo(float x, float y)
        {
            UICamera.currentPointer.position = new Vector2(x, y);
            s_Scroll.Drag(Vector2.zero);
        }

        // The bar on its own: clamping, change calls and alpha.
        public static void BarValuesAndAlpha()
        {
            UIScrollBar bar = MakeBar();
            int changes = 0;
            bar.onChange += b => ++changes;
            bar.value = 1.5f;
            Check.Equal(1f, bar.value, "clamped");
            Check.Equal(1, changes, "one change");
            bar.value = 1f;
            Check.Equal(1, changes, "no change");
            bar.barSize = -2f;
            Check.Equal(0f, bar.barSize, "size clamped");
            Check.Equal(2, changes, "size change");
            foreach (float alpha in new float[] { 0f, 0.0005f, 0.5f })
            {
                bar.alpha = alpha;
                Check.Equal(alpha > 0.001f, bar.foreground.gameObject.active, "shown at " + alpha);
            }
        }

        // A track of 200 x 20 with a bar: the bar's size and place along the track.
        public static string BarLayout(int direction, float size, float value, bool inverted)
        {
            GameObject holder = Make("Laid Bar", null);
            UIScrollBar bar = holder.AddComponent<UIScrollBar>();
            bar.background = MakeBox("Track", holder.transform, Vector3.zero, new Vector2(200f, 20f), UIWidgetPivot.Left).gameObject.AddComponent<UIAtlasSprite>();
            bar.foreground = MakeBox("Knob", holder.transform, Vector3.zero, new Vector2(10f, 10f), UIWidgetPivot.Left).gameObject.AddComponent<UIAtlasSprite>();
            bar.direction = (UIScrollBar.Direction)direction;
            bar.inverted = inverted;
            bar.barSize = size;
            bar.value = value;
            bar.ForceUpdate();
            Transform track = bar.background.transform;
            Transform knob = bar.foreground.transform;
            return track.localScale.x + "x" + track.localScale.y + " " + knob.localScale.x + "x" + knob.localScale.y + " at " + knob.localPosition.x + "," + knob.localPosition.y;
        }

        // ---- Grid

        public static string Grid(int arrangement, int maxPerLine, bool deactivateThird, bool hideInactive)
        {
            GameObject holder = Make("Grid", null);
            for (int i = 0; i < 5; ++i)
                Make("Cell " + i, holder.transform).transform.localPosition = new Vector3(7f, 7f, 3f);
            Transform third = holder.transform.Find("Cell 2");
            if (deactivateThird)
                third.gameObject.active = false;
            UIGridLayout grid = holder.AddComponent<UIGridLayout>();
            grid.arrangement = (UIGridArrangement)arrangement;
            grid.maxPerLine = maxPerLine;
            grid.hideInactive = hideInactive;
            return "";
        }

        public static string GridPositions()
        {
            string text = "";
            foreach (Transform cell in GameObject.Find("Grid").transform)
                text += "(" + cell.localPosition.x + "," + cell.localPosition.y + "," + cell.localPosition.z + ")";
            return text;
        }

        // ---- Relay

        public static string Relay()
        {
            GameObject source = Make("Relay Source", null);
            GameObject target = Make("Relay Target", null);
            target.AddComponent<RelayReceiver>();
            UIEventRelay relay = source.AddComponent<UIEventRelay>();
            relay.target = target;
            relay.relayPress = true;
            relay.relayDrag = true;
            relay.relaySubmit = true;
            relay.relayDrop = true;
            relay.enabled = false;
            source.SendMessage("OnHover", true);
            source.SendMessage("OnPress", true);
            source.SendMessage("OnClick");
            source.SendMessage("OnSelect", true);
            source.SendMessage("OnDrag", new Vector2(3f, -4f));
            source.SendMessage("OnDrop", source);
            source.SendMessage("OnInput", "x");
            source.SendMessage("OnSubmit");
            return RelayReceiver.journal;
        }

        // ---- Bad input

        // The drag plane turned edge-on to the camera: the pointer's ray runs parallel to it, so
        // a drag of the object or of the list moves nothing and gains no momentum.
        public static string DragAlongAnEdgeOnPlane()
        {
            MakeScrollList(300f, (int)UIDragEffect.MomentumAndSpring, false);
            Transform list = s_Panel.transform;
            MakeDragObject((int)UIDragEffect.None, Vector3.one);
            // A quarter turn about (1, 1, 0) whose squares sum exactly: the planes' normals have
            // no z at all, so the camera's rays run exactly along them.
            Quaternion edgeOn = new Quaternion(0.5f, 0.5f, 0f, Mathf.Sqrt(0.5f));
            s_Panel.transform.rotation = edgeOn;
            list.rotation = edgeOn;
            s_Drag.restrictWithinPanel = true;
            Vector3 target = s_Target.position;
            Press(true);
            DragTo(380f, 520f);
            s_Scroll.Press(true);
            ScrollDragTo(380f, 520f);
            return (s_Target.position - target).magnitude + " " + s_Drag.currentMomentum.magnitude + " " + list.localPosition.magnitude + " " +
                   s_Scroll.currentMomentum.magnitude;
        }

        // Content of no height: the bar keeps its size and value and the drag amount moves
        // neither the content nor the window.
        public static string EmptyContentLeavesBarAndWindow()
        {
            MakeScrollList(0f, (int)UIDragEffect.MomentumAndSpring, false);
            s_Bar.barSize = 0.5f;
            s_Bar.value = 0.25f;
            int changes = s_BarChanges;
            s_Scroll.UpdateScrollBars(true);
            s_Scroll.SetDragAmount(0f, 1f, false);
            s_Scroll.SetDragAmount(1f, 0.5f, true);
            return BarState() + " " + (s_BarChanges - changes) + " " + s_Panel.transform.localPosition.y + " " + s_Panel.clipRect.y;
        }

        // ---- Drag amount in two directions and the wheel

        // Content of 300 x 300 from the window's top-left corner: the drag amount (0, 0) shows its
        // top-left, (1, 1) its bottom-right; "x,y offset / x,y window" of each.
        public static string DragAmountCorners()
        {
            MakeScrollList(300f, (int)UIDragEffect.MomentumAndSpring, false);
            s_Scroll.scale = Vector3.one;
            BoxWidget content = s_Panel.transform.Find("Content").GetComponent<BoxWidget>();
            content.pivot = UIWidgetPivot.TopLeft;
            content.transform.localPosition = new Vector3(-50f, 50f, 0f);
            content.transform.localScale = new Vector3(300f, 300f, 1f);
            s_Scroll.UpdateScrollBars(true);
            string text = "";
            foreach (float amount in new float[] { 0f, 1f })
            {
                s_Scroll.SetDragAmount(amount, amount, false);
                Vector3 offset = s_Panel.transform.localPosition;
                Vector4 clip = s_Panel.clipRect;
                text += offset.x + "," + offset.y + " / " + (offset.x + clip.x) + "," + (offset.y + clip.y) + "; ";
            }
            return text;
        }

        // The wheel on the list: its factor set, then one notch.
        public static void ScrollWheel(float delta)
        {
            s_Scroll.scrollWheelFactor = 0.25f;
            s_Scroll.Scroll(delta);
        }
    }
}
