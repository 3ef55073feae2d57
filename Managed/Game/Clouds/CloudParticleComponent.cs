// The contract between a cloud component and the writer on the same game object that turns the
// cloud's particles into output (a mesh, a particle system or a legacy emitter). The cloud calls
// only the operations declared here and SetDirty; the writer reaches the cloud through
// cachedCloud.
//
// The base also tracks the light for light-dependent writers: the light's direction in the
// cloud's local space, and whether the light turned since the output was last built. A writer
// rebuilds when it is dirty or when the light rotation changed, then clears the dirty flag and
// commits the light rotation.
using VeltaEngine;

public abstract class CloudParticleComponent<TCloud, TAsset, TShape> : MonoBehaviour
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    protected TCloud m_CachedCloud;
    protected Vector3 localLightDirection;
    protected Quaternion lightRotation;
    // All zero until the first commit, so that the first light update counts as a change.
    protected Quaternion appliedLightRotation;
    protected bool m_IsDirty;

    protected CloudParticleComponent() {}

    // Rebuilds the output when it is dirty, when the light turned or (view-dependent writers)
    // when the view of the camera now rendering changed.
    public abstract void UpdateParticles();
    // Edit mode only: hides the helper objects the writer created.
    public abstract void HideHelperObjects();
    // Gives the output renderer the cloud's material.
    public abstract void ApplyMaterial();
    public abstract void SetParticle(int index, CloudParticle particle);
    public abstract CloudParticle GetParticle(int index);
    public abstract int particleCount { get; }
    // Adapts to a new cell grid of the cloud's texture.
    public abstract void OnGridChanged();
    // Replaces the particle set by the asset's particles.
    public abstract void LoadParticles(TAsset asset);
    // Edit mode only: releases generated output data.
    public abstract void ReleaseGeneratedData();
    // Edit mode only.
    public abstract void DestroyHelperObjects();
    // Edit mode only: creates the renderer, mesh holder, particle system or emitter.
    public abstract void CreateHelperObjects();
    public virtual void Invalidate() {}
    public abstract bool alwaysTrue { get; }
    public abstract bool usesLightGradient { get; }
    public abstract bool usesHeightGradient { get; }
    public abstract bool isMeshWriter { get; }
    public abstract bool unusedFlag { get; }

    // The cloud on the same game object, looked up again while there is none (or it was
    // destroyed).
    public TCloud cachedCloud
    {
        get
        {
            if ((Object)m_CachedCloud == null)
                m_CachedCloud = GetComponent<TCloud>();
            return m_CachedCloud;
        }
    }

    public bool isDirty { get { return m_IsDirty; } }

    public void SetDirty() { m_IsDirty = true; }

    // The light source's forward axis, or (0, 0, 1) without one, in the cloud's local space.
    public void UpdateLightDirection()
    {
        if (!usesLightGradient)
            return;
        TCloud cloud = cachedCloud;
        Component source = cloud.lightSource;
        Vector3 direction;
        if ((Object)source != null)
        {
            Transform light = source.transform;
            lightRotation = light.rotation;
            direction = light.forward;
        }
        else
        {
            lightRotation = Quaternion.identity;
            direction = new Vector3(0f, 0f, 1f);
        }
        localLightDirection = cloud.GetLocalMatrix().inverse.MultiplyVector(direction).normalized;
    }

    public void CommitLightRotation()
    {
        if (usesLightGradient)
            appliedLightRotation = lightRotation;
    }

    public bool lightRotationChanged { get { return usesLightGradient && appliedLightRotation != lightRotation; } }
}
