// A cloud's shape description for the editing tools, typed by the cloud kind it belongs to. The
// system only creates shape assets and fills in default entries; turning a shape into particles
// is the tools' work, as is the meaning of shapeFactor.
public class CloudShapeAsset<T> : CloudShapeAssetBase
{
    public CloudShapeVolume[] volumes = new CloudShapeVolume[0];
    public CloudShapeGroup[] groups = new CloudShapeGroup[0];
    public float shapeFactor = 1f;

    public CloudShapeAsset() {}
}
