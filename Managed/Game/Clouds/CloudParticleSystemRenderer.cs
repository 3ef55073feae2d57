// The writer that hands a cloud's particles to the particle system of its game object, which
// serves only as container and renderer: emission is off and the writer sets every value of
// every particle itself, all of them in one SetParticles call, and only when the particle set
// changed or (light writers) the light turned. The particle's age carries its texture cell: the
// remaining lifetime is cell count + 1 - cell index against a start lifetime of the cell count.
// The subclasses differ only in how they colour a particle, at its centre. Nothing here reads
// the camera; everything runs on the main thread.
using VeltaEngine;
using Object = VeltaEngine.Object;

public abstract class CloudParticleSystemRenderer<TCloud, TAsset, TShape> : CloudParticleComponentPlain<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    // The advance after an edit-mode update and an invalidation while playing.
    const float kAdvanceSeconds = 0.001f;

    [SerializeField] protected ParticleSystem particleSystem;
    [SerializeField] protected ParticleSystemRenderer particleSystemRenderer;
    protected ParticleSystem.Particle[] outputParticles = new ParticleSystem.Particle[0];

    protected CloudParticleSystemRenderer() {}

    public abstract ParticleSystem.Particle ConvertParticle(CloudParticle p);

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
        outputParticles = new ParticleSystem.Particle[n];
        SetDirty();
        UpdateParticles();
    }

    public override void UpdateParticles()
    {
        UpdateLightDirection();
        if (!m_IsDirty && !lightRotationChanged)
            return;
        bool editing = !Application.isPlaying;
        if (editing && outputParticles.Length != particles.Length)
            outputParticles = new ParticleSystem.Particle[particles.Length];
        for (int i = 0; i < particles.Length; i++)
            outputParticles[i] = ConvertParticle(particles[i]);
        particleSystem.SetParticles(outputParticles, outputParticles.Length);
        m_IsDirty = false;
        CommitLightRotation();
        if (!editing)
            return;
        particleSystem.Simulate(kAdvanceSeconds);
        if (particleSystem.particleCount != cachedCloud.particleCount)
            m_IsDirty = true;
    }

    // The grid enters only through the cell count when particles are converted.
    public override void OnGridChanged() {}

    public override void ApplyMaterial() { particleSystemRenderer.sharedMaterial = cachedCloud.material; }

    public override void Invalidate()
    {
        m_IsDirty = true;
        if (Application.isPlaying)
            particleSystem.Simulate(kAdvanceSeconds);
    }

    public override void CreateHelperObjects()
    {
        CloudEditMode.Require();
        particleSystem = GetComponent<ParticleSystem>();
        if (particleSystem == null)
            particleSystem = gameObject.AddComponent<ParticleSystem>();
        particleSystem.enableEmission = false;
        particleSystemRenderer = GetComponent<ParticleSystemRenderer>();
        if (particleSystemRenderer == null)
            particleSystemRenderer = gameObject.AddComponent<ParticleSystemRenderer>();
        ApplyMaterial();
        particleSystemRenderer.renderMode = 0;
        particleSystemRenderer.maxParticleSize = float.PositiveInfinity;
        particleSystemRenderer.receiveShadows = false;
        HideHelperObjects();
        cachedCloud.cachedTransform.localScale = cachedCloud.GetUnitScale();
    }

    public override void DestroyHelperObjects()
    {
        CloudEditMode.Require();
        if (particleSystem != null)
            Object.DestroyImmediate(particleSystem);
        if (particleSystemRenderer != null)
            Object.DestroyImmediate(particleSystemRenderer);
    }

    public override void HideHelperObjects()
    {
        CloudEditMode.Require();
        particleSystem.hideFlags = CloudEditMode.kHideFlags;
        particleSystemRenderer.hideFlags = CloudEditMode.kHideFlags;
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

    protected ParticleSystem.Particle MakeParticle(CloudParticle p, Color color)
    {
        int cells = cachedCloud.cellCount;
        ParticleSystem.Particle made = new ParticleSystem.Particle();
        made.position = p.position;
        made.size = p.size.x;
        made.rotation = p.rotation;
        made.lifetime = (float)(cells + 1 - p.cellIndex);
        made.startLifetime = (float)cells;
        made.color = color;
        return made;
    }
}
