// Turns the widgets below it into one hidden mesh per material. Widgets register with the
// nearest panel above them; the panel records every transform between each widget and itself
// (UIPanelNode) and, once per frame in LateUpdate (after every widget's Update, so that a change
// made anywhere in the frame is drawn in that frame): notices which transforms moved or changed
// activity, culls widgets against its clip rectangle, lets the visible widgets update their
// geometry and refills the batch of every material whose content changed, in depth order.
// Moved widgets are only re-projected; only marked materials are refilled.
using System.Collections.Generic;
using VeltaEngine;

public class UIWidgetPanel : MonoBehaviour
{
    // Below this alpha a widget counts as hidden.
    const float kHiddenAlpha = 0.001f;
    // Culling waits this long (real time) after the last clip-rectangle change.
    const float kCullingDelay = 0.15f;
    // The very first clip change culls (almost) at once.
    const float kFirstCullingDelayEnd = 0.001f;
    // Hide flags of batch objects: not editable and not saved, shown in the hierarchy in debug
    // mode 2, hidden there otherwise.
    const int kBatchFlagsShown = 12;
    const int kBatchFlagsHidden = 13;
    const int kBatchDebugShown = 2;
    // Platforms whose pixel centres sit half a pixel off.
    const int kHalfPixelPlatformA = 2;
    const int kHalfPixelPlatformB = 5;
    const int kHalfPixelPlatformC = 7;
    // BroadcastMessage without a required receiver.
    const SendMessageOptions kNoReceiverRequired = SendMessageOptions.DontRequireReceiver;

    // Transforms are keys by identity: a destroyed transform must still find its entry.
    sealed class IdentityComparer : IEqualityComparer<Transform>
    {
        public bool Equals(Transform a, Transform b) { return ReferenceEquals(a, b); }
        public int GetHashCode(Transform t) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(t); }
    }

    // The strength of the spring that brings a target back inside the clip area.
    const float kConstrainStrength = 13f;

    public bool writeNormals = false;
    public bool useDepthMaterial = false;
    public bool skipTransformChecks = false;
    [SerializeField] int mBatchDebugMode = 1;
    [SerializeField] UIPanelClipMode mClipping = UIPanelClipMode.None;
    [SerializeField] Vector4 mClipRange = Vector4.zero;
    [SerializeField] Vector2 mClipSoftness = new Vector2(40f, 40f);

    // nodes: insertion order in nodeList, look-up through nodeIndex.
    Dictionary<Transform, UIPanelNode> nodeIndex = new Dictionary<Transform, UIPanelNode>(new IdentityComparer());
    List<UIPanelNode> nodeList = new List<UIPanelNode>();
    List<UIWidget> mWidgets = new List<UIWidget>();
    List<Material> dirtyMaterials = new List<Material>();
    List<UIDrawBatch> mDrawBatches = new List<UIDrawBatch>();
    UIFastList<Vector3> verts = new UIFastList<Vector3>();
    UIFastList<Vector3> normals = new UIFastList<Vector3>();
    UIFastList<Vector4> tangents = new UIFastList<Vector4>();
    UIFastList<Vector2> uvs = new UIFastList<Vector2>();
    UIFastList<Color> cols = new UIFastList<Color>();
    Transform mTrans;
    Camera layerCamera;
    List<Transform> deadTransforms = new List<Transform>();
    int layer = -1;
    bool sortPending = false;
    bool rebuildAll = false;
    bool mMaterialsChanged = false;
    float matrixStamp = 0f;
    Matrix4x4 worldToLocal = Matrix4x4.identity;
    Vector2 clipMin = Vector2.zero;
    Vector2 clipMax = Vector2.zero;
    bool visibilityCheckPending = false;
    float cullingDelayEnd = 0f;
    bool cullingWasActive = false;

    static float[] cornerScratch;
    static List<UIPanelNode> chainScratch;

    static UIWidgetPanel() { InitStatics(); }

    static void InitStatics()
    {
        cornerScratch = new float[4];
        chainScratch = new List<UIPanelNode>();
    }

    public Transform cachedTransform
    {
        get
        {
            if (mTrans == null)
                mTrans = transform;
            return mTrans;
        }
    }

    public bool materialsChanged { get { return mMaterialsChanged; } }

    public List<UIWidget> widgets { get { return mWidgets; } }

    public List<UIDrawBatch> drawBatches
    {
        get
        {
            PruneBatches();
            return mDrawBatches;
        }
    }

    public UIPanelClipMode clipMode
    {
        get { return mClipping; }
        set
        {
            if (mClipping != value)
            {
                visibilityCheckPending = true;
                mClipping = value;
                UpdateDrawBatches();
            }
        }
    }

    public Vector4 clipRect
    {
        get { return mClipRange; }
        set
        {
            if (mClipRange != value)
            {
                cullingDelayEnd = cullingDelayEnd == 0f ? kFirstCullingDelayEnd : Time.realtimeSinceStartup + kCullingDelay;
                visibilityCheckPending = true;
                mClipRange = value;
                UpdateDrawBatches();
            }
        }
    }

    public Vector2 clipFeather
    {
        get { return mClipSoftness; }
        set
        {
            if (mClipSoftness != value)
            {
                mClipSoftness = value;
                UpdateDrawBatches();
            }
        }
    }

    public int batchDebugMode
    {
        get { return mBatchDebugMode; }
        set
        {
            if (mBatchDebugMode == value)
                return;
            mBatchDebugMode = value;
            int flags = value == kBatchDebugShown ? kBatchFlagsShown : kBatchFlagsHidden;
            PruneBatches();
            foreach (UIDrawBatch batch in mDrawBatches)
            {
                GameObject go = batch.gameObject;
                go.active = false;
                go.hideFlags = flags;
                go.active = true;
            }
        }
    }

    // The panel on t or its nearest ancestor; with create, a new one on the topmost ancestor when
    // there is none (never on t itself when t has no parent).
    public static UIWidgetPanel Find(Transform t, bool create)
    {
        Transform start = t;
        UIWidgetPanel found = null;
        while (found == null && t != null)
        {
            found = t.GetComponent<UIWidgetPanel>();
            if (found != null || t.parent == null)
                break;
            t = t.parent;
        }
        if (found == null && create && t != start)
        {
            found = t.gameObject.AddComponent<UIWidgetPanel>();
            SetChildLayer(found.cachedTransform, found.gameObject.layer);
        }
        return found;
    }

    public static UIWidgetPanel FindOnTransform(Transform t) { return Find(t, true); }

    // Sub-trees with a panel of their own keep their layers.
    public static void SetChildLayer(Transform t, int layer)
    {
        for (int i = 0; i < t.childCount; ++i)
        {
            Transform child = t.GetChild(i);
            if (child.GetComponent<UIWidgetPanel>() == null)
            {
                child.gameObject.layer = layer;
                SetChildLayer(child, layer);
            }
        }
    }

    void MarkDirty(Material m)
    {
        if (!dirtyMaterials.Contains(m))
        {
            dirtyMaterials.Add(m);
            mMaterialsChanged = true;
        }
    }

    public void AddWidget(UIWidget w)
    {
        if (w == null)
            return;
        UIPanelNode node = AddTransformChain(w.cachedTransform);
        if (node == null)
        {
            Debug.LogError(ToolkitLiterals.kPanelRefusedWidgetStart + UIToolkitUtil.GetHierarchy(w.gameObject) + ToolkitLiterals.kPanelRefusedWidgetEnd,
                           w.gameObject);
            return;
        }
        node.widget = w;
        if (!mWidgets.Contains(w))
        {
            mWidgets.Add(w);
            MarkDirty(w.material);
            sortPending = true;
        }
    }

    public void RemoveWidget(UIWidget w)
    {
        if (w == null)
            return;
        UIPanelNode node = FindNode(w.cachedTransform);
        if (node != null)
        {
            if (node.visibleFlag == 1)
                MarkDirty(w.material);
            RemoveTransformChain(w.cachedTransform);
        }
        mWidgets.Remove(w);
    }

    public void MarkMaterialAsChanged(Material m, bool sort)
    {
        if (m == null)
            return;
        if (sort)
            sortPending = true;
        MarkDirty(m);
    }

    public bool IsWatched(Transform t) { return t == cachedTransform || (t != null && nodeIndex.ContainsKey(t)); }

    public UIPanelNode FindNode(Transform t)
    {
        UIPanelNode node;
        return t != null && nodeIndex.TryGetValue(t, out node) ? node : null;
    }

    UIPanelNode AddTransformChain(Transform t)
    {
        UIPanelNode result = null;
        Transform own = cachedTransform;
        while (t != null && t != own)
        {
            UIPanelNode existing;
            if (nodeIndex.TryGetValue(t, out existing))
            {
                if (result == null)
                    result = existing;
                break;
            }
            UIPanelNode node = new UIPanelNode(t);
            nodeIndex.Add(t, node);
            nodeList.Add(node);
            if (result == null)
                result = node;
            t = t.parent;
        }
        return result;
    }

    void RemoveTransformChain(Transform t)
    {
        Transform own = cachedTransform;
        while (t != null && RemoveNode(t))
        {
            t = t.parent;
            if (t == null || t == own || t.childCount > 1)
                break;
        }
    }

    bool RemoveNode(Transform t)
    {
        UIPanelNode node;
        if (!nodeIndex.TryGetValue(t, out node))
            return false;
        nodeIndex.Remove(t);
        nodeList.Remove(node);
        return true;
    }

    public bool IsVisible(UIWidget w)
    {
        if (!w.enabled || !w.gameObject.active || w.alpha < kHiddenAlpha)
            return false;
        if (mClipping == UIPanelClipMode.None)
            return true;
        Vector2 size = w.relativeSize;
        Vector2 p = Vector2.Scale(w.pivotOffset, size);
        Transform wt = w.cachedTransform;
        Vector3 a = wt.TransformPoint(p.x, p.y, 0f);
        Vector3 b = wt.TransformPoint(p.x + size.x, p.y, 0f);
        Vector3 c = wt.TransformPoint(p.x + size.x, p.y - size.y, 0f);
        Vector3 d = wt.TransformPoint(p.x, p.y - size.y, 0f);
        return AreCornersVisible(a, b, c, d);
    }

    // Touching the clip rectangle counts as visible.
    public bool AreCornersVisible(Vector3 a, Vector3 b, Vector3 c, Vector3 d)
    {
        UpdateTransformMatrix();
        a = worldToLocal.MultiplyPointAffine(a);
        b = worldToLocal.MultiplyPointAffine(b);
        c = worldToLocal.MultiplyPointAffine(c);
        d = worldToLocal.MultiplyPointAffine(d);
        cornerScratch[0] = a.x;
        cornerScratch[1] = b.x;
        cornerScratch[2] = c.x;
        cornerScratch[3] = d.x;
        float minX = Mathf.Min(cornerScratch);
        float maxX = Mathf.Max(cornerScratch);
        cornerScratch[0] = a.y;
        cornerScratch[1] = b.y;
        cornerScratch[2] = c.y;
        cornerScratch[3] = d.y;
        float minY = Mathf.Min(cornerScratch);
        float maxY = Mathf.Max(cornerScratch);
        return !(maxX < clipMin.x || maxY < clipMin.y || minX > clipMax.x || minY > clipMax.y);
    }

    void Start()
    {
        layer = gameObject.layer;
        layerCamera = FindLayerCamera(layer);
    }

    static Camera FindLayerCamera(int layer)
    {
        UICamera uiCamera = UICamera.FindCameraForLayer(layer);
        return uiCamera != null ? uiCamera.cachedCamera : UIToolkitUtil.FindCameraLayerMask(layer);
    }

    void OnEnable()
    {
        int count = mWidgets.Count;
        for (int i = 0; i < count; ++i)
            AddWidget(mWidgets[i]);
        rebuildAll = true;
    }

    void OnDisable()
    {
        for (int i = mDrawBatches.Count - 1; i >= 0; --i)
        {
            UIDrawBatch batch = mDrawBatches[i];
            if (batch != null)
                UIToolkitUtil.DestroyImmediate(batch.gameObject);
        }
        mDrawBatches.Clear();
        dirtyMaterials.Clear();
        nodeIndex.Clear();
        nodeList.Clear();
    }

    void LateUpdate()
    {
        UpdateTransformMatrix();
        UpdateTransforms();
        if (layer != gameObject.layer)
            ChangeLayer(gameObject.layer);
        UpdateWidgets();
        if (sortPending)
        {
            sortPending = false;
            mWidgets.Sort(UIWidget.CompareByDepth);
        }
        for (int i = 0; i < dirtyMaterials.Count; ++i)
            Fill(dirtyMaterials[i]);
        UpdateDrawBatches();
        dirtyMaterials.Clear();
        rebuildAll = false;
    }

    void ChangeLayer(int newLayer)
    {
        layer = newLayer;
        layerCamera = FindLayerCamera(layer);
        SetChildLayer(cachedTransform, layer);
        foreach (UIDrawBatch batch in mDrawBatches)
            if (batch != null)
                batch.gameObject.layer = layer;
    }

    void UpdateTransformMatrix()
    {
        float now = Time.realtimeSinceStartup;
        if (now != 0f && now == matrixStamp)
            return;
        matrixStamp = now;
        worldToLocal = cachedTransform.worldToLocalMatrix;
        if (mClipping == UIPanelClipMode.None)
            return;
        Vector2 size = new Vector2(mClipRange.z, mClipRange.w);
        if (size.x == 0f)
            size.x = layerCamera != null ? layerCamera.pixelWidth : Screen.width;
        if (size.y == 0f)
            size.y = layerCamera != null ? layerCamera.pixelHeight : Screen.height;
        Vector2 half = size * 0.5f;
        clipMin = new Vector2(mClipRange.x - half.x, mClipRange.y - half.y);
        clipMax = new Vector2(mClipRange.x + half.x, mClipRange.y + half.y);
    }

    void UpdateTransforms()
    {
        mMaterialsChanged = false;
        float now = Time.realtimeSinceStartup;
        bool culling = cullingDelayEnd < now;
        bool transformsChanged = false;
        if (!skipTransformChecks || culling != cullingWasActive)
        {
            foreach (UIPanelNode node in nodeList)
            {
                if (node.transform == null)
                {
                    deadTransforms.Add(node.transform);
                    continue;
                }
                if (node.HasChanged())
                {
                    node.changeFlag = 1;
                    transformsChanged = true;
                }
                else
                    node.changeFlag = -1;
            }
            foreach (Transform dead in deadTransforms)
                RemoveNode(dead);
            deadTransforms.Clear();
        }
        if (culling && !cullingWasActive)
            visibilityCheckPending = true;
        if (visibilityCheckPending || transformsChanged || rebuildAll)
            UpdateVisibility(culling, transformsChanged);
        cullingWasActive = culling;
        visibilityCheckPending = false;
    }

    void UpdateVisibility(bool culling, bool transformsChanged)
    {
        foreach (UIPanelNode node in nodeList)
        {
            UIWidget w = node.widget;
            if (w == null)
                continue;
            int v = 1;
            int current = node.visibleFlag;
            if (culling || transformsChanged)
            {
                if (node.changeFlag == -1)
                    node.changeFlag = ResolveChangeFlag(node);
                if (culling)
                    v = visibilityCheckPending || node.changeFlag == 1 ? (IsVisible(w) ? 1 : 0) : current;
            }
            if (v != current)
                node.changeFlag = 1;
            if (node.changeFlag == 1 && (v == 1 || current != 0))
            {
                node.visibleFlag = v;
                MarkDirty(w.material);
            }
        }
    }

    // A node's change flag from its nearest resolved ancestor; 0 at the panel.
    int ResolveChangeFlag(UIPanelNode start)
    {
        if (start.changeFlag != -1)
            return start.changeFlag;
        int result = 0;
        Transform t = start.transform.parent;
        while (true)
        {
            UIPanelNode node = FindNode(t);
            if (node == null)
            {
                result = 0;
                break;
            }
            if (node.changeFlag != -1)
            {
                result = node.changeFlag;
                break;
            }
            chainScratch.Add(node);
            t = t.parent;
        }
        foreach (UIPanelNode node in chainScratch)
            node.changeFlag = result;
        chainScratch.Clear();
        return result;
    }

    void UpdateWidgets()
    {
        foreach (UIPanelNode node in nodeList)
        {
            UIWidget w = node.widget;
            if (node.visibleFlag == 1 && w != null && w.UpdateGeometry(ref worldToLocal, node.changeFlag == 1))
                MarkDirty(w.material);
            node.changeFlag = 0;
        }
    }

    void Fill(Material m)
    {
        for (int i = mWidgets.Count - 1; i >= 0; --i)
            if (mWidgets[i] == null)
                mWidgets.RemoveAt(i);
        foreach (UIWidget w in mWidgets)
        {
            if (w.visibleFlag != 1 || w.material != m)
                continue;
            if (FindNode(w.cachedTransform) != null)
                w.WriteToBuffers(verts, uvs, cols, writeNormals ? normals : null, writeNormals ? tangents : null);
            else
                Debug.LogError(ToolkitLiterals.kPanelLostNode + UIToolkitUtil.GetHierarchy(w.gameObject), this);
        }
        if (verts.size > 0)
        {
            UIDrawBatch batch = GetDrawBatch(m, true);
            batch.useDepthMaterial = useDepthMaterial;
            batch.Set(verts, writeNormals ? normals : null, writeNormals ? tangents : null, uvs, cols);
        }
        else
        {
            UIDrawBatch batch = GetDrawBatch(m, false);
            if (batch != null)
            {
                mDrawBatches.Remove(batch);
                UIToolkitUtil.DestroyImmediate(batch.gameObject);
            }
        }
        verts.Clear();
        normals.Clear();
        tangents.Clear();
        uvs.Clear();
        cols.Clear();
    }

    void PruneBatches()
    {
        for (int i = mDrawBatches.Count - 1; i >= 0; --i)
            if (mDrawBatches[i] == null)
                mDrawBatches.RemoveAt(i);
    }

    public UIDrawBatch GetDrawBatch(Material m, bool create)
    {
        PruneBatches();
        foreach (UIDrawBatch existing in mDrawBatches)
            if (existing.material == m)
                return existing;
        if (!create)
            return null;
        GameObject go = new GameObject(ToolkitLiterals.kDrawBatchPrefix + m.name + ToolkitLiterals.kDrawBatchSuffix);
        DontDestroyOnLoad(go);
        go.layer = gameObject.layer;
        UIDrawBatch batch = go.AddComponent<UIDrawBatch>();
        batch.material = m;
        mDrawBatches.Add(batch);
        return batch;
    }

    // The batches stand where the panel stands, unparented, with its clip settings.
    void UpdateDrawBatches()
    {
        Vector4 range = Vector4.zero;
        if (mClipping != UIPanelClipMode.None)
            range = new Vector4(mClipRange.x, mClipRange.y, mClipRange.z * 0.5f, mClipRange.w * 0.5f);
        if (range.z == 0f)
            range.z = Screen.width * 0.5f;
        if (range.w == 0f)
            range.w = Screen.height * 0.5f;
        int platform = Application.platform;
        if (platform == kHalfPixelPlatformA || platform == kHalfPixelPlatformB || platform == kHalfPixelPlatformC)
        {
            range.x -= 0.5f;
            range.y += 0.5f;
        }
        Transform t = cachedTransform;
        foreach (UIDrawBatch batch in mDrawBatches)
        {
            if (batch == null)
                continue;
            batch.clipMode = mClipping;
            batch.clipRect = range;
            batch.clipFeather = mClipSoftness;
            batch.useDepthMaterial = useDepthMaterial;
            Transform bt = batch.cachedTransform;
            bt.position = t.position;
            bt.rotation = t.rotation;
            bt.localScale = t.lossyScale;
        }
    }

    // Lets every component below react (a fixed message), then rebuilds at once.
    public void Refresh()
    {
        BroadcastMessage(ToolkitLiterals.kPanelRefreshMessage, kNoReceiverRequired);
        LateUpdate();
    }

    // The offset that moves the rectangle min..max back inside the clip area (shrunk by the
    // feather when the edges are soft); z is 0.
    public Vector3 CalculateConstrainOffset(Vector2 min, Vector2 max)
    {
        Vector4 clip = clipRect;
        float halfX = clip.z * 0.5f;
        float halfY = clip.w * 0.5f;
        Vector2 minArea = new Vector2(clip.x - halfX, clip.y - halfY);
        Vector2 maxArea = new Vector2(clip.x + halfX, clip.y + halfY);
        if (clipMode == UIPanelClipMode.SoftClip)
        {
            Vector2 feather = clipFeather;
            minArea += feather;
            maxArea -= feather;
        }
        Vector2 offset = UIGeometryMath.ConstrainRect(min, max, minArea, maxArea);
        return new Vector3(offset.x, offset.y, 0f);
    }

    // Moves the target (and the bounds with it) back inside the clip area, at once or by a
    // spring that runs on real time in local space; false when it already lies inside.
    public bool ConstrainTargetToBounds(Transform target, ref Bounds targetBounds, bool immediate)
    {
        Vector3 offset = CalculateConstrainOffset(targetBounds.min, targetBounds.max);
        if (offset.magnitude <= 0f)
            return false;
        if (immediate)
        {
            target.localPosition += offset;
            targetBounds.center += offset;
            UISpringWorldPosition spring = target.GetComponent<UISpringWorldPosition>();
            if (spring != null)
                spring.enabled = false;
        }
        else
        {
            UISpringWorldPosition spring = UISpringWorldPosition.Begin(target.gameObject, target.localPosition + offset, kConstrainStrength);
            spring.ignoreTimeScale = true;
            spring.worldSpace = false;
        }
        return true;
    }

    public bool ConstrainTarget(Transform target, bool immediate)
    {
        Bounds bounds = UIGeometryMath.CalculateRelativeWidgetBounds(cachedTransform, target);
        return ConstrainTargetToBounds(target, ref bounds, immediate);
    }
}
