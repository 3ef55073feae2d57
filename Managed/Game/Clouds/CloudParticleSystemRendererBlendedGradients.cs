// The particle-system writer that colours each particle at its centre with the weighted sum of the
// height and light gradients.
using VeltaEngine;

public class CloudParticleSystemRendererBlendedGradients<TCloud, TAsset, TShape> : CloudParticleSystemRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudParticleSystemRendererBlendedGradients() {}

    public override bool unusedFlag { get { return false; } }
    public override bool isMeshWriter { get { return false; } }
    public override bool usesHeightGradient { get { return true; } }
    public override bool usesLightGradient { get { return true; } }
    public override bool alwaysTrue { get { return true; } }

    public override ParticleSystem.Particle ConvertParticle(CloudParticle p)
    {
        TCloud cloud = cachedCloud;
        Color c = cloud.heightWeight * cloud.EvaluateHeightColor(cloud.NormalizeValue(p.position.y)) +
                  cloud.lightWeight * cloud.EvaluateLightColor(LightFactor(p));
        return MakeParticle(p, Finish(p, c));
    }
}
