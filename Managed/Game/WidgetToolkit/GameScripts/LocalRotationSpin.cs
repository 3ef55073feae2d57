// Dragging spins the target (or the own object) about the vertical axis; a drag never clicks.
using VeltaEngine;

public class LocalRotationSpin : MonoBehaviour
{
    public Transform target;
    public float speed = 1f;

    Transform mTrans;

    void Start() { mTrans = transform; }

    void OnDrag(Vector2 delta)
    {
        if (UICamera.currentPointer != null)
            UICamera.currentPointer.clickMode = UIClickMode.None;
        Transform t = target != null ? target : (mTrans != null ? mTrans : transform);
        t.localRotation = Quaternion.Euler(0f, -0.5f * delta.x * speed, 0f) * t.localRotation;
    }
}
