// Orbits its object around a target from the two pointer axes, the pitch held within limits.
using VeltaEngine;

public class AxisOrbitControl : MonoBehaviour
{
    public Transform target;
    public float distance = 10.0f;
    public float xSpeed = 250.0f;
    public float ySpeed = 120.0f;
    public int yMinLimit = -20;
    public int yMaxLimit = 80;
    public float yaw;
    public float pitch;

    void Start() { FreezeRigidbodyRotation(); }

    void LateUpdate() { ApplyAxisInput(); }

    public virtual void ApplyAxisInput()
    {
        if (!target)
            return;
        yaw += Input.GetAxis(GameLiterals.orbitYawAxis) * xSpeed * 0.02f;
        pitch -= Input.GetAxis(GameLiterals.orbitPitchAxis) * ySpeed * 0.02f;
        pitch = ClampAngle(pitch, yMinLimit, yMaxLimit);
        Quaternion rotation = Quaternion.Euler(pitch, yaw, 0.0f);
        Vector3 position = rotation * new Vector3(0.0f, 0.0f, -distance) + target.position;
        transform.rotation = rotation;
        transform.position = position;
    }

    public virtual void FreezeRigidbodyRotation()
    {
        Vector3 angles = transform.eulerAngles;
        yaw = angles.y;
        pitch = angles.x;
        if (rigidbody)
            rigidbody.freezeRotation = true;
    }

    // One wrap into -360..360 only, then the clamp.
    public static float ClampAngle(float angle, float min, float max)
    {
        if (angle < -360.0f)
            angle += 360.0f;
        if (angle > 360.0f)
            angle -= 360.0f;
        return Mathf.Clamp(angle, min, max);
    }
}
