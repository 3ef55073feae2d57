// A twist of the image about a pivot, over an area.
using VeltaEngine;

public class MatrixBlitEffectA : ScreenEffectBase
{
    public Vector2 areaSize = new Vector2(0.3f, 0.3f);
    public float twistAngle = 50.0f;
    public Vector2 pivot = new Vector2(0.5f, 0.5f);

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        ScreenEffectUtil.RenderWithMatrix(material, source, destination, twistAngle, pivot, areaSize);
    }
}
