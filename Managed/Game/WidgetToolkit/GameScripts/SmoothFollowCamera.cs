// A patrol along the waypoints of the markers: turns toward the next one and moves forward.
using VeltaEngine;

public class SmoothFollowCamera : MonoBehaviour
{
    public float rotateSpeed = 1f;
    public float moveSpeed = 10f;
    public float reachDistance = 10f;
    public int waypointIndex;

    void Update()
    {
        Transform[] points = GizmoSphereMarker.waypoints;
        if (points == null || points.Length == 0)
            return;
        if (waypointIndex < 0 || waypointIndex >= points.Length)
            waypointIndex = 0;
        Transform t = transform;
        Vector3 waypoint = points[waypointIndex].position;
        Vector3 local = t.InverseTransformPoint(waypoint);
        Vector3 dir = waypoint - t.position;
        if (dir.sqrMagnitude > 0f)
            t.rotation = Quaternion.Slerp(t.rotation, Quaternion.LookRotation(dir), Time.deltaTime * rotateSpeed);
        t.position += t.forward * (moveSpeed * Time.deltaTime);
        if (local.magnitude < reachDistance)
        {
            ++waypointIndex;
            if (waypointIndex >= points.Length)
                waypointIndex = 0;
        }
    }
}
