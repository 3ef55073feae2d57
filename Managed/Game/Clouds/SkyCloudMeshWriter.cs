// The game's clouds drawn as one view-ordered mesh, shaded by the light.
public class SkyCloudMeshWriter : CloudMeshRendererLightGradient<SkyCloud, SkyCloudAsset, SkyCloudShape>
{
    public SkyCloudMeshWriter() {}
}
