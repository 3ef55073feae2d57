// Depth of field in one scatter material: the circle of confusion in the image's alpha, an
// optional foreground spread, a downsampled copy, and a final blur pass chosen by the sample
// quality and whether the work is at half size.
using VeltaEngine;

public class DepthBlitEffect : PostProcessBase
{
    public Transform focusTarget;
    public Shader scatterShader;
    public Material scatterMaterial;
    public bool showFocus = false;
    public float focusDistance = 10.0f;
    public float focusRange = 0.05f;
    public float apertureSize = 10.0f;
    public float blurLimit = 2.0f;
    public int sampleQuality = 1;
    public int lowResolution = 1;
    public bool nearBlur = false;
    public float nearOverlap = 0.55f;
    public float focusDepth01 = 10.0f;

    const int bilinearFilter = 1;

    public override bool PrepareResources()
    {
        CheckSupport(true);
        scatterMaterial = CreateMaterial(scatterShader, scatterMaterial);
        if (!effectSupported)
            ReportNotSupported();
        return effectSupported;
    }

    public float ComputeFocusDistance(float worldDistance)
    {
        Vector3 point = camera.transform.position + camera.transform.forward * (worldDistance - camera.nearClipPlane);
        return camera.WorldToViewportPoint(point).z / (camera.farClipPlane - camera.nearClipPlane);
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        RenderEffect(source, destination);
    }

    static RenderTexture Bilinear(RenderTexture texture)
    {
        texture.filterMode = bilinearFilter;
        return texture;
    }

    public void RenderEffect(RenderTexture source, RenderTexture destination)
    {
        if (!PrepareResources() || !enabled)
        {
            CopyThrough(source, destination);
            return;
        }
        // This frame spreads by the width as set; the clamped value is the next frame's.
        float width = blurLimit;
        int div = lowResolution == 0 ? 1 : 2;
        if (apertureSize < 0.0f)
            apertureSize = 0.0f;
        if (blurLimit < 0.0f)
            blurLimit = 0.0f;
        focusRange = Mathf.Clamp(focusRange, 0.0f, 0.3f);
        if (focusTarget)
            focusDepth01 = camera.WorldToViewportPoint(focusTarget.position).z / camera.farClipPlane;
        else
            focusDepth01 = ComputeFocusDistance(focusDistance);

        int w = source.width, h = source.height;
        RenderTexture scene = null;
        if (div > 1)
            scene = Bilinear(RenderTexture.GetTemporary(w / div, h / div, 0, source.format));
        RenderTexture low1 = Bilinear(RenderTexture.GetTemporary(w / (2 * div), h / (2 * div), 0, source.format));
        RenderTexture low2 = Bilinear(RenderTexture.GetTemporary(w / (2 * div), h / (2 * div), 0, source.format));

        scatterMaterial.SetVector(GameLiterals.curveParametersProperty, new Vector4(0.0f, focusRange, apertureSize / 10.0f, focusDepth01));
        if (nearBlur)
        {
            RenderTexture low3 = Bilinear(RenderTexture.GetTemporary(w / (2 * div), h / (2 * div), 0, source.format));
            Graphics.Blit(source, low2, scatterMaterial, 4);
            scatterMaterial.SetTexture(GameLiterals.overlapProperty, low2);
            float k = width * nearOverlap * 0.225f;
            scatterMaterial.SetVector(GameLiterals.scatterOffsetsProperty, new Vector4(0.0f, k, 0.0f, k));
            Graphics.Blit(low2, low3, scatterMaterial, 2);
            scatterMaterial.SetVector(GameLiterals.scatterOffsetsProperty, new Vector4(k, 0.0f, 0.0f, k));
            Graphics.Blit(low3, low1, scatterMaterial, 2);
            scatterMaterial.SetTexture(GameLiterals.overlapProperty, null);
            Graphics.Blit(low1, source, scatterMaterial, 7);
            RenderTexture.ReleaseTemporary(low3);
        }
        else
            scatterMaterial.SetTexture(GameLiterals.overlapProperty, null);
        Graphics.Blit(source, source, scatterMaterial, nearBlur ? 3 : 0);

        RenderTexture src = source;
        if (div > 1)
        {
            Graphics.Blit(source, scene, scatterMaterial, 6);
            src = scene;
        }
        Graphics.Blit(src, low2, scatterMaterial, 6);
        Graphics.Blit(low2, src, scatterMaterial, 8);

        int finalPass;
        switch (sampleQuality)
        {
        case 0:
            finalPass = div > 1 ? 13 : 10;
            break;
        case 1:
            finalPass = div > 1 ? 12 : 11;
            break;
        case 2:
            finalPass = div > 1 ? 15 : 14;
            break;
        default:
            Debug.Log(GameLiterals.depthBlitQualityText, transform);
            finalPass = 10;
            break;
        }
        if (showFocus)
            Graphics.Blit(source, destination, scatterMaterial, 1);
        else
        {
            scatterMaterial.SetVector(GameLiterals.scatterOffsetsProperty, new Vector4(0.0f, 0.0f, 0.0f, width));
            scatterMaterial.SetTexture(GameLiterals.lowTextureProperty, src);
            Graphics.Blit(source, destination, scatterMaterial, finalPass);
        }
        RenderTexture.ReleaseTemporary(low1);
        RenderTexture.ReleaseTemporary(low2);
        if (scene)
            RenderTexture.ReleaseTemporary(scene);
    }
}
