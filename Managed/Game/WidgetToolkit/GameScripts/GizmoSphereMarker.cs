// The waypoints of a patrol: the own transform and all below it, drawn as spheres in the
// scene editor.
using VeltaEngine;

public class GizmoSphereMarker : MonoBehaviour
{
    public static Transform[] waypoints;

    public Color color = new Color(1f, 0f, 0f, 1f);
    public bool drawGizmos = true;

    void Awake() { waypoints = GetComponentsInChildren<Transform>(); }

    void OnDrawGizmos()
    {
        if (!drawGizmos)
            return;
        waypoints = GetComponentsInChildren<Transform>();
        Gizmos.color = color;
        foreach (Transform t in waypoints)
        {
            Gizmos.DrawSphere(t.position, 1f);
            Gizmos.DrawWireSphere(t.position, 6f);
        }
    }
}
