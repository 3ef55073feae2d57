// Blit helpers of the simple image effects.
using VeltaEngine;

public class ScreenEffectUtil
{
    const float degreesToRadians = 0.017453292f;

    // The twist blit: a rotation about the view axis, its pivot and area, and the angle in radians.
    // An image stored upside down turns the other way about the mirrored pivot.
    public static void RenderWithMatrix(Material material, Texture source, RenderTexture destination, float angle, Vector2 pivot,
                                        Vector2 size)
    {
        if (source.texelSize.y < 0.0f)
        {
            pivot.y = 1.0f - pivot.y;
            angle = -angle;
        }
        Matrix4x4 rotation = Matrix4x4.TRS(Vector3.zero, Quaternion.Euler(0.0f, 0.0f, angle), Vector3.one);
        material.SetMatrix(GameLiterals.twistMatrixProperty, rotation);
        material.SetVector(GameLiterals.twistAreaProperty, new Vector4(pivot.x, pivot.y, size.x, size.y));
        material.SetFloat(GameLiterals.twistAngleProperty, angle * degreesToRadians);
        Graphics.Blit(source, destination, material);
        DrawTwistGrid(material, source, destination, angle * degreesToRadians, pivot, size);
    }

    const int quadsPrimitive = 7;
    const int twistCells = 24;

    // The swirl over the area, on a grid of cells laid over the blit's copy: each vertex samples
    // the picture turned about the pivot by the angle times (1 - r) squared, r its distance from
    // the pivot in units of the area's size, so the turn is whole at the pivot and fades to none
    // at the area's edge, where the grid meets the copy. The device's stages turn by one matrix
    // per draw, so the fading turn is carried by the vertices' coordinates.
    static void DrawTwistGrid(Material material, Texture source, RenderTexture destination, float radians, Vector2 pivot, Vector2 size)
    {
        if (size.x <= 0.0f || size.y <= 0.0f)
            return;
        bool flipped = source.texelSize.y < 0.0f;
        float left = Mathf.Max(0.0f, pivot.x - size.x), right = Mathf.Min(1.0f, pivot.x + size.x);
        float screenPivotY = flipped ? 1.0f - pivot.y : pivot.y;
        float bottom = Mathf.Max(0.0f, screenPivotY - size.y), top = Mathf.Min(1.0f, screenPivotY + size.y);
        if (left >= right || bottom >= top)
            return;
        RenderTexture.active = destination;
        material.SetTexture(GameLiterals.mainTextureProperty, source);
        GL.PushMatrix();
        GL.LoadOrtho();
        material.SetPass(0);
        GL.Begin(quadsPrimitive);
        float stepX = (right - left) / twistCells, stepY = (top - bottom) / twistCells;
        for (int i = 0; i < twistCells; ++i)
        {
            for (int j = 0; j < twistCells; ++j)
            {
                float x = left + i * stepX, y = bottom + j * stepY;
                TwistVertex(x, y, radians, pivot, size, flipped);
                TwistVertex(x + stepX, y, radians, pivot, size, flipped);
                TwistVertex(x + stepX, y + stepY, radians, pivot, size, flipped);
                TwistVertex(x, y + stepY, radians, pivot, size, flipped);
            }
        }
        GL.End();
        GL.PopMatrix();
    }

    // (x, y) on the screen; the pivot and the angle are the picture's (mirrored for one stored
    // upside down), so the turn is worked in the picture's coordinates.
    static void TwistVertex(float x, float y, float radians, Vector2 pivot, Vector2 size, bool flipped)
    {
        float u = x, v = flipped ? 1.0f - y : y;
        float du = u - pivot.x, dv = v - pivot.y;
        float nx = du / size.x, ny = dv / size.y;
        float fade = Mathf.Max(0.0f, 1.0f - Mathf.Sqrt(nx * nx + ny * ny));
        float turn = radians * fade * fade;
        float c = Mathf.Cos(turn), s = Mathf.Sin(turn);
        GL.TexCoord2(pivot.x + c * du - s * dv, pivot.y + s * du + c * dv);
        GL.Vertex3(x, y, 0.1f);
    }

    public static void BlitPlain(Texture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination);
    }

    public static void BlitWithMaterial(Material material, Texture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination, material);
    }
}
