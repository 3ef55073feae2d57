// The base of every cloud shape asset.
using VeltaEngine;

public class CloudShapeAssetBase : ScriptableObject
{
    public CloudShapeAssetBase() {}
}
