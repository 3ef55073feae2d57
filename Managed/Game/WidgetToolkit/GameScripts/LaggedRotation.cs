// Trails the rotation its parent would give it.
using VeltaEngine;

public class LaggedRotation : MonoBehaviour
{
    public float speed = 10f;
    public int updateOrder;
    public bool ignoreTimeScale;

    Transform mTrans;
    Quaternion mRelative;
    Quaternion mAbsolute;

    void Start()
    {
        mTrans = transform;
        mRelative = mTrans.localRotation;
        mAbsolute = mTrans.rotation;
        if (ignoreTimeScale)
            UpdateManager.AddCoroutine(this, updateOrder, Step);
        else
            UpdateManager.AddLateUpdate(this, updateOrder, Step);
    }

    void Step(float delta)
    {
        Transform parent = mTrans.parent;
        if (parent == null)
            return;
        mAbsolute = Quaternion.Slerp(mAbsolute, parent.rotation * mRelative, delta * speed);
        mTrans.rotation = mAbsolute;
    }
}
