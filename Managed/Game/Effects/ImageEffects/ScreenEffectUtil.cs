using VeltaEngine;

// Blit helpers of the simple image effects.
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
        // The same turn about the pivot as a texture matrix, for the device's texture stage:
        // (u, v) goes to R ((u, v) - pivot) + pivot.
        Matrix4x4 turn = rotation;
        turn.m03 = pivot.x - (rotation.m00 * pivot.x + rotation.m01 * pivot.y);
        turn.m13 = pivot.y - (rotation.m10 * pivot.x + rotation.m11 * pivot.y);
        material.SetMatrix(GameLiterals.twistTurnProperty, turn);
        Graphics.Blit(source, destination, material);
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
