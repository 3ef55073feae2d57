using VeltaEngine;

// A lens bend: one distortion material with horizontal and vertical strengths, the horizontal one
// scaled by the image's aspect.
public class SimpleBlitEffect : PostProcessBase
{
    public Shader distortShader;
    public Material distortMaterial;
    public float bendX = 0.05f;
    public float bendY = 0.05f;

    // 80 / 512.
    const float bendScale = 0.15625f;

    public override bool PrepareResources()
    {
        CheckSupport(false);
        distortMaterial = CreateMaterial(distortShader, distortMaterial);
        if (!effectSupported)
            ReportNotSupported();
        return effectSupported;
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        RenderEffect(source, destination);
    }

    public void RenderEffect(RenderTexture source, RenderTexture destination)
    {
        if (!PrepareResources() || !enabled)
        {
            CopyThrough(source, destination);
            return;
        }
        float aspect = (1.0f * source.width) / (1.0f * source.height);
        float x = bendX * aspect * bendScale;
        float y = bendY * bendScale;
        distortMaterial.SetVector(GameLiterals.strengthProperty, new Vector4(x, y, x, y));
        Graphics.Blit(source, destination, distortMaterial);
    }
}
