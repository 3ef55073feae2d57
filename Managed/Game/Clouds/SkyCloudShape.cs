// The shape asset of the game's clouds.
public class SkyCloudShape : CloudShapeAsset<SkyCloud>
{
    public SkyCloudShape() {}
}
