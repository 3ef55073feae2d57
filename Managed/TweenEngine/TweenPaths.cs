using System;
using VeltaEngine;

// A path is a uniform Catmull-Rom spline through its points: the control points add one
// extrapolated point at each end (wrapped for a closed path), and t spreads evenly over the
// segments between consecutive points.
public class TweenPathSpline
{
    public Vector3[] pts;

    public TweenPathSpline(Vector3[] controlPoints)
    {
        pts = new Vector3[controlPoints.Length];
        Array.Copy(controlPoints, pts, controlPoints.Length);
    }

    public Vector3 Interp(float t) { return TweenEngine.Interpolate(pts, t); }
}

public partial class TweenEngine
{
    const int kPathStepsPerPoint = 20;

    public static Vector3[] PathControlPoints(Vector3[] path)
    {
        // The construction reads two path points.
        if (path == null || path.Length < 2)
            throw new ArgumentException("A tween path needs at least two points.");
        int m = path.Length + 2;
        Vector3[] p = new Vector3[m];
        Array.Copy(path, 0, p, 1, path.Length);
        p[0] = p[1] + (p[1] - p[2]);
        p[m - 1] = p[m - 2] + (p[m - 2] - p[m - 3]);
        if (p[1] == p[m - 2])
        {
            p[0] = p[m - 3];
            p[m - 1] = p[2];
        }
        return p;
    }

    public static Vector3 Interpolate(Vector3[] pts, float t)
    {
        int segments = pts.Length - 3;
        int i = Mathf.Min(Mathf.FloorToInt(t * segments), segments - 1);
        float u = t * segments - i;
        Vector3 a = pts[i];
        Vector3 b = pts[i + 1];
        Vector3 c = pts[i + 2];
        Vector3 d = pts[i + 3];
        return 0.5f * ((-a + 3f * b - 3f * c + d) * (u * u * u) + (2f * a - 5f * b + 4f * c - d) * (u * u) + (-a + c) * u + 2f * b);
    }

    static Vector3[] PathPoints(Transform[] path)
    {
        Vector3[] points = new Vector3[path.Length];
        for (int i = 0; i < path.Length; i++)
            points[i] = path[i].position;
        return points;
    }

    public static float PathLength(Vector3[] path)
    {
        Vector3[] pts = PathControlPoints(path);
        Vector3 previous = Interpolate(pts, 0f);
        int steps = path.Length * kPathStepsPerPoint;
        float length = 0f;
        for (int i = 1; i <= steps; i++)
        {
            Vector3 current = Interpolate(pts, (float)i / steps);
            length += Vector3.Distance(previous, current);
            previous = current;
        }
        return length;
    }

    public static float PathLength(Transform[] path) { return PathLength(PathPoints(path)); }

    public static Vector3 PointOnPath(Vector3[] path, float percent) { return Interpolate(PathControlPoints(path), percent); }
    public static Vector3 PointOnPath(Transform[] path, float percent) { return PointOnPath(PathPoints(path), percent); }

    public static void PutOnPath(GameObject target, Vector3[] path, float percent) { target.transform.position = PointOnPath(path, percent); }
    public static void PutOnPath(GameObject target, Transform[] path, float percent) { target.transform.position = PointOnPath(path, percent); }
    public static void PutOnPath(Transform target, Vector3[] path, float percent) { target.position = PointOnPath(path, percent); }
    public static void PutOnPath(Transform target, Transform[] path, float percent) { target.position = PointOnPath(path, percent); }
}
