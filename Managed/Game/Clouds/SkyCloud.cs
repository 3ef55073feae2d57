// The game's cloud: the cloud component closed over its own particle and shape assets.
public class SkyCloud : CloudSystemCore<SkyCloud, SkyCloudAsset, SkyCloudShape>
{
    public SkyCloud() {}
}
