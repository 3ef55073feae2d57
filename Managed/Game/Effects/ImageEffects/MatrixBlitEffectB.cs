// The twist of MatrixBlitEffectA over a wider area.
using VeltaEngine;

public class MatrixBlitEffectB : ScreenEffectBase
{
    public Vector2 areaSize = new Vector2(0.4f, 0.4f);
    public float twistAngle = 50.0f;
    public Vector2 pivot = new Vector2(0.5f, 0.5f);

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        ScreenEffectUtil.RenderWithMatrix(material, source, destination, twistAngle, pivot, areaSize);
    }
}
