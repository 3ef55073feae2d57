// The storage base of writers whose particles carry their own colour. Seen as CloudParticle
// records, the colour takes no part: reading leaves it out and writing keeps it.
public abstract class CloudParticleComponentColored<TCloud, TAsset, TShape> : CloudParticleComponent<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    protected ColoredCloudParticle[] particles = new ColoredCloudParticle[0];

    protected CloudParticleComponentColored() {}

    public override int particleCount { get { return particles.Length; } }

    public override CloudParticle GetParticle(int index)
    {
        ColoredCloudParticle record = particles[index];
        CloudParticle particle;
        particle.index = record.index;
        particle.position = record.position;
        particle.rotation = record.rotation;
        particle.size = record.size;
        particle.cellIndex = record.cellIndex;
        particle.isSquare = record.isSquare;
        particle.isCore = record.isCore;
        particle.markerIndex = record.markerIndex;
        particle.depth = record.depth;
        return particle;
    }

    public override void SetParticle(int index, CloudParticle particle)
    {
        StoreParticle(index, particle);
        SetDirty();
    }

    // Writes the CloudParticle part of record index; the colour stays.
    protected void StoreParticle(int index, CloudParticle particle)
    {
        ColoredCloudParticle record = particles[index];
        record.index = particle.index;
        record.position = particle.position;
        record.rotation = particle.rotation;
        record.size = particle.size;
        record.cellIndex = particle.cellIndex;
        record.isSquare = particle.isSquare;
        record.isCore = particle.isCore;
        record.markerIndex = particle.markerIndex;
        record.depth = particle.depth;
        particles[index] = record;
    }
}
