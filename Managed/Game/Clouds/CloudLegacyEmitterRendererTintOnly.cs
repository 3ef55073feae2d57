// The legacy-emitter writer that colours every particle with the cloud's tint.
using VeltaEngine;

public class CloudLegacyEmitterRendererTintOnly<TCloud, TAsset, TShape> : CloudLegacyEmitterRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudLegacyEmitterRendererTintOnly() {}

    public override bool unusedFlag { get { return true; } }
    public override bool isMeshWriter { get { return false; } }
    public override bool usesHeightGradient { get { return false; } }
    public override bool usesLightGradient { get { return false; } }
    public override bool alwaysTrue { get { return true; } }

    public override Particle ConvertParticle(CloudParticle p)
    {
        TCloud cloud = cachedCloud;
        Color c = cloud.tint;
        return MakeParticle(p, FinishTintOnly(p, c));
    }
}
