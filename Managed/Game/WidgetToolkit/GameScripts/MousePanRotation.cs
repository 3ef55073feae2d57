// Turns a view a little toward the mouse, on real time.
using VeltaEngine;

public class MousePanRotation : UIRealTimeBehaviour
{
    public Vector2 degrees = new Vector2(5f, 3f);
    public float range = 1f;
    public Vector2 currentPan = Vector2.zero;

    Transform mTrans;
    Quaternion mStart;

    protected override void Start()
    {
        base.Start();
        mTrans = transform;
        mStart = mTrans.localRotation;
    }

    void Update()
    {
        float delta = UpdateRealTimeDelta();
        Vector3 pos = Input.mousePosition;
        float halfWidth = Screen.width * 0.5f;
        float halfHeight = Screen.height * 0.5f;
        if (range < 0.1f)
            range = 0.1f;
        float x = Mathf.Clamp((pos.x - halfWidth) / halfWidth / range, -1f, 1f);
        float y = Mathf.Clamp((pos.y - halfHeight) / halfHeight / range, -1f, 1f);
        currentPan = Vector2.Lerp(currentPan, new Vector2(x, y), delta * 5f);
        mTrans.localRotation = mStart * Quaternion.Euler(-currentPan.y * degrees.y, currentPan.x * degrees.x, 0f);
    }
}
