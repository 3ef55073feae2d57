// Trails the position its parent would give it, per axis at its own rate.
using VeltaEngine;

public class LaggedPosition : MonoBehaviour
{
    public Vector3 speed = new Vector3(10f, 10f, 10f);
    public int updateOrder;
    public bool ignoreTimeScale;

    Transform mTrans;
    Vector3 mRelative;
    Vector3 mAbsolute;

    void Start()
    {
        mTrans = transform;
        mRelative = mTrans.localPosition;
        if (ignoreTimeScale)
            UpdateManager.AddCoroutine(this, updateOrder, Step);
        else
            UpdateManager.AddLateUpdate(this, updateOrder, Step);
    }

    void OnEnable()
    {
        mTrans = transform;
        mAbsolute = mTrans.position;
    }

    void Step(float delta)
    {
        Transform parent = mTrans.parent;
        if (parent == null)
            return;
        Vector3 target = parent.position + parent.rotation * mRelative;
        mAbsolute.x = Mathf.Lerp(mAbsolute.x, target.x, Mathf.Clamp01(delta * speed.x));
        mAbsolute.y = Mathf.Lerp(mAbsolute.y, target.y, Mathf.Clamp01(delta * speed.y));
        mAbsolute.z = Mathf.Lerp(mAbsolute.z, target.z, Mathf.Clamp01(delta * speed.z));
        mTrans.position = mAbsolute;
    }
}
