// The image through the material as it is.
using VeltaEngine;

public class PlainMaterialEffect : ScreenEffectBase
{
    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination, material);
    }
}
