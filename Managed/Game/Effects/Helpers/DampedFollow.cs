// Keeps its object behind and above a target, easing towards the target's yaw and height.
using VeltaEngine;

public class DampedFollow : MonoBehaviour
{
    public Transform target;
    public float distance = 10.0f;
    public float height = 5.0f;
    public float heightDamping = 2.0f;
    public float rotationDamping = 3.0f;

    void LateUpdate() { FollowTarget(); }

    public virtual void FollowTarget()
    {
        if (!target)
            return;
        float wantedYaw = target.eulerAngles.y;
        float wantedHeight = target.position.y + height;
        float currentYaw = transform.eulerAngles.y;
        float currentHeight = transform.position.y;
        currentYaw = Mathf.LerpAngle(currentYaw, wantedYaw, rotationDamping * Time.deltaTime);
        currentHeight = Mathf.Lerp(currentHeight, wantedHeight, heightDamping * Time.deltaTime);
        Quaternion turn = Quaternion.Euler(0.0f, currentYaw, 0.0f);
        Vector3 position = target.position - turn * Vector3.forward * distance;
        position.y = currentHeight;
        transform.position = position;
        transform.LookAt(target);
    }
}
