// A tinted quarter-size copy of the image, blurred in widening passes and laid over the image.
using VeltaEngine;

public class ColorCompositeEffect : MonoBehaviour
{
    public Shader compositeShader;
    public Material compositeMaterial;
    public Shader blurShader;
    public Material blurMaterial;
    public Shader downsampleShader;
    public Material downsampleMaterial;
    public float intensity = 1.5f;
    public int blurPasses = 3;
    public float blurSpread = 0.7f;
    public Color tint = new Color(1.0f, 1.0f, 1.0f, 0.0f);

    const int hiddenFlags = 13;

    static Material Hidden(Material material, Shader shader)
    {
        if (material == null)
        {
            material = new Material(shader);
            material.hideFlags = hiddenFlags;
        }
        return material;
    }

    void Start()
    {
        if (!SystemInfo.supportsImageEffects)
        {
            enabled = false;
            return;
        }
        if (!downsampleShader)
        {
            Debug.Log(GameLiterals.compositeMissingShaderText);
            enabled = false;
            return;
        }
        if (!blurShader || !blurShader.isSupported || !compositeShader || !compositeShader.isSupported || !downsampleShader.isSupported)
            enabled = false;
    }

    void OnDisable()
    {
        if (compositeMaterial)
            DestroyImmediate(compositeMaterial);
        if (blurMaterial)
            DestroyImmediate(blurMaterial);
        if (downsampleMaterial)
            DestroyImmediate(downsampleMaterial);
    }

    void SpreadPass(RenderTexture source, RenderTexture destination, int iteration)
    {
        float o = 0.5f + iteration * blurSpread;
        Graphics.BlitMultiTap(source, destination, blurMaterial, new Vector2(o, o), new Vector2(-o, o), new Vector2(o, -o), new Vector2(-o, -o));
    }

    void TintedDownsample(RenderTexture source, RenderTexture destination)
    {
        downsampleMaterial.color = new Color(tint.r, tint.g, tint.b, tint.a / 4.0f);
        Graphics.Blit(source, destination, downsampleMaterial);
    }

    void CompositeOnto(RenderTexture blurred, RenderTexture destination)
    {
        compositeMaterial.color = new Color(1.0f, 1.0f, 1.0f, Mathf.Clamp01(intensity));
        Graphics.Blit(blurred, destination, compositeMaterial);
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        compositeMaterial = Hidden(compositeMaterial, compositeShader);
        blurMaterial = Hidden(blurMaterial, blurShader);
        downsampleMaterial = Hidden(downsampleMaterial, downsampleShader);
        intensity = Mathf.Clamp(intensity, 0.0f, 10.0f);
        blurPasses = Mathf.Clamp(blurPasses, 0, 30);
        blurSpread = Mathf.Clamp(blurSpread, 0.5f, 1.0f);

        RenderTexture a = RenderTexture.GetTemporary(source.width / 4, source.height / 4, 0);
        RenderTexture b = RenderTexture.GetTemporary(source.width / 4, source.height / 4, 0);
        TintedDownsample(source, a);
        float boost = Mathf.Clamp01((intensity - 1.0f) / 4.0f);
        blurMaterial.color = new Color(1.0f, 1.0f, 1.0f, 0.25f + boost);
        bool intoB = true;
        for (int i = 0; i < blurPasses; ++i)
        {
            if (intoB)
                SpreadPass(a, b, i);
            else
                SpreadPass(b, a, i);
            intoB = !intoB;
        }
        Graphics.Blit(source, destination);
        CompositeOnto(intoB ? a : b, destination);
        RenderTexture.ReleaseTemporary(a);
        RenderTexture.ReleaseTemporary(b);
    }
}
