// The particle-system writer that colours every particle with the cloud's tint.
using VeltaEngine;

public class CloudParticleSystemRendererTintOnly<TCloud, TAsset, TShape> : CloudParticleSystemRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudParticleSystemRendererTintOnly() {}

    public override bool unusedFlag { get { return true; } }
    public override bool isMeshWriter { get { return false; } }
    public override bool usesHeightGradient { get { return false; } }
    public override bool usesLightGradient { get { return false; } }
    public override bool alwaysTrue { get { return true; } }

    public override ParticleSystem.Particle ConvertParticle(CloudParticle p)
    {
        TCloud cloud = cachedCloud;
        Color c = cloud.tint;
        return MakeParticle(p, FinishTintOnly(p, c));
    }
}
