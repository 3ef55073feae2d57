// The writer that shows a cloud through the legacy particle emitter of its game object: one
// engine particle per cloud particle, handed to a non-emitting emitter whose renderer draws them
// as camera-facing billboards sorted by depth. Facing and order are the renderer's work; the
// writer fills position, size, roll, colour and the texture cell, and only when the particle set
// changed or (light writers) the light turned. The particle's energy carries its texture cell:
// cell count + 1 - cell index against a start energy of the cell count, with one tile cycle per
// life. Everything runs on the main thread.
using VeltaEngine;
using Object = VeltaEngine.Object;

public abstract class CloudLegacyEmitterRenderer<TCloud, TAsset, TShape> : CloudParticleComponentPlain<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    // Camera-facing billboards sorted by depth along the camera's viewing direction.
    const int kSortedBillboardMode = 2;

    [SerializeField] protected ParticleRenderer particleRenderer;
    [SerializeField] protected ParticleEmitter emitter;
    protected Particle[] emitterParticles = new Particle[0];

    protected CloudLegacyEmitterRenderer() {}

    public abstract Particle ConvertParticle(CloudParticle p);

    public override void LoadParticles(TAsset asset)
    {
        int n = asset.particleCount;
        particles = new CloudParticle[n];
        for (int i = 0; i < n; i++)
        {
            CloudParticle p = asset.GetParticle(i);
            p.index = i;
            p.position = p.position * cachedCloud.cloudScale;
            p.size = p.size * cachedCloud.cloudScale;
            SetParticle(i, p);
        }
        emitterParticles = new Particle[n];
        SetDirty();
        UpdateParticles();
    }

    public override void UpdateParticles()
    {
        UpdateLightDirection();
        if (!m_IsDirty && !lightRotationChanged)
            return;
        if (!Application.isPlaying && emitterParticles.Length != particles.Length)
            emitterParticles = new Particle[particles.Length];
        for (int i = 0; i < particles.Length; i++)
            emitterParticles[i] = ConvertParticle(particles[i]);
        emitter.particles = emitterParticles;
        m_IsDirty = false;
        CommitLightRotation();
    }

    public override void OnGridChanged()
    {
        TCloud cloud = cachedCloud;
        particleRenderer.uvAnimationXTile = cloud.gridWidth;
        particleRenderer.uvAnimationYTile = cloud.gridHeight;
        particleRenderer.uvTiles = BuildTiles(cloud.gridWidth, cloud.gridHeight);
    }

    // One tile per cell, row 0 the texture's top row; tile c - 1 holds cell c.
    public static Rect[] BuildTiles(int width, int height)
    {
        float du = 1f / width;
        float dv = 1f / height;
        Rect[] tiles = new Rect[width * height];
        for (int r = 0; r < height; r++)
            for (int c = 0; c < width; c++)
                tiles[r * width + c] = new Rect(c * du, (height - r - 1) * dv, du, dv);
        return tiles;
    }

    public override void ApplyMaterial() { particleRenderer.material = cachedCloud.material; }

    public override void Invalidate() { m_IsDirty = true; }

    // No animator is added: without one the engine neither ages nor moves the particles.
    public override void CreateHelperObjects()
    {
        CloudEditMode.Require();
        emitter = GetComponent<ParticleEmitter>();
        if (emitter == null)
            emitter = (ParticleEmitter)gameObject.AddComponent(CloudLiterals.kEmitterClassText);
        emitter.emit = false;
        emitter.useWorldSpace = false;
        particleRenderer = GetComponent<ParticleRenderer>();
        if (particleRenderer == null)
            particleRenderer = gameObject.AddComponent<ParticleRenderer>();
        ApplyMaterial();
        particleRenderer.particleRenderMode = kSortedBillboardMode;
        particleRenderer.maxParticleSize = float.PositiveInfinity;
        particleRenderer.receiveShadows = false;
        OnGridChanged();
        particleRenderer.uvAnimationCycles = 1f;
        HideHelperObjects();
        cachedCloud.cachedTransform.localScale = cachedCloud.GetEmitterScale();
    }

    public override void DestroyHelperObjects()
    {
        CloudEditMode.Require();
        if (particleRenderer != null)
            Object.DestroyImmediate(particleRenderer);
        if (emitter != null)
            Object.DestroyImmediate(emitter);
    }

    public override void HideHelperObjects()
    {
        CloudEditMode.Require();
        emitter.hideFlags = CloudEditMode.kHideFlags;
        particleRenderer.hideFlags = CloudEditMode.kHideFlags;
        hideFlags = CloudEditMode.kHideFlags;
    }

    public override void ReleaseGeneratedData() { CloudEditMode.Require(); }

    // How the particle's centre faces the light, seen from its marker: -1 towards, +1 away.
    protected float LightFactor(CloudParticle p)
    {
        return Vector3.Dot(localLightDirection, (p.position - cachedCloud.markers[p.markerIndex].scaledPosition).normalized);
    }

    // The core or edge alpha, then the tint on all four channels.
    protected Color Finish(CloudParticle p, Color c)
    {
        TCloud cloud = cachedCloud;
        c.a *= p.isCore ? cloud.coreAlpha : cloud.edgeAlpha;
        return c * cloud.tint;
    }

    protected Color FinishTintOnly(CloudParticle p, Color c)
    {
        TCloud cloud = cachedCloud;
        c.a *= p.isCore ? cloud.coreAlpha : cloud.edgeAlpha;
        return c;
    }

    protected Particle MakeParticle(CloudParticle p, Color color)
    {
        int cells = cachedCloud.cellCount;
        Particle made = new Particle();
        made.position = p.position;
        made.size = p.size.x;
        made.rotation = p.rotation;
        made.energy = (float)(cells + 1 - p.cellIndex);
        made.startEnergy = (float)cells;
        made.color = color;
        return made;
    }
}
