// A particle asset typed by the cloud kind it belongs to.
public class TypedCloudAsset<T> : CloudAsset
{
    public TypedCloudAsset() {}
}
