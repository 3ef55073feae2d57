// Turns its object towards a target, eased or at once.
using VeltaEngine;

public class DampedLookAt : MonoBehaviour
{
    public Transform target;
    public float damping = 6.0f;
    public bool smooth = true;

    void Start() { FreezeRigidbodyRotation(); }

    void LateUpdate() { LookAtTarget(); }

    public virtual void FreezeRigidbodyRotation()
    {
        if (rigidbody)
            rigidbody.freezeRotation = true;
    }

    public virtual void LookAtTarget()
    {
        if (!target)
            return;
        if (smooth)
        {
            Quaternion wanted = Quaternion.LookRotation(target.position - transform.position);
            transform.rotation = Quaternion.Slerp(transform.rotation, wanted, Time.deltaTime * damping);
        }
        else
        {
            transform.LookAt(target);
        }
    }
}
