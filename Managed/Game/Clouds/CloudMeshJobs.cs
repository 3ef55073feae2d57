// What the two mesh writers share: the work ranges and their phases on the runtime's thread
// pool, the cell texture-coordinate table, the index pattern of a quad and its corners.
//
// A job touches only its writer's arrays and value arithmetic. A failing job still signals its
// event (the waiting main thread must go on); its error is kept here and raised once on the main
// thread after the wait.
using System;
using System.Threading;
using VeltaEngine;

public class CloudMeshJobs
{
    public AutoResetEvent[] doneEvents;
    public CloudWorkRange[] workRanges;
    readonly object errorLock = new object();
    Exception jobError;

    // One range and one unsignalled event per processor; the last range takes the remainder.
    public CloudMeshJobs(int particleCount, int processorCount)
    {
        int k = Math.Max(processorCount, 1);
        doneEvents = new AutoResetEvent[k];
        workRanges = new CloudWorkRange[k];
        int slice = particleCount / k;
        int start = 0;
        for (int i = 0; i < k; i++)
        {
            doneEvents[i] = new AutoResetEvent(false);
            int end = i == k - 1 ? particleCount : start + slice;
            workRanges[i] = new CloudWorkRange(start, end, doneEvents[i]);
            start = end;
        }
    }

    // The thread-pool callback of range index for job: the state must be that range's record.
    public WaitCallback Bind(int index, Action<CloudWorkRange> job)
    {
        return state => Run(index, state, job);
    }

    void Run(int index, object state, Action<CloudWorkRange> job)
    {
        bool signalled = false;
        try
        {
            CloudWorkRange range = (CloudWorkRange)state;
            // The job signals its range's event itself, also when it fails.
            signalled = true;
            job(range);
        }
        catch (Exception e)
        {
            lock (errorLock)
            {
                if (jobError == null)
                    jobError = e;
            }
        }
        finally
        {
            if (!signalled)
                doneEvents[index].Set();
        }
    }

    // Queues job i with range i for every range, waits for all of them and raises the first
    // error a job met.
    public void RunPhase(WaitCallback[] jobs)
    {
        for (int i = 0; i < jobs.Length; i++)
            ThreadPool.QueueUserWorkItem(jobs[i], workRanges[i]);
        WaitHandle.WaitAll(doneEvents);
        RaiseJobError();
    }

    public void RaiseJobError()
    {
        Exception e;
        lock (errorLock)
        {
            e = jobError;
            jobError = null;
        }
        if (e != null)
            throw e;
    }

    // (cell count + 1) rows of 4 corners; row 0 all (0, 0), row c the grid cell c - 1 counted
    // row by row from the texture's top left. Corners: left top, left bottom, right top, right
    // bottom.
    public static Vector2[,] BuildCellUvs(int gridWidth, int gridHeight)
    {
        Vector2[,] table = new Vector2[gridWidth * gridHeight + 1, 4];
        float du = 1f / gridWidth;
        float dv = 1f / gridHeight;
        for (int r = 0; r < gridHeight; r++)
        {
            for (int c = 0; c < gridWidth; c++)
            {
                int cell = c + r * gridWidth + 1;
                float left = c * du;
                float right = (c + 1) * du;
                float top = (gridHeight - r) * dv;
                float bottom = (gridHeight - r - 1) * dv;
                table[cell, 0] = new Vector2(left, top);
                table[cell, 1] = new Vector2(left, bottom);
                table[cell, 2] = new Vector2(right, top);
                table[cell, 3] = new Vector2(right, bottom);
            }
        }
        return table;
    }

    // Two clockwise triangles as the camera sees them: (right top, left bottom, left top) and
    // (left bottom, right top, right bottom).
    public static void WriteIndexPattern(int[] triangles, int quad)
    {
        int v = 4 * quad;
        int t = 6 * quad;
        triangles[t] = v + 2;
        triangles[t + 1] = v + 1;
        triangles[t + 2] = v;
        triangles[t + 3] = v + 1;
        triangles[t + 4] = v + 2;
        triangles[t + 5] = v + 3;
    }

    // The four corners of quad quad, parallel to the camera's image plane and rolled by
    // -rotation degrees about the viewing axis, into vertices 4 quad to 4 quad + 3.
    public static void WriteCorners(Vector3[] vertices, int quad, Vector3 position, Vector2 size, bool isSquare, float rotation,
                                    Matrix4x4 cameraRotationInCloud)
    {
        float hx = size.x * 0.5f;
        float hy = isSquare ? hx : size.y * 0.5f;
        Matrix4x4 roll = Matrix4x4.TRS(Vector3.zero, Quaternion.Euler(0f, 0f, -rotation), Vector3.one);
        Vector3 right = cameraRotationInCloud.MultiplyVector(roll.MultiplyVector(new Vector3(hx, 0f, 0f)));
        Vector3 up = cameraRotationInCloud.MultiplyVector(roll.MultiplyVector(new Vector3(0f, hy, 0f)));
        int v = 4 * quad;
        vertices[v] = position - right + up;
        vertices[v + 1] = position - right - up;
        vertices[v + 2] = position + right + up;
        vertices[v + 3] = position + right - up;
    }

    // The colour of a point of the cloud by the four colouring modes: the light factor runs from
    // -1 facing the light to +1 facing away, seen from the marker; the height factor from 0 at the
    // bottom of the bounds to 1 at the top. Alpha takes the core or edge factor; every mode but
    // the tint-only one is then tinted.
    public static Color LightFactorColor(CloudDescriptorRecord d, Vector3 lightDirection, Vector3 point, int markerIndex)
    {
        return d.EvaluateLightColor(Vector3.Dot(lightDirection, (point - d.markers[markerIndex].scaledPosition).normalized));
    }

    public static Color HeightFactorColor(CloudDescriptorRecord d, Vector3 point) { return d.EvaluateHeightColor(d.NormalizeValue(point.y)); }

    public static Color BlendedColor(CloudDescriptorRecord d, Vector3 lightDirection, Vector3 point, int markerIndex)
    {
        return d.heightWeight * HeightFactorColor(d, point) + d.lightWeight * LightFactorColor(d, lightDirection, point, markerIndex);
    }

    public static Color Finish(CloudDescriptorRecord d, Color c, bool isCore)
    {
        c.a *= isCore ? d.coreAlpha : d.edgeAlpha;
        return d.tint * c;
    }

    public static Color TintOnly(CloudDescriptorRecord d, bool isCore)
    {
        Color c = d.tint;
        c.a *= isCore ? d.coreAlpha : d.edgeAlpha;
        return c;
    }
}
