// A free-flying test camera: the look axes turn it, the move axes carry it along its own forward
// and right. The axes are applied as read, without a frame-time factor.
using VeltaEngine;

public class AxisRotationControl : MonoBehaviour
{
    public float lookSpeed = 15.0f;
    public float moveSpeed = 15.0f;
    public float yaw;
    public float pitch;

    void Update() { ApplyAxisInput(); }

    public void ApplyAxisInput()
    {
        yaw += Input.GetAxis(GameLiterals.freeLookAxis1) * lookSpeed;
        pitch += Input.GetAxis(GameLiterals.freeLookAxis2) * lookSpeed;
        pitch = Mathf.Clamp(pitch, -90.0f, 90.0f);
        transform.localRotation = Quaternion.AngleAxis(yaw, Vector3.up) * Quaternion.AngleAxis(pitch, new Vector3(-1.0f, 0.0f, 0.0f));
        transform.position += transform.forward * moveSpeed * Input.GetAxis(GameLiterals.freeMoveAxis1);
        transform.position += transform.right * moveSpeed * Input.GetAxis(GameLiterals.freeMoveAxis2);
    }
}
