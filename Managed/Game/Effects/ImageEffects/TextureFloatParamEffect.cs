// The image through the material with a texture and a plain amount.
using VeltaEngine;

public class TextureFloatParamEffect : ScreenEffectBase
{
    public Texture effectTexture;
    public float effectAmount;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        material.SetTexture(GameLiterals.effectTextureProperty, effectTexture);
        material.SetFloat(GameLiterals.effectAmountProperty, effectAmount);
        Graphics.Blit(source, destination, material);
    }
}
