// Window tilt: horizontal motion tilts the window about z, and it springs back upright.
// Runs on real time.
using VeltaEngine;

public class UIDirectionArrow : MonoBehaviour
{
    const float kSpringStrength = 20f;

    public int updateOrder;
    public float tiltStrength = 30f;
    public float angle;
    public bool reset = true;

    Transform mTrans;
    Vector3 mLastPos;

    void Start() { UpdateManager.AddCoroutine(this, updateOrder, Step); }

    void OnEnable() { reset = true; }

    void Step(float delta)
    {
        if (reset)
        {
            reset = false;
            mTrans = transform;
            mLastPos = mTrans.position;
        }
        Vector3 pos = mTrans.position;
        Vector3 movement = pos - mLastPos;
        mLastPos = pos;
        angle += movement.x * tiltStrength;
        angle = UIGeometryMath.SpringLerp(angle, 0f, kSpringStrength, delta);
        mTrans.localRotation = Quaternion.Euler(0f, 0f, -angle);
    }
}
