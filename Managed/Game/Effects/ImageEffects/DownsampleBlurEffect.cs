// A blur at a quarter of the image size: a four-tap downsample, then four-tap passes that widen by
// the spread each time, back and forth between two textures.
using VeltaEngine;

public class DownsampleBlurEffect : MonoBehaviour
{
    public Shader tapShader;
    public int passCount = 3;
    public float tapSpread = 0.6f;

    // One material for every instance, not saved.
    public static Material tapMaterial = null;
    const int notSavedFlags = 4;

    public Material material
    {
        get
        {
            if (tapMaterial == null)
            {
                tapMaterial = new Material(tapShader);
                tapMaterial.hideFlags = notSavedFlags;
            }
            return tapMaterial;
        }
    }

    void OnDisable()
    {
        if (tapMaterial)
            DestroyImmediate(tapMaterial);
    }

    void Start()
    {
        if (!SystemInfo.supportsImageEffects)
        {
            enabled = false;
            return;
        }
        if (!tapShader || !material.shader.isSupported)
            enabled = false;
    }

    public void SpreadPass(RenderTexture source, RenderTexture destination, int iteration)
    {
        float o = 0.5f + iteration * tapSpread;
        Graphics.BlitMultiTap(source, destination, material, new Vector2(-o, -o), new Vector2(-o, o), new Vector2(o, o), new Vector2(o, -o));
    }

    void QuarterDownsample(RenderTexture source, RenderTexture destination)
    {
        Graphics.BlitMultiTap(source, destination, material, new Vector2(-1.0f, -1.0f), new Vector2(-1.0f, 1.0f), new Vector2(1.0f, 1.0f),
                              new Vector2(1.0f, -1.0f));
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        RenderTexture a = RenderTexture.GetTemporary(source.width / 4, source.height / 4, 0);
        RenderTexture b = RenderTexture.GetTemporary(source.width / 4, source.height / 4, 0);
        QuarterDownsample(source, a);
        bool intoB = true;
        for (int i = 0; i < passCount; ++i)
        {
            if (intoB)
                SpreadPass(a, b, i);
            else
                SpreadPass(b, a, i);
            intoB = !intoB;
        }
        Graphics.Blit(intoB ? a : b, destination);
        RenderTexture.ReleaseTemporary(a);
        RenderTexture.ReleaseTemporary(b);
    }
}
