// Shows one of an object's near, middle and far renderers by its horizontal distance to the
// viewer, or none beyond the view distance. Checks run on a repeating invoke (started here only
// in switchMode 2) or from the terrain object master, and do nothing while the viewer stands still.
using VeltaEngine;

public class DistanceRendererSwitch : MonoBehaviour
{
    public Renderer nearRenderer;
    public Renderer middleRenderer;
    public Renderer farRenderer;
    public Transform viewer;
    public float checkInterval = 0.5f;
    public int switchMode;
    public Vector3 lastViewerPosition = new Vector3(0f, 0f, 0f);
    // 0 none shown, 1 near, 2 middle, 3 far.
    public int activeBand;
    public float maxViewDistance = 60f;
    public float nearLimit = 20f;
    public float farLimit = 40f;

    // The missing-viewer warning is given once for all objects.
    static bool s_ViewerWarningGiven;

    public void StartViewDistanceChecks() { StartChecks(GameLiterals.switchViewCheckMethod); }

    public void StartCullDistanceChecks() { StartChecks(GameLiterals.switchCullCheckMethod); }

    void StartChecks(string method)
    {
        if (switchMode != 2)
            return;
        if (viewer == null && Camera.main != null)
            viewer = Camera.main.transform;
        if (viewer == null)
        {
            WarnNoViewer();
            return;
        }
        InvokeRepeating(method, Random.Range(0f, checkInterval), checkInterval);
    }

    internal static void WarnNoViewer()
    {
        if (s_ViewerWarningGiven)
            return;
        s_ViewerWarningGiven = true;
        Debug.LogWarning(GameLiterals.terrainNoViewerWarning);
    }

    public void CheckByViewDistance()
    {
        float distance;
        if (!ViewerMoved(out distance))
            return;
        if (maxViewDistance < distance)
        {
            if (activeBand != 0)
            {
                ShowNone(nearRenderer, middleRenderer, farRenderer);
                activeBand = 0;
            }
            return;
        }
        activeBand = SwitchBand(distance, activeBand, nearLimit, farLimit, nearRenderer, middleRenderer, farRenderer);
    }

    public void CheckByCullDistance()
    {
        float distance;
        if (!ViewerMoved(out distance))
            return;
        float limit = ViewerCullDistance() + 5f;
        if (limit < distance)
            return;
        activeBand = SwitchBand(distance, activeBand, nearLimit, farLimit, nearRenderer, middleRenderer, farRenderer);
    }

    // The viewing camera's cull distance for this object's layer; 0 (the far plane) without one.
    float ViewerCullDistance()
    {
        Camera camera = viewer.GetComponent<Camera>();
        if (camera == null)
            return 0f;
        float[] distances = camera.layerCullDistances;
        int layer = gameObject.layer;
        return distances != null && layer >= 0 && layer < distances.Length ? distances[layer] : 0f;
    }

    // False when there is no viewer or it has not moved since the last check; else the position
    // is kept and the horizontal distance to it given.
    bool ViewerMoved(out float distance)
    {
        distance = 0f;
        if (viewer == null)
            return false;
        Vector3 position = viewer.position;
        if (position == lastViewerPosition)
            return false;
        lastViewerPosition = position;
        distance = HorizontalDistance(transform.position, position);
        return true;
    }

    // The distance in the horizontal plane, as the distance at the viewer's height.
    public static float HorizontalDistance(Vector3 point, Vector3 viewerPosition)
    {
        return Vector3.Distance(new Vector3(point.x, viewerPosition.y, point.z), viewerPosition);
    }

    public static void ShowNone(Renderer near, Renderer middle, Renderer far)
    {
        SetShown(near, false);
        SetShown(middle, false);
        SetShown(far, false);
    }

    // The band switch: the first test whose band differs from the current one acts, so a band
    // that is already shown lets the later tests run. Returns the new band.
    public static int SwitchBand(float distance, int band, float nearLimit, float farLimit, Renderer near, Renderer middle, Renderer far)
    {
        if (distance < nearLimit && band != 1)
        {
            SetShown(middle, false);
            SetShown(far, false);
            SetShown(near, true);
            return 1;
        }
        if (distance >= nearLimit && distance < farLimit && band != 2)
        {
            SetShown(near, false);
            SetShown(far, false);
            SetShown(middle, true);
            return 2;
        }
        if (distance >= farLimit && band != 3)
        {
            SetShown(near, false);
            SetShown(middle, false);
            SetShown(far, true);
            return 3;
        }
        return band;
    }

    static void SetShown(Renderer shown, bool on)
    {
        if (shown != null)
            shown.enabled = on;
    }
}
