// A texture laid over the image by one pass of the overlay material.
using VeltaEngine;

public class TextureBlitEffect : PostProcessBase
{
    public Texture2D overlayImage;
    public Shader overlayShader;
    public Material overlayMaterial;
    public int overlayPass = 3;
    public float overlayStrength = 1.0f;

    public override bool PrepareResources()
    {
        CheckSupport(false);
        overlayMaterial = CreateMaterial(overlayShader, overlayMaterial);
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
        overlayMaterial.SetFloat(GameLiterals.intensityProperty, overlayStrength);
        overlayMaterial.SetTexture(GameLiterals.overlayProperty, overlayImage);
        Graphics.Blit(source, destination, overlayMaterial, overlayPass);
    }
}
