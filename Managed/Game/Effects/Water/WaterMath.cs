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

    // Reused by every call (main thread only): no garbage for each camera and frame.
    static readonly Vector4[] s_Corners = new Vector4[8];

    // The part of a camera's square image of size x size pixels that a box can cover on its
    // screen, as a rectangle of the image (0..1), on whole pixels and one pixel wider on each
    // side for the bilinear filter's neighbours. What of the box lies behind the camera is cut
    // off at w = 0 (the box's edges are clipped there), so the rectangle holds what is in front.
    public static Rect ImageRectangle(Matrix4x4 worldToClip, Bounds box, int size)
    {
        Vector3 lo = box.min, hi = box.max;
        Vector4[] corners = s_Corners;
        for (int i = 0; i < 8; i++)
        {
            Vector3 corner = new Vector3((i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z);
            corners[i] = worldToClip * new Vector4(corner.x, corner.y, corner.z, 1.0f);
        }
        const float kNearW = 1e-4f;
        float minX = float.MaxValue, minY = float.MaxValue, maxX = -float.MaxValue, maxY = -float.MaxValue;
        for (int i = 0; i < 8; i++)
        {
            Vector4 a = corners[i];
            if (a.w > kNearW)
                Extend(a, ref minX, ref minY, ref maxX, ref maxY);
            // The box's edges: the corners that differ in one coordinate.
            for (int axis = 1; axis < 8; axis <<= 1)
            {
                if ((i & axis) != 0)
                    continue;
                Vector4 b = corners[i | axis];
                if ((a.w > kNearW) != (b.w > kNearW))
                {
                    float t = (kNearW - a.w) / (b.w - a.w);
                    Extend(b * t - a * (t - 1.0f), ref minX, ref minY, ref maxX, ref maxY);
                }
            }
        }
        // Nothing in front, or all of it beside the view.
        if (minX > maxX || minY > maxY || maxX < -1.0f || minX > 1.0f || maxY < -1.0f || minY > 1.0f)
            return new Rect(0, 0, 0, 0);
        float x0 = Pixel(minX, size, false), x1 = Pixel(maxX, size, true);
        float y0 = Pixel(minY, size, false), y1 = Pixel(maxY, size, true);
        if (x1 <= x0 || y1 <= y0)
            return new Rect(0, 0, 0, 0);
        return new Rect(x0 / size, y0 / size, (x1 - x0) / size, (y1 - y0) / size);
    }

    static void Extend(Vector4 clip, ref float minX, ref float minY, ref float maxX, ref float maxY)
    {
        float x = clip.x / clip.w, y = clip.y / clip.w;
        minX = Mathf.Min(minX, x);
        maxX = Mathf.Max(maxX, x);
        minY = Mathf.Min(minY, y);
        maxY = Mathf.Max(maxY, y);
    }

    // A screen coordinate (-1..1) to the image's pixel edge below (or above) it, a pixel wider,
    // within 0..size.
    static float Pixel(float ndc, int size, bool above)
    {
        float p = Mathf.Clamp(ndc, -1.0f, 1.0f) * 0.5f * size + 0.5f * size;
        float edge = above ? Mathf.Ceil(p) + 1.0f : Mathf.Floor(p) - 1.0f;
        return Mathf.Clamp(edge, 0.0f, size);
    }

    // Makes the projection draw the rectangle (0..1) of its image over the whole viewport: the
    // screen coordinates are scaled and moved so that the rectangle's edges land on -1 and 1.
    // The whole image (0, 0, 1, 1) leaves it as it is.
    public static void CropProjection(ref Matrix4x4 projection, Rect part)
    {
        float left = 2.0f * part.x - 1.0f, right = 2.0f * (part.x + part.width) - 1.0f;
        float bottom = 2.0f * part.y - 1.0f, top = 2.0f * (part.y + part.height) - 1.0f;
        Matrix4x4 crop = Matrix4x4.identity;
        crop[0, 0] = 2.0f / (right - left);
        crop[0, 3] = -(right + left) / (right - left);
        crop[1, 1] = 2.0f / (top - bottom);
        crop[1, 3] = -(top + bottom) / (top - bottom);
        projection = crop * projection;
    }
}
