// Draws the combined geometry of one material of one panel: a root object of its own (the panel
// places it on its own world transform), a mesh filter and renderer, two meshes filled in turn
// so that a fill never rewrites the mesh the renderer was last handed, one index array shared by
// both, and the material's clipped copy and depth-only companion. The clip rectangle reaches the
// clipped copy just before each render, as texture offset and scale that map the rectangle onto
// -1..1, and a sharpness vector for the soft edge. The clipped shaders cut with a 2 x 2 edge ramp
// of the batch's own over the panel-space positions, through two matrices written beside those
// values: the fixed-function device has no per-pixel test of a position against a rectangle.
using VeltaEngine;

public class UIDrawBatch : MonoBehaviour
{
    // The engine's vertex limit of one mesh.
    const int kMaxVertices = 65000;
    // Not saved with the scene.
    const int kHideDontSave = 4;
    // Sharpness of an edge without feather.
    const float kHardEdge = 1000f;
    // Texture format, filter and wrap of the clip edge ramp.
    const int kARGB32 = 5;
    const int kBilinearFilter = 1;
    const int kClampWrap = 1;

    Transform mTrans;
    Material mSharedMat;
    Mesh meshA;
    Mesh meshB;
    MeshFilter meshFilter;
    MeshRenderer meshRenderer;
    Material clippedMaterial;
    Material depthMaterial;
    Texture2D clipEdge;
    int[] indices;
    // The arrays handed to the meshes, each exactly as long as the last fill: the mesh copies
    // them, so a fill of the same count reuses them and a steady interface makes no garbage for
    // the collector (a panel refills its batches on every frame something in it moves).
    Vector3[] vertexArray;
    Vector3[] normalArray;
    Vector4[] tangentArray;
    Vector2[] uvArray;
    Color[] colorArray;
    UIPanelClipMode mClipping = UIPanelClipMode.None;
    Vector4 mClipRange = Vector4.zero;
    Vector2 mClipSoft = Vector2.zero;
    bool mDepthMat = false;
    bool materialsDirty = true;
    bool nextIsMeshB = true;

    public Transform cachedTransform
    {
        get
        {
            if (mTrans == null)
                mTrans = transform;
            return mTrans;
        }
    }

    public Material material
    {
        get { return mSharedMat; }
        set { mSharedMat = value; }
    }

    public bool useDepthMaterial
    {
        get { return mDepthMat; }
        set
        {
            if (mDepthMat != value)
            {
                mDepthMat = value;
                materialsDirty = true;
            }
        }
    }

    public UIPanelClipMode clipMode
    {
        get { return mClipping; }
        set
        {
            if (mClipping != value)
            {
                mClipping = value;
                materialsDirty = true;
            }
        }
    }

    public Vector4 clipRect
    {
        get { return mClipRange; }
        set { mClipRange = value; }
    }

    public Vector2 clipFeather
    {
        get { return mClipSoft; }
        set { mClipSoft = value; }
    }

    public int triangleCount
    {
        get
        {
            Mesh mesh = nextIsMeshB ? meshA : meshB;
            return mesh != null ? mesh.vertexCount >> 1 : 0;
        }
    }

    static string ClipSuffix(UIPanelClipMode mode)
    {
        switch (mode)
        {
        case UIPanelClipMode.AlphaClip: return ToolkitLiterals.kClipSuffixAlphaClip;
        case UIPanelClipMode.HardClip: return ToolkitLiterals.kClipSuffixHardClip;
        case UIPanelClipMode.SoftClip: return ToolkitLiterals.kClipSuffixSoftClip;
        default: return "";
        }
    }

    public void UpdateMaterials()
    {
        bool clipped = mClipping != UIPanelClipMode.None;
        if (clipped)
        {
            string name = mSharedMat.shader.name;
            name = name.Replace(ToolkitLiterals.kClipSuffixAlphaClip, "");
            name = name.Replace(ToolkitLiterals.kClipSuffixHardClip, "");
            name = name.Replace(ToolkitLiterals.kClipSuffixSoftClip, "");
            name += ClipSuffix(mClipping);
            Shader variant = Shader.Find(name);
            if (variant == null)
                mClipping = UIPanelClipMode.None;
            else
            {
                // The copy made for the previous mode goes with the new one.
                if (clippedMaterial != null)
                    UIToolkitUtil.Destroy(clippedMaterial);
                clippedMaterial = new Material(mSharedMat);
                clippedMaterial.hideFlags = kHideDontSave;
                clippedMaterial.shader = variant;
            }
        }
        if (!clipped && clippedMaterial != null)
        {
            UIToolkitUtil.Destroy(clippedMaterial);
            clippedMaterial = null;
        }
        if (mDepthMat && depthMaterial == null)
        {
            depthMaterial = new Material(Shader.Find(ToolkitLiterals.kDepthShader));
            depthMaterial.hideFlags = kHideDontSave;
            depthMaterial.mainTexture = mSharedMat.mainTexture;
        }
        else if (!mDepthMat && depthMaterial != null)
        {
            UIToolkitUtil.Destroy(depthMaterial);
            depthMaterial = null;
        }
        Material active = clippedMaterial != null ? clippedMaterial : mSharedMat;
        if (depthMaterial != null)
        {
            Material[] shared = meshRenderer.sharedMaterials;
            if (shared == null || shared.Length != 2 || shared[1] != active)
                meshRenderer.sharedMaterials = new Material[] {depthMaterial, active};
        }
        else if (meshRenderer.sharedMaterial != active)
            meshRenderer.sharedMaterials = new Material[] {active};
    }

    // The mesh of this fill (meshB, meshA, meshB, ...): made, or cleared when its vertex count
    // changes or the indices were rebuilt; rebuild tells the caller to send the indices.
    public Mesh GetMesh(ref bool rebuild, int count)
    {
        bool useB = nextIsMeshB;
        nextIsMeshB = !useB;
        Mesh mesh = useB ? meshB : meshA;
        if (mesh == null)
        {
            mesh = new Mesh();
            mesh.hideFlags = kHideDontSave;
            mesh.name = (useB ? ToolkitLiterals.kMeshBPrefix : ToolkitLiterals.kMeshAPrefix) + mSharedMat.name;
            if (useB)
                meshB = mesh;
            else
                meshA = mesh;
            rebuild = true;
        }
        else if (rebuild || mesh.vertexCount != count)
        {
            rebuild = true;
            mesh.Clear();
        }
        return mesh;
    }

    public void Set(UIFastList<Vector3> v, UIFastList<Vector3> n, UIFastList<Vector4> t, UIFastList<Vector2> u, UIFastList<Color> c)
    {
        int count = v.size;
        if (count <= 0 || count != u.size || count != c.size || (count % 4) != 0)
        {
            ClearShownMesh();
            Debug.LogError(ToolkitLiterals.kBatchBadLists + count);
            return;
        }
        if (meshFilter == null)
            meshFilter = gameObject.GetComponent<MeshFilter>();
        if (meshFilter == null)
            meshFilter = gameObject.AddComponent<MeshFilter>();
        if (meshRenderer == null)
            meshRenderer = gameObject.GetComponent<MeshRenderer>();
        if (meshRenderer == null)
        {
            meshRenderer = gameObject.AddComponent<MeshRenderer>();
            UpdateMaterials();
        }
        if (count >= kMaxVertices)
        {
            ClearShownMesh();
            Debug.LogError(ToolkitLiterals.kBatchTooManyVertices + count);
            return;
        }
        int indexCount = (count >> 1) * 3;
        bool rebuild = indices == null || indices.Length != indexCount;
        if (rebuild)
        {
            indices = new int[indexCount];
            int index = 0;
            for (int q = 0; q < count; q += 4)
            {
                indices[index++] = q;
                indices[index++] = q + 1;
                indices[index++] = q + 2;
                indices[index++] = q + 2;
                indices[index++] = q + 3;
                indices[index++] = q;
            }
        }
        Mesh mesh = GetMesh(ref rebuild, count);
        mesh.vertices = CopyOf(v, ref vertexArray);
        if (n != null)
            mesh.normals = CopyOf(n, ref normalArray);
        if (t != null)
            mesh.tangents = CopyOf(t, ref tangentArray);
        mesh.uv = CopyOf(u, ref uvArray);
        mesh.colors = CopyOf(c, ref colorArray);
        if (rebuild)
            mesh.triangles = indices;
        mesh.RecalculateBounds();
        meshFilter.sharedMesh = mesh;
    }

    // The list's elements in the kept array, made anew only when the count changed; the list's
    // own storage stays with the list.
    static T[] CopyOf<T>(UIFastList<T> list, ref T[] kept)
    {
        if (kept == null || kept.Length != list.size)
            kept = new T[list.size];
        System.Array.Copy(list.buffer, kept, list.size);
        return kept;
    }

    void ClearShownMesh()
    {
        if (meshFilter != null && meshFilter.sharedMesh != null)
            meshFilter.sharedMesh.Clear();
    }

    void OnWillRenderObject()
    {
        if (materialsDirty)
        {
            materialsDirty = false;
            UpdateMaterials();
        }
        if (clippedMaterial == null)
            return;
        float cx = mClipRange.x, cy = mClipRange.y, hw = mClipRange.z, hh = mClipRange.w;
        clippedMaterial.mainTextureOffset = new Vector2(-cx / hw, -cy / hh);
        clippedMaterial.mainTextureScale = new Vector2(1f / hw, 1f / hh);
        Vector2 sharpness = new Vector2(kHardEdge, kHardEdge);
        if (mClipSoft.x > 0f)
            sharpness.x = hw / mClipSoft.x;
        if (mClipSoft.y > 0f)
            sharpness.y = hh / mClipSoft.y;
        clippedMaterial.SetVector(ToolkitLiterals.kClipSharpnessProperty, new Vector4(sharpness.x, sharpness.y, 0f, 0f));
        // Only the soft variant fades over the feather; the others cut at the rectangle.
        if (mClipping != UIPanelClipMode.SoftClip)
            sharpness = new Vector2(kHardEdge, kHardEdge);
        Vector2 scale = new Vector2(1f / hw, 1f / hh), offset = new Vector2(-cx / hw, -cy / hh);
        clippedMaterial.SetTexture(ToolkitLiterals.kClipEdgeTexture, ClipEdge());
        clippedMaterial.SetMatrix(ToolkitLiterals.kClipEdgeNearMatrix, EdgeRampMatrix(scale, offset, sharpness, 1f));
        clippedMaterial.SetMatrix(ToolkitLiterals.kClipEdgeFarMatrix, EdgeRampMatrix(scale, offset, sharpness, -1f));
    }

    // The ramp texture: alpha 1 in its upper right texel only, white, bilinear and clamped, so a
    // coordinate pair (0.25 + 0.5 a, 0.25 + 0.5 b) reads alpha a * b with a and b clamped to 0..1.
    Texture2D ClipEdge()
    {
        if (clipEdge != null)
            return clipEdge;
        clipEdge = new Texture2D(2, 2, kARGB32, false);
        clipEdge.hideFlags = kHideDontSave;
        clipEdge.filterMode = kBilinearFilter;
        clipEdge.wrapMode = kClampWrap;
        Color clear = new Color(1f, 1f, 1f, 0f);
        clipEdge.SetPixels(new Color[] {clear, clear, clear, Color.white});
        clipEdge.Apply(false, false);
        return clipEdge;
    }

    // The matrix taking a panel-space position p to the ramp coordinates of one pair of edges:
    // with c = p * scale + offset (-1..1 across the rectangle), ramp = sharpness * (1 + side * c),
    // side 1 for the left and bottom edges, -1 for the right and top ones.
    static Matrix4x4 EdgeRampMatrix(Vector2 scale, Vector2 offset, Vector2 sharpness, float side)
    {
        Matrix4x4 m = Matrix4x4.identity;
        m.m00 = 0.5f * sharpness.x * side * scale.x;
        m.m03 = 0.25f + 0.5f * sharpness.x * (1f + side * offset.x);
        m.m11 = 0.5f * sharpness.y * side * scale.y;
        m.m13 = 0.25f + 0.5f * sharpness.y * (1f + side * offset.y);
        return m;
    }

    void OnDestroy()
    {
        UIToolkitUtil.DestroyImmediate(meshA);
        UIToolkitUtil.DestroyImmediate(meshB);
        UIToolkitUtil.DestroyImmediate(clippedMaterial);
        UIToolkitUtil.DestroyImmediate(depthMaterial);
        UIToolkitUtil.DestroyImmediate(clipEdge);
    }
}
