// Native set-up of the panel tests: shaders that Shader.Find sees.
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public static class PanelNative
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterShader(Shader shader);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GiveMainTexture(Material material, Texture texture);

        // The main texture's scale (x, y) and offset (z, w).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void MainTextureScaleOffset(Material material, out Vector4 scaleOffset);
    }

    // A widget that owns its material, draws a unit quad and counts its fills.
    public class CountingWidget : UIWidget
    {
        public static int fills = 0;
        public override bool ownsMaterial { get { return true; } }
        public override void OnFill(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols)
        {
            ++fills;
            verts.Add(new Vector3(1f, 0f, 0f));
            verts.Add(new Vector3(1f, -1f, 0f));
            verts.Add(new Vector3(0f, -1f, 0f));
            verts.Add(new Vector3(0f, 0f, 0f));
            for (int i = 0; i < 4; ++i)
            {
                uvs.Add(new Vector2(depth, 0f));
                cols.Add(color);
            }
        }
    }

    // A widget whose material arrives late: none until given, as an atlas sprite's without atlas.
    public class LateMaterialWidget : CountingWidget
    {
        public Material late;
        public override bool ownsMaterial { get { return false; } }
        public override Material material
        {
            get { return late; }
            set {}
        }
    }

    // Widgets, panels and draw batches over player-loop frames: the C++ side runs the frames
    // between the steps.
    public static class WidgetPanelTests
    {
        const string kBaseShader = "Shader \"ToolkitTest/Base\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} _ClipSharpness (\"Sharpness\", Vector) = (1000, 1000, 0, 0) } SubShader { Pass { Cull Off } } }";
        const string kAlphaClipShader = "Shader \"ToolkitTest/Base (AlphaClip)\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} _ClipSharpness (\"Sharpness\", Vector) = (1000, 1000, 0, 0) } SubShader { Pass { Cull Off } } }";
        const string kDepthShader = "Shader \"Toolkit/Depth\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} _ClipSharpness (\"Sharpness\", Vector) = (1000, 1000, 0, 0) } SubShader { Pass { Cull Off } } }";
        const int kUILayer = 5;

        static List<Object> s_Made = new List<Object>();
        static Material s_Material;
        static Material s_Second;
        static UIWidgetPanel s_Panel;
        static Transform s_Group;
        static CountingWidget s_A;
        static CountingWidget s_B;

        static T Keep<T>(T made) where T : Object
        {
            s_Made.Add(made);
            return made;
        }

        static GameObject Make(string name, Transform parent)
        {
            GameObject go = Keep(new GameObject(name));
            if (parent != null)
                go.transform.parent = parent;
            return go;
        }

        static Material BaseMaterial(string name)
        {
            Material m = Keep(new Material(kBaseShader));
            m.name = name;
            return m;
        }

        public static void Clear()
        {
            foreach (Object made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            foreach (UIDrawBatch batch in Object.FindObjectsOfType(typeof(UIDrawBatch)))
                Object.DestroyImmediate(batch.gameObject);
            UICamera.cameraList.Clear();
            CountingWidget.fills = 0;
        }

        static CountingWidget AddWidget(string name, Transform parent, Vector3 position, int depth, Material material)
        {
            GameObject go = Make(name, parent);
            go.transform.localPosition = position;
            go.transform.localScale = new Vector3(20f, 20f, 1f);
            CountingWidget w = go.AddComponent<CountingWidget>();
            w.pivot = UIWidgetPivot.TopLeft;
            w.depth = depth;
            w.material = material;
            return w;
        }

        // Root / Panel (panel) / Group / A and B, one material, depths 1 and 0.
        public static void MakePanelOfTwo()
        {
            s_Material = BaseMaterial("One");
            GameObject root = Make("Root", null);
            GameObject panel = Make("Panel", root.transform);
            s_Panel = panel.AddComponent<UIWidgetPanel>();
            s_Group = Make("Group", panel.transform).transform;
            s_A = AddWidget("A", s_Group, new Vector3(0f, 0f, 0f), 1, s_Material);
            s_B = AddWidget("B", s_Group, new Vector3(100f, 0f, 0f), 0, s_Material);
        }

        public static int Fills() { return CountingWidget.fills; }

        public static int BatchCount() { return s_Panel.drawBatches.Count; }

        static Mesh BatchMesh(int index) { return s_Panel.drawBatches[index].GetComponent<MeshFilter>().sharedMesh; }

        // x of every fourth vertex (each quad's top-right corner) of the first batch.
        public static string QuadXs()
        {
            if (s_Panel.drawBatches.Count == 0)
                return "";
            string text = "";
            Vector3[] verts = BatchMesh(0).vertices;
            for (int i = 0; i < verts.Length; i += 4)
                text += verts[i].x.ToString("R", System.Globalization.CultureInfo.InvariantCulture) + " ";
            return text;
        }

        public static void MoveGroup() { s_Group.localPosition = new Vector3(5f, 0f, 0f); }

        public static void SetDepths(int a, int b)
        {
            s_A.depth = a;
            s_B.depth = b;
        }

        public static void SecondMaterialWidget()
        {
            s_Second = BaseMaterial("Two");
            AddWidget("C", s_Group, new Vector3(200f, 0f, 0f), 0, s_Second);
        }

        // The mesh each batch shows now, by material name.
        static Dictionary<string, Mesh> s_Shown = new Dictionary<string, Mesh>();

        public static void RememberMeshes()
        {
            s_Shown.Clear();
            foreach (UIDrawBatch batch in s_Panel.drawBatches)
                s_Shown[batch.material.name] = batch.GetComponent<MeshFilter>().sharedMesh;
        }

        // Materials whose batch shows another mesh than remembered, in name order.
        public static string RefilledMaterials()
        {
            List<string> names = new List<string>();
            foreach (UIDrawBatch batch in s_Panel.drawBatches)
                if (s_Shown[batch.material.name] != batch.GetComponent<MeshFilter>().sharedMesh)
                    names.Add(batch.material.name);
            names.Sort();
            return string.Join(" ", names.ToArray());
        }

        public static void HideA() { s_A.alpha = 0f; }
        public static void HideB() { s_B.alpha = 0f; }

        public static void SetPanelEnabled(bool enabled) { s_Panel.enabled = enabled; }

        public static int BatchObjects() { return Object.FindObjectsOfType(typeof(UIDrawBatch)).Length; }

        // A widget below a tree without panel: the panel goes on the topmost object and its
        // layer on the tree, except below a panel of its own.
        public static void PanelOnTheTopmostAncestor()
        {
            GameObject top = Make("Top", null);
            top.layer = kUILayer;
            GameObject middle = Make("Middle", top.transform);
            GameObject own = Make("OwnPanel", top.transform);
            own.AddComponent<UIWidgetPanel>();
            GameObject below = Make("BelowOwn", own.transform);
            Material m = BaseMaterial("Tree");
            CountingWidget w = AddWidget("Leaf", middle.transform, Vector3.zero, 0, m);
            Check.Equal(top.GetComponent<UIWidgetPanel>(), w.panel, "the panel is on the topmost object");
            Check.Equal(kUILayer, middle.layer, "the tree takes the panel's layer");
            Check.Equal(kUILayer, w.gameObject.layer, "the widget too");
            Check.Equal(0, own.layer, "a sub-tree with its own panel keeps its layer");
            Check.Equal(0, below.layer, "and everything below it");

            GameObject alone = Make("Alone", null);
            CountingWidget topmost = alone.AddComponent<CountingWidget>();
            topmost.material = m;
            Check.True(topmost.panel == null, "a topmost widget gets no panel");
            Check.True(alone.GetComponent<UIWidgetPanel>() == null, "and none is added");
        }

        public static void WidgetOnThePanelsObject()
        {
            GameObject root = Make("RefusingRoot", null);
            GameObject panel = Make("Refusing", root.transform);
            UIWidgetPanel p = panel.AddComponent<UIWidgetPanel>();
            CountingWidget w = panel.AddComponent<CountingWidget>();
            w.material = BaseMaterial("Refused");
            Check.Equal(0, p.widgets.Count, "the panel does not list it");
        }

        // Clipping: a 100 x 100 rectangle at the origin, a widget touching its right edge and one
        // a pixel beyond it.
        public static void ClippedPanel(float clipWidth)
        {
            MakePanelOfTwo();
            s_A.cachedTransform.localPosition = new Vector3(50f, 0f, 0f);
            s_B.cachedTransform.localPosition = new Vector3(51f, 0f, 0f);
            s_Panel.clipMode = UIPanelClipMode.AlphaClip;
            s_Panel.clipRect = new Vector4(0f, 0f, clipWidth, 100f);
        }

        public static void MoveBTo(float x) { s_B.cachedTransform.localPosition = new Vector3(x, 0f, 0f); }

        public static void NudgeClip(float centreX) { s_Panel.clipRect = new Vector4(centreX, 0f, 100f, 100f); }

        // A camera on the left half of the screen draws the panel's layer.
        public static void LayerCamera()
        {
            GameObject go = Make("LayerCamera", null);
            Camera cam = go.AddComponent<Camera>();
            cam.rect = new Rect(0f, 0f, 0.5f, 1f);
            cam.cullingMask = 1 << kUILayer;
            go.AddComponent<UICamera>();
            s_Panel.gameObject.layer = kUILayer;
            UIWidgetPanel.SetChildLayer(s_Panel.cachedTransform, kUILayer);
        }

        public static float LayerCameraWidth() { return UICamera.FindCameraForLayer(kUILayer).cachedCamera.pixelWidth; }

        public static int VisibleFlagOfB() { return s_B.visibleFlag; }

        // B moves below a second panel and checks its parent.
        public static void MoveBToASecondPanel()
        {
            GameObject second = Make("Second Panel", s_Panel.cachedTransform.parent);
            UIWidgetPanel panel = second.AddComponent<UIWidgetPanel>();
            s_B.cachedTransform.parent = second.transform;
            s_B.CheckParent();
            Check.True(s_B.panel == panel, "B is the second panel's");
            Check.True(!s_Panel.widgets.Contains(s_B), "and not the first one's");
            Check.True(s_Panel.FindNode(s_B.cachedTransform) == null, "nor watched by it");
        }

        public static int SecondPanelBatches()
        {
            UIWidgetPanel panel = s_B.panel;
            return panel != null ? panel.drawBatches.Count : -1;
        }

        static LateMaterialWidget s_Late;

        // Below the panel of two, a widget without material.
        public static void WidgetWithoutMaterial()
        {
            MakePanelOfTwo();
            GameObject go = Make("Late", s_Group);
            go.transform.localPosition = new Vector3(300f, 0f, 0f);
            go.transform.localScale = new Vector3(20f, 20f, 1f);
            s_Late = go.AddComponent<LateMaterialWidget>();
            s_Late.pivot = UIWidgetPivot.TopLeft;
            s_Late.depth = 2;
        }

        public static bool LateAttached() { return s_Panel.widgets.Contains(s_Late); }

        public static void GiveLateMaterial() { s_Late.late = s_Material; }
    }
}
