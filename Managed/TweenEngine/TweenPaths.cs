// Tween paths: the Catmull-Rom spline, path lengths, points along a path and path drawing.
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

    // ---- Debug drawing: lines and paths as gizmo lines. The editor-handle mode has no drawing in
    // the player; each of its segments or steps reports that instead.

    enum DrawMode
    {
        Gizmos,
        Handles
    }

    const string kHandlesUnavailable = "TweenEngine: drawing with editor handles is not available in the player.";

    public static void DrawLine(Vector3[] line) { DrawLineHelper(line, TweenDefaults.lineColor, DrawMode.Gizmos); }
    public static void DrawLine(Vector3[] line, Color color) { DrawLineHelper(line, color, DrawMode.Gizmos); }
    public static void DrawLine(Transform[] line) { DrawLineHelper(PathPoints(line), TweenDefaults.lineColor, DrawMode.Gizmos); }
    public static void DrawLine(Transform[] line, Color color) { DrawLineHelper(PathPoints(line), color, DrawMode.Gizmos); }

    public static void DrawLineGizmos(Vector3[] line) { DrawLineHelper(line, TweenDefaults.lineColor, DrawMode.Gizmos); }
    public static void DrawLineGizmos(Vector3[] line, Color color) { DrawLineHelper(line, color, DrawMode.Gizmos); }
    public static void DrawLineGizmos(Transform[] line) { DrawLineHelper(PathPoints(line), TweenDefaults.lineColor, DrawMode.Gizmos); }
    public static void DrawLineGizmos(Transform[] line, Color color) { DrawLineHelper(PathPoints(line), color, DrawMode.Gizmos); }

    public static void DrawLineHandles(Vector3[] line) { DrawLineHelper(line, TweenDefaults.lineColor, DrawMode.Handles); }
    public static void DrawLineHandles(Vector3[] line, Color color) { DrawLineHelper(line, color, DrawMode.Handles); }
    public static void DrawLineHandles(Transform[] line) { DrawLineHelper(PathPoints(line), TweenDefaults.lineColor, DrawMode.Handles); }
    public static void DrawLineHandles(Transform[] line, Color color) { DrawLineHelper(PathPoints(line), color, DrawMode.Handles); }

    public static void DrawPath(Vector3[] path) { DrawPathHelper(path, TweenDefaults.lineColor, DrawMode.Gizmos); }
    public static void DrawPath(Vector3[] path, Color color) { DrawPathHelper(path, color, DrawMode.Gizmos); }
    public static void DrawPath(Transform[] path) { DrawPathHelper(PathPoints(path), TweenDefaults.lineColor, DrawMode.Gizmos); }
    public static void DrawPath(Transform[] path, Color color) { DrawPathHelper(PathPoints(path), color, DrawMode.Gizmos); }

    public static void DrawPathGizmos(Vector3[] path) { DrawPathHelper(path, TweenDefaults.lineColor, DrawMode.Gizmos); }
    public static void DrawPathGizmos(Vector3[] path, Color color) { DrawPathHelper(path, color, DrawMode.Gizmos); }
    public static void DrawPathGizmos(Transform[] path) { DrawPathHelper(PathPoints(path), TweenDefaults.lineColor, DrawMode.Gizmos); }
    public static void DrawPathGizmos(Transform[] path, Color color) { DrawPathHelper(PathPoints(path), color, DrawMode.Gizmos); }

    public static void DrawPathHandles(Vector3[] path) { DrawPathHelper(path, TweenDefaults.lineColor, DrawMode.Handles); }
    public static void DrawPathHandles(Vector3[] path, Color color) { DrawPathHelper(path, color, DrawMode.Handles); }
    public static void DrawPathHandles(Transform[] path) { DrawPathHelper(PathPoints(path), TweenDefaults.lineColor, DrawMode.Handles); }
    public static void DrawPathHandles(Transform[] path, Color color) { DrawPathHelper(PathPoints(path), color, DrawMode.Handles); }

    // Straight segments between consecutive points.
    static void DrawLineHelper(Vector3[] line, Color color, DrawMode mode)
    {
        VeltaEngine.Gizmos.color = color;
        for (int i = 0; i < line.Length - 1; i++)
        {
            if (mode == DrawMode.Gizmos)
                VeltaEngine.Gizmos.DrawLine(line[i], line[i + 1]);
            else
                Debug.LogError(kHandlesUnavailable);
        }
    }

    // The spline in 20 steps per path point, the steps PathLength measures.
    static void DrawPathHelper(Vector3[] path, Color color, DrawMode mode)
    {
        // The spline's construction reads two path points; the tween code raises nothing of its own.
        if (path.Length < 2)
        {
            Debug.LogError("TweenEngine: a path needs at least two points.");
            return;
        }
        Vector3[] pts = PathControlPoints(path);
        Vector3 previous = Interpolate(pts, 0f);
        VeltaEngine.Gizmos.color = color;
        int steps = path.Length * kPathStepsPerPoint;
        for (int i = 1; i <= steps; i++)
        {
            Vector3 current = Interpolate(pts, (float)i / steps);
            if (mode == DrawMode.Gizmos)
                VeltaEngine.Gizmos.DrawLine(current, previous);
            else
                Debug.LogError(kHandlesUnavailable);
            previous = current;
        }
    }
}
