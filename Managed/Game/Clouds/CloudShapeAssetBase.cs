using VeltaEngine;

// The base of every cloud shape asset.
public class CloudShapeAssetBase : ScriptableObject
{
    public CloudShapeAssetBase() {}
}
