// A lens bend: one distortion material with horizontal and vertical strengths, the horizontal one
// scaled by the image's aspect. The device's stages shift a sample by one matrix per draw, so the
// pass is drawn on a grid of cells whose vertices carry the bent coordinates.
using VeltaEngine;

public class SimpleBlitEffect : PostProcessBase
{
    public Shader distortShader;
    public Material distortMaterial;
    public float bendX = 0.05f;
    public float bendY = 0.05f;

    // 80 / 512.
    const float bendScale = 0.15625f;

    public override bool PrepareResources()
    {
        CheckSupport(false);
        distortMaterial = CreateMaterial(distortShader, distortMaterial);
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
        float aspect = (1.0f * source.width) / (1.0f * source.height);
        float x = bendX * aspect * bendScale;
        float y = bendY * bendScale;
        distortMaterial.SetVector(GameLiterals.strengthProperty, new Vector4(x, y, x, y));
        DrawBentGrid(source, destination, distortMaterial, x, y);
    }

    const int bendCells = 16;

    // With d the point's place from the centre (-1 to 1 on each axis), each vertex samples the
    // picture at u - x d.x (1 - d.y^2), v - y d.y (1 - d.x^2): the middle of each edge drawn in by
    // the strength, the centre and the corners in place.
    static void DrawBentGrid(RenderTexture source, RenderTexture destination, Material material, float x, float y)
    {
        bool flipped = source.texelSize.y < 0.0f;
        RenderTexture.active = destination;
        material.SetTexture(GameLiterals.mainTextureProperty, source);
        GL.PushMatrix();
        GL.LoadOrtho();
        material.SetPass(0);
        GL.Begin(QuadsPrimitive);
        float step = 1.0f / bendCells;
        for (int i = 0; i < bendCells; ++i)
        {
            for (int j = 0; j < bendCells; ++j)
            {
                BentVertex(i * step, j * step, x, y, flipped);
                BentVertex((i + 1) * step, j * step, x, y, flipped);
                BentVertex((i + 1) * step, (j + 1) * step, x, y, flipped);
                BentVertex(i * step, (j + 1) * step, x, y, flipped);
            }
        }
        GL.End();
        GL.PopMatrix();
    }

    static void BentVertex(float px, float py, float x, float y, bool flipped)
    {
        float u = px, v = flipped ? 1.0f - py : py;
        float dx = 2.0f * u - 1.0f, dy = 2.0f * v - 1.0f;
        GL.TexCoord2(u - x * dx * (1.0f - dy * dy), v - y * dy * (1.0f - dx * dx));
        GL.Vertex3(px, py, 0.1f);
    }
}
