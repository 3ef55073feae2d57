// The game's clouds handed to a legacy emitter, coloured by both gradients.
public class SkyCloudLegacyEmitterWriter : CloudLegacyEmitterRendererBlendedGradients<SkyCloud, SkyCloudAsset, SkyCloudShape>
{
    public SkyCloudLegacyEmitterWriter() {}
}
