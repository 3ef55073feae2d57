// The planar reflection's mathematics, shared by the reflective water and the mirror tiles.
using VeltaEngine;

static class WaterMath
{
    // Rows: the reflection through the plane (a, b, c, d) with a unit normal (a, b, c).
    public static void BuildReflectionMatrix(ref Matrix4x4 m, Vector4 plane)
    {
        float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
        m[0] = 1.0f - 2.0f * a * a;
        m[4] = -2.0f * a * b;
        m[8] = -2.0f * a * c;
        m[12] = -2.0f * a * d;
        m[1] = -2.0f * b * a;
        m[5] = 1.0f - 2.0f * b * b;
        m[9] = -2.0f * b * c;
        m[13] = -2.0f * b * d;
        m[2] = -2.0f * c * a;
        m[6] = -2.0f * c * b;
        m[10] = 1.0f - 2.0f * c * c;
        m[14] = -2.0f * c * d;
        m[3] = 0.0f;
        m[7] = 0.0f;
        m[11] = 0.0f;
        m[15] = 1.0f;
    }

    public static Vector4 ClipPlaneInCameraSpace(Matrix4x4 worldToCamera, Vector3 point, Vector3 normal, float side, float offset)
    {
        Vector3 pushed = point + normal * offset;
        Vector3 p = worldToCamera.MultiplyPoint(pushed);
        Vector3 n = worldToCamera.MultiplyVector(normal).normalized * side;
        return new Vector4(n.x, n.y, n.z, -Vector3.Dot(p, n));
    }

    // Replaces the near plane of the projection by the clip plane (given in camera space), so
    // that nothing on the far side of the water reaches the image.
    public static void MakeProjectionOblique(ref Matrix4x4 projection, Vector4 clipPlane)
    {
        Vector4 q = projection.inverse * new Vector4(SignOf(clipPlane.x), SignOf(clipPlane.y), 1.0f, 1.0f);
        Vector4 c = clipPlane * (2.0f / Vector4.Dot(clipPlane, q));
        projection[2] = c.x - projection[3];
        projection[6] = c.y - projection[7];
        projection[10] = c.z - projection[11];
        projection[14] = c.w - projection[15];
    }

    // 0 for 0 and for a value that is no number.
    public static float SignOf(float a)
    {
        if (a > 0.0f)
            return 1.0f;
        if (a < 0.0f)
            return -1.0f;
        return 0.0f;
    }
}
