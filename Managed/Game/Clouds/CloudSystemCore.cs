// The cloud component: what a cloud looks like (material and cell grid, tint, the height and
// light gradients with their weights, coverage and the alphas derived from it, an optional light
// source, markers), the bounds of its particles, its uniform scale, and where its particles come
// from (the particle asset, handed to the particle component at start-up, and the shape asset
// used while editing). TCloud is the concrete cloud class that closes the parameters.
//
// Every change of a visual property reaches the particle component at once: through Refresh (it
// becomes dirty and rebuilds at the cloud's next render), OnGridChanged or ApplyMaterial. The
// cloud's only per-frame work is passing the engine's OnWillRenderObject on.
//
// Editing members (asset editing, helper objects, defaults) work only while the engine is not
// playing and raise the invalid-operation error otherwise.
using System;
using VeltaEngine;

public class CloudSystemCore<TCloud, TAsset, TShape> : CloudComponentBase
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    const int kDefaultMaterialGridSize = 4;

    [SerializeField] private TAsset m_ParticleAsset;
    [SerializeField] private TShape m_ShapeAsset;
    private CloudDescriptorRecord descriptor = new CloudDescriptorRecord();
    private CloudParticleComponent<TCloud, TAsset, TShape> m_ParticleComponent;
    [SerializeField] private Material m_Material;
    private Transform cachedTransformValue;
    // Edited by the cloud editing tools, which rebuild the spans afterwards.
    public CloudHeightColorKey[] heightGradient = new CloudHeightColorKey[0];
    private float[] heightGradientSpans;
    [SerializeField] private Component m_LightSource;
    public CloudMarker[] markers = new CloudMarker[0];
    public CloudLightColorKey[] lightGradient = new CloudLightColorKey[0];
    private float[] lightGradientSpans;
    [SerializeField] private int m_ExtraValue;
    [SerializeField] private int m_GridWidth;
    [SerializeField] private int m_GridHeight;
    [SerializeField] private Color m_Tint = Color.white;
    [SerializeField] private float m_HeightWeight = 0.5f;
    [SerializeField] private float m_LightWeight = 0.5f;
    [SerializeField] private float m_Scale = 1f;
    [SerializeField] private float m_Coverage = 1f;
    [SerializeField] private float m_CoreAlpha = 1f;
    [SerializeField] private float m_EdgeAlpha = 1f;
    private Bounds m_Bounds;
    private float boundsBottom;
    private float boundsHeight;
    private float inverseBoundsHeight;

    public CloudSystemCore() {}

    // ---- Properties

    public TAsset particleAsset { get { return m_ParticleAsset; } }

    public TShape shapeAsset
    {
        get
        {
            CloudEditMode.Require();
            return m_ShapeAsset;
        }
    }

    public CloudParticleComponent<TCloud, TAsset, TShape> particleComponent
    {
        get
        {
            CloudEditMode.Require();
            return m_ParticleComponent;
        }
        set
        {
            CloudEditMode.Require();
            m_ParticleComponent = value;
        }
    }

    public bool hasParticleComponent { get { return m_ParticleComponent; } }

    public Material material
    {
        get { return m_Material; }
        set
        {
            if (value == m_Material)
                return;
            m_Material = value;
            m_ParticleComponent.ApplyMaterial();
        }
    }

    // The comparison takes the value before it is raised to 1, so 0 notifies even at width 1.
    public int gridWidth
    {
        get { return m_GridWidth; }
        set
        {
            if (value == m_GridWidth)
                return;
            m_GridWidth = Math.Max(value, 1);
            m_ParticleComponent.OnGridChanged();
        }
    }

    public int gridHeight
    {
        get { return m_GridHeight; }
        set
        {
            if (value == m_GridHeight)
                return;
            m_GridHeight = Math.Max(value, 1);
            m_ParticleComponent.OnGridChanged();
        }
    }

    public int cellCount { get { return m_GridWidth * m_GridHeight; } }

    public Color tint
    {
        get { return m_Tint; }
        set
        {
            m_Tint = value;
            Refresh();
        }
    }

    // The weights add up to 1; they change the output only where a writer uses both gradients.
    public float heightWeight
    {
        get { return m_HeightWeight; }
        set
        {
            m_HeightWeight = value;
            m_LightWeight = 1f - value;
            RefreshIfBothGradients();
        }
    }

    public float lightWeight
    {
        get { return m_LightWeight; }
        set
        {
            m_LightWeight = value;
            m_HeightWeight = 1f - value;
            RefreshIfBothGradients();
        }
    }

    // Loaded particles keep the scale they were loaded with: nothing is refreshed or rescaled.
    public float scale
    {
        get { return m_Scale; }
        set
        {
            CloudEditMode.Require();
            if (value != m_Scale)
                m_Scale = value < 0f ? 0f : value;
        }
    }

    public override float cloudScale { get { return m_Scale; } }

    public float coverage
    {
        get { return m_Coverage; }
        set
        {
            m_Coverage = value;
            UpdateCoverageAlphas();
            Refresh();
        }
    }

    public float coreAlpha
    {
        get { return m_CoreAlpha; }
        set
        {
            m_CoreAlpha = value;
            Refresh();
        }
    }

    public float edgeAlpha
    {
        get { return m_EdgeAlpha; }
        set
        {
            m_EdgeAlpha = value;
            Refresh();
        }
    }

    // A turned light is noticed by the writers through the light rotation, not through Refresh.
    public Component lightSource { get { return m_LightSource; } set { m_LightSource = value; } }

    public int extraValue { get { return m_ExtraValue; } set { m_ExtraValue = value; } }

    public Bounds bounds { get { return m_Bounds; } }

    public Transform cachedTransform
    {
        get
        {
            if (cachedTransformValue == null)
                cachedTransformValue = transform;
            return cachedTransformValue;
        }
    }

    public bool isMeshWriter { get { return m_ParticleComponent.isMeshWriter; } }
    public bool usesHeightGradient { get { return m_ParticleComponent.usesHeightGradient; } }
    public bool usesLightGradient { get { return m_ParticleComponent.usesLightGradient; } }
    public bool alwaysTrue { get { return m_ParticleComponent.alwaysTrue; } }

    // ---- The particle component

    public override void Refresh() { m_ParticleComponent.SetDirty(); }

    // The engine's message for each camera about to render the cloud's renderer.
    void OnWillRenderObject() { m_ParticleComponent.UpdateParticles(); }

    public int particleCount { get { return m_ParticleComponent.particleCount; } }

    public CloudParticle GetParticle(int index) { return m_ParticleComponent.GetParticle(index); }

    public void SetParticle(int index, CloudParticle particle) { m_ParticleComponent.SetParticle(index, particle); }

    // ---- Placement

    public Matrix4x4 GetLocalMatrix()
    {
        float s = cloudScale;
        return Matrix4x4.TRS(cachedTransform.position, cachedTransform.rotation, new Vector3(s, s, s));
    }

    public Matrix4x4 GetUnscaledLocalMatrix() { return Matrix4x4.TRS(cachedTransform.position, cachedTransform.rotation, Vector3.one); }

    // The cloud transform's local scale under the writers' helper objects.
    public Vector3 GetUnitScale() { return Vector3.one; }

    // The same under the legacy emitter's helper object.
    public Vector3 GetEmitterScale() { return new Vector3(1.0001f, 1.0001f, 1.0001f); }

    // 0 at the bottom of the bounds, 1 at the top.
    public float NormalizeValue(float y) { return (y - boundsBottom) * inverseBoundsHeight; }

    public CloudDescriptorRecord GetDescriptor()
    {
        descriptor.heightGradient = heightGradient;
        descriptor.heightGradientSpans = heightGradientSpans;
        descriptor.markers = markers;
        descriptor.lightGradient = lightGradient;
        descriptor.lightGradientSpans = lightGradientSpans;
        descriptor.m_Tint = m_Tint;
        descriptor.m_CoreAlpha = m_CoreAlpha;
        descriptor.m_EdgeAlpha = m_EdgeAlpha;
        descriptor.m_HeightWeight = m_HeightWeight;
        descriptor.m_LightWeight = m_LightWeight;
        descriptor.boundsBottom = boundsBottom;
        descriptor.inverseBoundsHeight = inverseBoundsHeight;
        return descriptor;
    }

    // ---- Start-up

    // Runs once the scene's components exist and before the first render.
    void Start() { Initialize(); }

    // In play mode the particle asset is handed to the particle component once and forgotten:
    // a playing cloud keeps its particles only there.
    public void Initialize()
    {
        m_ParticleComponent = GetComponent<CloudParticleComponent<TCloud, TAsset, TShape>>();
        if (!Application.isPlaying && !m_ParticleComponent)
        {
            EnsureHeightGradientEnds();
            EnsureLightGradientEnds();
            EnsureMarker();
            EnsureShapeDefaults();
            EnsureDefaultMaterial();
            m_ParticleComponent = GetComponent<CloudParticleComponent<TCloud, TAsset, TShape>>();
        }
        if (m_ParticleComponent)
        {
            RecalculateBounds();
            UpdateCoverageAlphas();
            RebuildHeightGradientSpans();
            RebuildLightGradientSpans();
            ApplyMarkers();
            if (m_ParticleAsset)
                m_ParticleComponent.LoadParticles(m_ParticleAsset);
        }
        if (Application.isPlaying)
            m_ParticleAsset = null;
    }

    // The union of one cube per particle (centre the position, edge the bounding size), in the
    // cloud's local space; the asset's particles are scaled as they will be once loaded.
    public void RecalculateBounds()
    {
        bool fromAsset = m_ParticleAsset;
        float s = fromAsset ? cloudScale : 1f;
        int count = fromAsset ? m_ParticleAsset.particleCount : m_ParticleComponent.particleCount;
        for (int i = 0; i < count; i++)
        {
            CloudParticle particle = fromAsset ? m_ParticleAsset.GetParticle(i) : m_ParticleComponent.GetParticle(i);
            IncludeCube(i, particle.position * s, particle.boundingSize * s);
        }
        if (count == 0)
            m_Bounds = new Bounds(Vector3.zero, Vector3.zero);
        Vector3 min = m_Bounds.min;
        boundsBottom = min.y;
        boundsHeight = m_Bounds.max.y - min.y;
        // An empty or flat set keeps the previous inverse.
        if (boundsHeight != 0f)
            inverseBoundsHeight = 1f / boundsHeight;
    }

    void IncludeCube(int i, Vector3 centre, float edge)
    {
        Bounds cube = new Bounds(centre, new Vector3(edge, edge, edge));
        if (i == 0)
            m_Bounds = cube;
        else
            m_Bounds.Include(cube);
    }

    // Core particles fade in over the first half of the coverage range, the others over the
    // second half. Nothing is clamped; not-a-number counts as the first half.
    public void UpdateCoverageAlphas()
    {
        if (m_Coverage > 0.5f)
        {
            m_CoreAlpha = 1f;
            m_EdgeAlpha = (m_Coverage - 0.5f) * 2f;
        }
        else
        {
            m_CoreAlpha = m_Coverage * 2f;
            m_EdgeAlpha = 0f;
        }
    }

    public void ApplyMarkers()
    {
        foreach (CloudMarker marker in markers)
            marker.Apply(this);
        Refresh();
    }

    // ---- Gradients

    public Color EvaluateHeightColor(float t) { return CloudColorKey.Evaluate(heightGradient, heightGradientSpans, t); }

    public Color EvaluateLightColor(float t) { return CloudColorKey.Evaluate(lightGradient, lightGradientSpans, t); }

    public void RebuildHeightGradientSpans()
    {
        heightGradientSpans = CloudColorKey.RebuildSpans(heightGradient, heightGradientSpans);
        Refresh();
    }

    public void RebuildLightGradientSpans()
    {
        lightGradientSpans = CloudColorKey.RebuildSpans(lightGradient, lightGradientSpans);
        Refresh();
    }

    public bool isHeightGradientSorted { get { return CloudColorKey.IsSorted(heightGradient); } }

    public bool isLightGradientSorted { get { return CloudColorKey.IsSorted(lightGradient); } }

    public void SortHeightGradient() { Array.Sort(heightGradient); }

    public void SortLightGradient() { Array.Sort(lightGradient); }

    // Fixed keys gray at 0 and white at 1, where missing.
    public void EnsureHeightGradientEnds()
    {
        CloudEditMode.Require();
        bool added = AppendEndKey(ref heightGradient, CloudHeightColorKey.kLowerEnd, Color.gray);
        added |= AppendEndKey(ref heightGradient, CloudHeightColorKey.kUpperEnd, Color.white);
        if (added)
            SortHeightGradient();
    }

    // Fixed keys white at -1 and gray at 1, where missing.
    public void EnsureLightGradientEnds()
    {
        CloudEditMode.Require();
        bool added = AppendEndKey(ref lightGradient, CloudLightColorKey.kLowerEnd, Color.white);
        added |= AppendEndKey(ref lightGradient, CloudLightColorKey.kUpperEnd, Color.gray);
        if (added)
            SortLightGradient();
    }

    static bool AppendEndKey<TKey>(ref TKey[] keys, float time, Color color) where TKey : CloudColorKey, new()
    {
        if (CloudColorKey.HasFixedKeyAt(keys, time))
            return false;
        TKey key = new TKey();
        key.isFixed = true;
        key.time = time;
        key.color = color;
        Array.Resize(ref keys, keys.Length + 1);
        keys[keys.Length - 1] = key;
        return true;
    }

    // ---- Edit-mode commands

    public void CreateHelperObjects()
    {
        CloudEditMode.Require();
        m_ParticleComponent.CreateHelperObjects();
    }

    // Quietly does nothing while playing.
    public override void ReleaseGeneratedData()
    {
        if (!Application.isPlaying)
            m_ParticleComponent.ReleaseGeneratedData();
    }

    public void EnsureMarker()
    {
        CloudEditMode.Require();
        if (markers.Length > 0)
            return;
        Array.Resize(ref markers, 1);
        markers[0] = new CloudMarker();
    }

    // A shape without groups gets one group with one arc; otherwise every group without arcs
    // gets one arc. Volumes are left alone.
    public void EnsureShapeDefaults()
    {
        CloudEditMode.Require();
        if (!m_ShapeAsset)
            return;
        if (m_ShapeAsset.groups.Length == 0)
        {
            Array.Resize(ref m_ShapeAsset.groups, 1);
            m_ShapeAsset.groups[0] = new CloudShapeGroup();
            AddDefaultArc(m_ShapeAsset.groups[0]);
            return;
        }
        foreach (CloudShapeGroup group in m_ShapeAsset.groups)
        {
            if (group.arcs.Length == 0)
                AddDefaultArc(group);
        }
    }

    static void AddDefaultArc(CloudShapeGroup group)
    {
        Array.Resize(ref group.arcs, group.arcs.Length + 1);
        group.arcs[group.arcs.Length - 1] = new CloudShapeArc();
    }

    // Without a cell grid: the default material with a 4 x 4 grid, or, when that resource is
    // missing or no material, a 1 x 1 grid and the material as it was. No notification follows.
    public void EnsureDefaultMaterial()
    {
        CloudEditMode.Require();
        if (m_GridWidth != 0 && m_GridHeight != 0)
            return;
        Material found = Resources.Load(CloudLiterals.kDefaultCloudMaterialResource) as Material;
        if (found)
        {
            m_Material = found;
            m_GridWidth = kDefaultMaterialGridSize;
            m_GridHeight = kDefaultMaterialGridSize;
        }
        else
        {
            m_GridWidth = 1;
            m_GridHeight = 1;
        }
    }

    public void CreateAssets()
    {
        CloudEditMode.Require();
        m_ShapeAsset = ScriptableObject.CreateInstance<TShape>();
        m_ParticleAsset = ScriptableObject.CreateInstance<TAsset>();
        m_ShapeAsset.name = CloudLiterals.kDefaultShapeAssetObject;
        m_ParticleAsset.name = CloudLiterals.kDefaultParticleAssetObject;
        EnsureShapeDefaults();
    }

    void RefreshIfBothGradients()
    {
        if (m_ParticleComponent.usesHeightGradient && m_ParticleComponent.usesLightGradient)
            Refresh();
    }
}
