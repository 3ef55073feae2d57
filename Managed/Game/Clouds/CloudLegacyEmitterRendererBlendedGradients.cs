// The legacy-emitter writer that colours each particle at its centre with the weighted sum of the
// height and light gradients.
using VeltaEngine;

public class CloudLegacyEmitterRendererBlendedGradients<TCloud, TAsset, TShape> : CloudLegacyEmitterRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudLegacyEmitterRendererBlendedGradients() {}

    public override bool unusedFlag { get { return false; } }
    public override bool isMeshWriter { get { return false; } }
    public override bool usesHeightGradient { get { return true; } }
    public override bool usesLightGradient { get { return true; } }
    public override bool alwaysTrue { get { return true; } }

    public override Particle ConvertParticle(CloudParticle p)
    {
        TCloud cloud = cachedCloud;
        Color c = cloud.heightWeight * cloud.EvaluateHeightColor(cloud.NormalizeValue(p.position.y)) +
                  cloud.lightWeight * cloud.EvaluateLightColor(LightFactor(p));
        return MakeParticle(p, Finish(p, c));
    }
}
