// The image through the material with one texture of the scene's choice.
using VeltaEngine;

public class TextureParamEffect : ScreenEffectBase
{
    public Texture effectTexture;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        material.SetTexture(GameLiterals.effectTextureProperty, effectTexture);
        Graphics.Blit(source, destination, material);
    }
}
