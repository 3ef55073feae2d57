// Holds the tiled water's shared material: its shader's level of detail follows the quality
// level, and the depth-blend keywords (with the cameras' depth textures) follow depthBlend.
using VeltaEngine;

public class ShaderQualitySwitch : MonoBehaviour
{
    // Depth texture mode bit of a camera.
    const int kDepthTexture = 1;

    public Material sharedWaterMaterial;
    public int qualityLevel = 2;
    public bool depthBlend = true;

    // Every frame, so that a changed level or switch takes effect; repeating it changes nothing.
    void Update()
    {
        if (sharedWaterMaterial != null)
            ApplyQuality();
    }

    public void ApplyQuality()
    {
        sharedWaterMaterial.shader.maximumLOD = MaximumLOD(qualityLevel);
        if (depthBlend)
        {
            Shader.EnableKeyword(GameLiterals.waterDepthBlendOnKeyword);
            Shader.DisableKeyword(GameLiterals.waterDepthBlendOffKeyword);
            Camera main = Camera.main;
            if (main != null)
                main.depthTextureMode |= kDepthTexture;
        }
        else
        {
            Shader.EnableKeyword(GameLiterals.waterDepthBlendOffKeyword);
            Shader.DisableKeyword(GameLiterals.waterDepthBlendOnKeyword);
        }
    }

    public static int MaximumLOD(int level)
    {
        if (level > 1)
            return 501;
        if (level > 0)
            return 301;
        return 201;
    }

    public void TileBeingRendered(Transform tile, Camera current)
    {
        if (current != null && depthBlend)
            current.depthTextureMode |= kDepthTexture;
    }
}
