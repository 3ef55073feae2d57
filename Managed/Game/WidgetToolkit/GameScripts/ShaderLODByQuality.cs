// Follows the quality setting with the shaders' global level of detail, set only on change.
using VeltaEngine;

public class ShaderLODByQuality : MonoBehaviour
{
    public int currentLod = 600;

    void Update()
    {
        int lod = (QualitySettings.GetQualityLevel() + 1) * 100;
        if (lod != currentLod)
        {
            currentLod = lod;
            Shader.globalMaximumLOD = lod;
        }
    }
}
