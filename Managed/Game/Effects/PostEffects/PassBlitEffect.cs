using VeltaEngine;

// A vignette fed with a blurred quarter-size copy of the image, then a colour fringe.
public class PassBlitEffect : PostProcessBase
{
    public Shader vignetteShader;
    public Material vignetteMaterial;
    public Shader separableShader;
    public Material separableMaterial;
    public Shader fringeShader;
    public Material fringeMaterial;
    public float vignetteAmount = 0.375f;
    public float fringeAmount = 0.2f;
    public float edgeBlur = 0.1f;
    public float blurWidth = 1.5f;

    const float baseStep = 0.001953125f;

    public override bool PrepareResources()
    {
        CheckSupport(false);
        vignetteMaterial = CreateMaterial(vignetteShader, vignetteMaterial);
        separableMaterial = CreateMaterial(separableShader, separableMaterial);
        fringeMaterial = CreateMaterial(fringeShader, fringeMaterial);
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
        float aspect = (1.0f * w) / (1.0f * h);
        RenderTexture full = RenderTexture.GetTemporary(w, h, 0);
        RenderTexture half = RenderTexture.GetTemporary(w / 2, h / 2, 0);
        RenderTexture quarter1 = RenderTexture.GetTemporary(w / 4, h / 4, 0);
        RenderTexture quarter2 = RenderTexture.GetTemporary(w / 4, h / 4, 0);
        Graphics.Blit(source, half, fringeMaterial, 0);
        Graphics.Blit(half, quarter1);
        for (int i = 0; i < 2; ++i)
        {
            SetBlurOffsets(separableMaterial, new Vector4(0.0f, blurWidth * baseStep, 0.0f, 0.0f));
            Graphics.Blit(quarter1, quarter2, separableMaterial);
            SetBlurOffsets(separableMaterial, new Vector4((blurWidth * baseStep) / aspect, 0.0f, 0.0f, 0.0f));
            Graphics.Blit(quarter2, quarter1, separableMaterial);
        }
        vignetteMaterial.SetFloat(GameLiterals.intensityProperty, vignetteAmount);
        vignetteMaterial.SetFloat(GameLiterals.blurAmountProperty, edgeBlur);
        vignetteMaterial.SetTexture(GameLiterals.vignetteTextureProperty, quarter1);
        Graphics.Blit(source, full, vignetteMaterial);
        fringeMaterial.SetFloat(GameLiterals.fringeAmountProperty, fringeAmount);
        Graphics.Blit(full, destination, fringeMaterial, 1);
        RenderTexture.ReleaseTemporary(full);
        RenderTexture.ReleaseTemporary(half);
        RenderTexture.ReleaseTemporary(quarter1);
        RenderTexture.ReleaseTemporary(quarter2);
    }
}
