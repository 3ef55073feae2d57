// The particle-system writer that colours each particle at its centre from the light gradient, by
// how the particle faces the light seen from the particle's marker.
using VeltaEngine;

public class CloudParticleSystemRendererLightGradient<TCloud, TAsset, TShape> : CloudParticleSystemRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudParticleSystemRendererLightGradient() {}

    public override bool unusedFlag { get { return true; } }
    public override bool isMeshWriter { get { return false; } }
    public override bool usesHeightGradient { get { return false; } }
    public override bool usesLightGradient { get { return true; } }
    public override bool alwaysTrue { get { return true; } }

    public override ParticleSystem.Particle ConvertParticle(CloudParticle p)
    {
        TCloud cloud = cachedCloud;
        Color c = cloud.EvaluateLightColor(LightFactor(p));
        return MakeParticle(p, Finish(p, c));
    }
}
