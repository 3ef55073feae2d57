// Contrast by a blurred quarter-size copy: the image is halved twice, blurred once each way and
// composited back over the full image.
using VeltaEngine;

public class DownsampleEffect : PostProcessBase
{
    public Material separableMaterial;
    public Material compositeMaterial;
    public Shader separableShader;
    public Shader compositeShader;
    public float contrastAmount = 0.5f;
    public float contrastThreshold = 0.0f;
    public float blurWidth = 1.0f;

    public override bool PrepareResources()
    {
        CheckSupport(false);
        compositeMaterial = CreateMaterial(compositeShader, compositeMaterial);
        separableMaterial = CreateMaterial(separableShader, separableMaterial);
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
        int w = source.width, h = source.height;
        RenderTexture half = RenderTexture.GetTemporary(w / 2, h / 2, 0);
        RenderTexture quarter1 = RenderTexture.GetTemporary(w / 4, h / 4, 0);
        RenderTexture quarter2 = RenderTexture.GetTemporary(w / 4, h / 4, 0);
        Graphics.Blit(source, half);
        Graphics.Blit(half, quarter1);
        SetBlurOffsets(separableMaterial, new Vector4(0.0f, blurWidth * 1.0f / quarter1.height, 0.0f, 0.0f));
        Graphics.Blit(quarter1, quarter2, separableMaterial);
        SetBlurOffsets(separableMaterial, new Vector4(blurWidth * 1.0f / quarter1.width, 0.0f, 0.0f, 0.0f));
        Graphics.Blit(quarter2, quarter1, separableMaterial);
        compositeMaterial.SetTexture(GameLiterals.blurredProperty, quarter1);
        compositeMaterial.SetFloat(GameLiterals.strengthProperty, contrastAmount);
        compositeMaterial.SetFloat(GameLiterals.thresholdProperty, contrastThreshold);
        Graphics.Blit(source, destination, compositeMaterial);
        RenderTexture.ReleaseTemporary(half);
        RenderTexture.ReleaseTemporary(quarter1);
        RenderTexture.ReleaseTemporary(quarter2);
    }
}
