// Eye adaptation: the image is reduced to one pixel, which is blended over time into a pair of
// one-pixel textures (one read, one written, swapping every frame); the final pass reads the
// adapted one.
using VeltaEngine;

public class AdaptationEffect : MonoBehaviour
{
    public RenderTexture[] adaptTextures = new RenderTexture[2];
    public Shader firstPassShader;
    public Material firstPassMaterial;
    public Shader reduceShader;
    public Material reduceMaterial;
    public Shader adaptShader;
    public Material adaptMaterial;
    public Shader composeShader;
    public Material composeMaterial;
    public float adaptRate = 0.02f;
    public float adaptParamB = 0.2f;
    public float adaptParamC = 0.6f;
    public int currentAdaptIndex = 0;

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
        if (!Supported(adaptShader) || !Supported(composeShader) || !Supported(firstPassShader) || !Supported(reduceShader))
            enabled = false;
    }

    static bool Supported(Shader shader)
    {
        return shader && shader.isSupported;
    }

    void OnEnable()
    {
        if (adaptTextures == null || adaptTextures.Length < 2)
            adaptTextures = new RenderTexture[2];
        for (int i = 0; i < 2; ++i)
        {
            if (adaptTextures[i] == null)
            {
                adaptTextures[i] = new RenderTexture(1, 1, 32);
                adaptTextures[i].hideFlags = hiddenFlags;
            }
        }
    }

    void OnDisable()
    {
        for (int i = 0; i < 2 && adaptTextures != null && i < adaptTextures.Length; ++i)
        {
            if (adaptTextures[i])
                DestroyImmediate(adaptTextures[i]);
            adaptTextures[i] = null;
        }
        if (firstPassMaterial)
            DestroyImmediate(firstPassMaterial);
        if (reduceMaterial)
            DestroyImmediate(reduceMaterial);
        if (adaptMaterial)
            DestroyImmediate(adaptMaterial);
        if (composeMaterial)
            DestroyImmediate(composeMaterial);
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        firstPassMaterial = Hidden(firstPassMaterial, firstPassShader);
        reduceMaterial = Hidden(reduceMaterial, reduceShader);
        adaptMaterial = Hidden(adaptMaterial, adaptShader);
        composeMaterial = Hidden(composeMaterial, composeShader);

        RenderTexture reduced = RenderTexture.GetTemporary(source.width / 1, source.height / 1, 0);
        Graphics.Blit(source, reduced, firstPassMaterial);
        while (reduced.width > 1 || reduced.height > 1)
        {
            int w = Mathf.Max(1, reduced.width / 2);
            int h = Mathf.Max(1, reduced.height / 2);
            RenderTexture next = RenderTexture.GetTemporary(w, h, 0);
            Graphics.Blit(reduced, next, reduceMaterial);
            RenderTexture.ReleaseTemporary(reduced);
            reduced = next;
        }
        UpdateAdaptation(reduced);
        composeMaterial.SetTexture(GameLiterals.adaptedTextureProperty, adaptTextures[currentAdaptIndex]);
        Graphics.Blit(source, destination, composeMaterial);
        RenderTexture.ReleaseTemporary(reduced);
    }

    // The blend factor per frame keeps its meaning at any frame rate: adaptRate is the share of
    // one frame at 30 frames a second.
    void UpdateAdaptation(RenderTexture current)
    {
        int previous = currentAdaptIndex;
        currentAdaptIndex = (currentAdaptIndex + 1) % 2;
        float a = 1.0f - Mathf.Pow(1.0f - adaptRate, 30.0f * Time.deltaTime);
        a = Mathf.Clamp(a, 0.01f, 1.0f);
        adaptMaterial.SetTexture(GameLiterals.adaptCurrentProperty, current);
        adaptMaterial.SetVector(GameLiterals.adaptParametersProperty, new Vector4(a, adaptParamB, adaptParamC, 0.0f));
        // The same three as floats: a stage's constant colour takes floats, not a vector's parts.
        adaptMaterial.SetFloat(GameLiterals.adaptBlendProperty, a);
        adaptMaterial.SetFloat(GameLiterals.adaptFloorProperty, adaptParamB);
        adaptMaterial.SetFloat(GameLiterals.adaptScaleProperty, adaptParamC);
        Graphics.Blit(adaptTextures[previous], adaptTextures[currentAdaptIndex], adaptMaterial);
    }
}
