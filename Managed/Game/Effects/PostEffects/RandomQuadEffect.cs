// Film grain: a grid of quads, one per block of noise-texture size, each showing the noise texture
// from a random texel-aligned offset drawn anew every frame.
using VeltaEngine;

public class RandomQuadEffect : PostProcessBase
{
    public Shader grainShader;
    public Texture2D grainTexture;
    public Material grainMaterial;
    public float toneWeightA = 1.0f;
    public float toneWeightB = 1.0f;
    public float toneWeightC = 1.0f;
    public float channelNoiseA = 0.975f;
    public float channelNoiseB = 0.875f;
    public float channelNoiseC = 1.2f;
    public float channelTilingA = 24.0f;
    public float channelTilingB = 28.0f;
    public float channelTilingC = 34.0f;
    public int grainFilter = 1;

    public override bool PrepareResources()
    {
        CheckSupport(false);
        grainMaterial = CreateMaterial(grainShader, grainMaterial);
        // The grain is drawn from the texture: without it the effect is off, with one warning.
        if (!grainTexture)
            DisableEffect();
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
        grainMaterial.SetVector(GameLiterals.channelNoiseProperty, new Vector4(channelNoiseA, channelNoiseB, channelNoiseC, 0.0f));
        grainMaterial.SetVector(GameLiterals.channelTilingProperty, new Vector4(channelTilingA, channelTilingB, channelTilingC, 0.0f));
        grainMaterial.SetVector(GameLiterals.toneWeightsProperty, new Vector4(toneWeightA, toneWeightB, toneWeightC, 0.0f));
        grainMaterial.SetTexture(GameLiterals.grainTextureProperty, grainTexture);
        grainTexture.filterMode = grainFilter;
        DrawRandomQuads(source, destination, grainMaterial, grainTexture, 0);
    }

    public static void DrawRandomQuads(RenderTexture source, RenderTexture destination, Material material, Texture2D noise, int pass)
    {
        RenderTexture.active = destination;
        float n = noise.width * 1.0f;
        material.SetTexture(GameLiterals.mainTextureProperty, source);
        GL.PushMatrix();
        GL.LoadOrtho();
        float stepX = 1.0f / ((source.width * 1.0f) / n);
        float stepY = stepX * ((source.width * 1.0f) / (source.height * 1.0f));
        float tile = n / (noise.width * 1.0f);
        float unit = 1.0f / n;
        material.SetPass(pass);
        GL.Begin(QuadsPrimitive);
        for (float x = 0.0f; x < 1.0f; x += stepX)
        {
            for (float y = 0.0f; y < 1.0f; y += stepY)
            {
                float ou = Mathf.Floor(Random.value * n) / n;
                float ov = Mathf.Floor(Random.value * n) / n;
                float du = tile * unit;
                GrainVertex(x, y, ou, ov, 0.0f, 0.0f);
                GrainVertex(x + stepX, y, ou + du, ov, 1.0f, 0.0f);
                GrainVertex(x + stepX, y + stepY, ou + du, ov + du, 1.0f, 1.0f);
                GrainVertex(x, y + stepY, ou, ov + du, 0.0f, 1.0f);
            }
        }
        GL.End();
        GL.PopMatrix();
    }

    static void GrainVertex(float x, float y, float u, float v, float u1, float v1)
    {
        GL.MultiTexCoord2(0, u, v);
        GL.MultiTexCoord2(1, u1, v1);
        GL.Vertex3(x, y, 0.1f);
    }
}
