// Creases by depth: a full-size image through the depth material and a blurred half-size copy of
// it are handed together to the apply material over the camera image.
using VeltaEngine;

public class TwoTextureEffect : PostProcessBase
{
    public Shader separableShader;
    public Material separableMaterial;
    public Shader depthShader;
    public Material depthMaterial;
    public Shader applyShader;
    public Material applyMaterial;
    public float creaseAmount = 0.5f;
    public int blurPasses = 1;
    public float blurWidth = 1.0f;

    const float baseStep = 0.001953125f;

    public override bool PrepareResources()
    {
        CheckSupport(true);
        separableMaterial = CreateMaterial(separableShader, separableMaterial);
        depthMaterial = CreateMaterial(depthShader, depthMaterial);
        applyMaterial = CreateMaterial(applyShader, applyMaterial);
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
        RenderTexture low1 = RenderTexture.GetTemporary(w / 2, h / 2, 0);
        RenderTexture low2 = RenderTexture.GetTemporary(w / 2, h / 2, 0);
        Graphics.Blit(source, full, depthMaterial);
        Graphics.Blit(full, low1);
        for (int i = 0; i < blurPasses; ++i)
        {
            SetBlurOffsets(separableMaterial, new Vector4(0.0f, blurWidth * baseStep, 0.0f, 0.0f));
            Graphics.Blit(low1, low2, separableMaterial);
            SetBlurOffsets(separableMaterial, new Vector4((blurWidth * baseStep) / aspect, 0.0f, 0.0f, 0.0f));
            Graphics.Blit(low2, low1, separableMaterial);
        }
        applyMaterial.SetTexture(GameLiterals.fullDepthProperty, full);
        applyMaterial.SetTexture(GameLiterals.lowDepthProperty, low1);
        applyMaterial.SetFloat(GameLiterals.strengthProperty, creaseAmount);
        Graphics.Blit(source, destination, applyMaterial);
        RenderTexture.ReleaseTemporary(full);
        RenderTexture.ReleaseTemporary(low1);
        RenderTexture.ReleaseTemporary(low2);
    }
}
