// The game's clouds drawn as one view-ordered mesh whose particles keep their height colours.
public class SkyCloudColoredMeshWriter : CloudColoredMeshRendererHeightGradient<SkyCloud, SkyCloudAsset, SkyCloudShape>
{
    public SkyCloudColoredMeshWriter() {}
}
