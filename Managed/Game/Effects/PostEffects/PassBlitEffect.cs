// A vignette fed with a blurred quarter-size copy of the image, then a colour fringe.
using VeltaEngine;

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
    // The darkening mask, made at the first frame and gone with the effect.
    const int maskSize = 32;
    Texture2D vignetteMask;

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

    void OnDestroy()
    {
        if (vignetteMask != null)
            DestroyImmediate(vignetteMask);
    }

    // 1 at the centre falling to 0 at the corners by the square of the distance, bilinear and
    // clamped; the vignette's second pass takes it by the intensity.
    Texture2D VignetteMask()
    {
        if (vignetteMask != null)
            return vignetteMask;
        vignetteMask = new Texture2D(maskSize, maskSize, 5, false);
        vignetteMask.name = GameLiterals.vignetteMaskName;
        vignetteMask.hideFlags = 4;
        vignetteMask.wrapMode = 1;
        vignetteMask.filterMode = 1;
        Color[] texels = new Color[maskSize * maskSize];
        for (int y = 0; y < maskSize; ++y)
            for (int x = 0; x < maskSize; ++x)
            {
                float u = (x + 0.5f) / maskSize * 2.0f - 1.0f, v = (y + 0.5f) / maskSize * 2.0f - 1.0f;
                float b = Mathf.Clamp01(1.0f - (u * u + v * v) * 0.5f);
                texels[y * maskSize + x] = new Color(b, b, b, 1.0f);
            }
        vignetteMask.SetPixels(texels);
        vignetteMask.Apply(false, false);
        return vignetteMask;
    }

    // The red channel's sample drawn towards the centre by a twentieth of the amount, so the red
    // picture stands that much larger than the others and parts from them towards the edges.
    static Matrix4x4 FringeShift(float amount)
    {
        float share = amount * 0.05f;
        Matrix4x4 m = Matrix4x4.identity;
        m.m00 = 1.0f - share;
        m.m11 = 1.0f - share;
        m.m03 = 0.5f * share;
        m.m13 = 0.5f * share;
        return m;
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
        vignetteMaterial.SetTexture(GameLiterals.vignetteMaskProperty, VignetteMask());
        Graphics.Blit(source, full, vignetteMaterial);
        fringeMaterial.SetFloat(GameLiterals.fringeAmountProperty, fringeAmount);
        Graphics.Blit(full, destination, fringeMaterial, 1);
        // The device lays the fringe's shifted red channel in a pass of its own over the copy.
        fringeMaterial.SetMatrix(GameLiterals.fringeShiftProperty, FringeShift(fringeAmount));
        Graphics.Blit(full, destination, fringeMaterial, 2);
        RenderTexture.ReleaseTemporary(full);
        RenderTexture.ReleaseTemporary(half);
        RenderTexture.ReleaseTemporary(quarter1);
        RenderTexture.ReleaseTemporary(quarter2);
    }
}
