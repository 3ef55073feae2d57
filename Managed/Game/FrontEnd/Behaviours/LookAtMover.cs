// Carries its object back and forth along the waypoints, five units above them, while the
// looking object keeps turned to the current waypoint.
using VeltaEngine;

public class LookAtMover : MonoBehaviour
{
    public Transform[] waypoints;
    public Transform lookingTransform;
    public Transform movedTransform;
    public float waypointIndex;
    public float arriveDistance = 8.0f;
    public float direction = 1.0f;
    public Vector3 targetPoint;
    public Vector3 velocity;

    void Start() { FindTarget(); }

    void Update()
    {
        MoveTowardsTarget();
        LookAtTarget();
    }

    public void FindTarget()
    {
        movedTransform = transform;
        lookingTransform = GameObject.Find(GameLiterals.lookingObjectName).transform;
        waypointIndex = 0.0f;
    }

    public void MoveTowardsTarget()
    {
        targetPoint = waypoints[(int)waypointIndex].position + new Vector3(0.0f, 5.0f, 0.0f);
        movedTransform.position = Vector3.DampTowards(movedTransform.position, targetPoint, ref velocity, Time.deltaTime, 30.0f);
    }

    public void LookAtTarget()
    {
        Vector3 waypoint = waypoints[(int)waypointIndex].position;
        lookingTransform.LookAt(waypoint);
        if (Vector3.Distance(movedTransform.position, waypoint) > arriveDistance)
            return;
        if (direction == 1.0f)
        {
            if (waypointIndex < waypoints.Length - 1)
            {
                waypointIndex += 1.0f;
                Debug.Log(waypointIndex);
            }
            else
                direction = 2.0f;
        }
        else if (direction == 2.0f)
        {
            if (waypointIndex > 0.0f)
                waypointIndex -= 1.0f;
            else
                direction = 1.0f;
        }
    }
}
