// The game's clouds handed to a particle system, in the cloud's tint.
public class SkyCloudParticleSystemWriter : CloudParticleSystemRendererTintOnly<SkyCloud, SkyCloudAsset, SkyCloudShape>
{
    public SkyCloudParticleSystemWriter() {}
}
