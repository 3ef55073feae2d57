// Window yaw: a window turns about the vertical axis with its place across the screen, from
// -yawDegrees at the left edge to +yawDegrees at the right. Runs on real time.
using VeltaEngine;

public class UIWorldPointer : MonoBehaviour
{
    public Camera uiCamera;
    public int updateOrder;
    public float yawDegrees = 20f;

    Transform mTrans;

    void Start()
    {
        if (uiCamera == null)
            uiCamera = UIToolkitUtil.FindCameraLayerMask(gameObject.layer);
        mTrans = transform;
        UpdateManager.AddCoroutine(this, updateOrder, Step);
    }

    void OnDisable()
    {
        if (mTrans != null)
            mTrans.localRotation = Quaternion.identity;
    }

    void Step(float delta)
    {
        if (uiCamera == null)
            return;
        Vector3 v = uiCamera.WorldToViewportPoint(mTrans.position);
        mTrans.localRotation = Quaternion.Euler(0f, (v.x * 2f - 1f) * yawDegrees, 0f);
    }
}
