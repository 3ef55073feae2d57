// Gives the renderer the material of the device's detail level, then removes itself.
using VeltaEngine;

public class QualityMaterialLoader : MonoBehaviour
{
    public string materialName;

    void Start() { LoadQualityMaterial(); }

    public void LoadQualityMaterial()
    {
        string suffix = GameGlobals.highDetailDevice ? GameLiterals.reducedMaterialSuffix : GameLiterals.fullMaterialSuffix;
        renderer.material = Resources.Load(GameLiterals.qualityMaterialPrefix + materialName + suffix) as Material;
        Destroy(this);
    }
}
