// Spins its object about its own axes; through the physics when it has a rigidbody.
using VeltaEngine;

public class RigidbodySpin : MonoBehaviour
{
    public Vector3 rotationsPerSecond = new Vector3(0f, 0.1f, 0f);

    Transform mTrans;
    Rigidbody mRb;

    void Awake()
    {
        mTrans = transform;
        mRb = rigidbody;
    }

    void Update()
    {
        if (mRb == null)
            ApplyDelta(Time.deltaTime);
    }

    void FixedUpdate()
    {
        if (mRb != null)
            ApplyDelta(Time.deltaTime);
    }

    public void ApplyDelta(float delta)
    {
        Quaternion step = Quaternion.Euler(rotationsPerSecond * (delta * 360f));
        if (mRb == null)
            mTrans.rotation = mTrans.rotation * step;
        else
            mRb.MoveRotation(mRb.rotation * step);
    }
}
