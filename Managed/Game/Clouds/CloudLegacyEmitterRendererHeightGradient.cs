// The legacy-emitter writer that colours each particle at its centre from the height gradient, by
// the particle's height in the cloud's bounds.
using VeltaEngine;

public class CloudLegacyEmitterRendererHeightGradient<TCloud, TAsset, TShape> : CloudLegacyEmitterRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudLegacyEmitterRendererHeightGradient() {}

    public override bool unusedFlag { get { return false; } }
    public override bool isMeshWriter { get { return false; } }
    public override bool usesHeightGradient { get { return true; } }
    public override bool usesLightGradient { get { return false; } }
    public override bool alwaysTrue { get { return true; } }

    public override Particle ConvertParticle(CloudParticle p)
    {
        TCloud cloud = cachedCloud;
        Color c = cloud.EvaluateHeightColor(cloud.NormalizeValue(p.position.y));
        return MakeParticle(p, Finish(p, c));
    }
}
