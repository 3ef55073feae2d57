// Gives the renderer its reduced-detail material, whatever the device, then removes itself.
using VeltaEngine;

public class MaterialLoader : MonoBehaviour
{
    public string materialName;

    void Start() { LoadMaterial(); }

    public void LoadMaterial()
    {
        renderer.material = Resources.Load(GameLiterals.materialPrefix + materialName + GameLiterals.reducedDetailSuffix) as Material;
        Destroy(this);
    }
}
