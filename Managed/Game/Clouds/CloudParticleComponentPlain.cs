// The storage base of writers whose particles carry no colour of their own.
public abstract class CloudParticleComponentPlain<TCloud, TAsset, TShape> : CloudParticleComponent<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    protected CloudParticle[] particles = new CloudParticle[0];

    protected CloudParticleComponentPlain() {}

    public override int particleCount { get { return particles.Length; } }

    public override CloudParticle GetParticle(int index) { return particles[index]; }

    public override void SetParticle(int index, CloudParticle particle)
    {
        particles[index] = particle;
        SetDirty();
    }
}
