// The particle asset of the game's clouds.
public class SkyCloudAsset : TypedCloudAsset<SkyCloud>
{
    public SkyCloudAsset() {}
}
