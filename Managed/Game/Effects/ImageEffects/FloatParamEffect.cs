// The image through the material with the squared amount: the sign of the amount does not count.
using VeltaEngine;

public class FloatParamEffect : ScreenEffectBase
{
    public float effectAmount = 0.2f;

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        material.SetFloat(GameLiterals.squaredAmountProperty, effectAmount * effectAmount);
        Graphics.Blit(source, destination, material);
    }
}
