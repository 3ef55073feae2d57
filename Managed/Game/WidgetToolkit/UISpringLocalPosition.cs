// The scroll panel's spring: glides the panel's object to a local position on real time while
// shifting the clip rectangle by the opposite of each step, so the window stays where it is on
// screen and only the content moves. It stops short of the target, within a small fraction of
// its first distance, and then disables itself.
using VeltaEngine;

public class UISpringLocalPosition : UIRealTimeBehaviour
{
    // The stop distance: this fraction of the distance the spring starts from.
    const float kStopFraction = 0.005f;

    public UIWidgetPanel panel;
    public UIScrollPanel scrollPanel;
    public Transform cachedTransform;
    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    public float stopDistance = 0f;

    void Awake() { LookUp(); }

    void LookUp()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        if (panel == null)
            panel = GetComponent<UIWidgetPanel>();
        if (scrollPanel == null)
            scrollPanel = GetComponent<UIScrollPanel>();
    }

    void Update()
    {
        LookUp();
        float delta = UpdateRealTimeDelta();
        if (stopDistance == 0f)
            stopDistance = (target - cachedTransform.localPosition).magnitude * kStopFraction;
        Vector3 before = cachedTransform.localPosition;
        cachedTransform.localPosition = UIGeometryMath.SpringLerp(before, target, strength, delta);
        Vector3 moved = cachedTransform.localPosition - before;
        if (panel != null)
        {
            Vector4 clip = panel.clipRect;
            clip.x -= moved.x;
            clip.y -= moved.y;
            panel.clipRect = clip;
        }
        if (scrollPanel != null)
            scrollPanel.UpdateScrollBars(false);
        if ((target - cachedTransform.localPosition).magnitude <= stopDistance)
            enabled = false;
    }

    // A running spring keeps its stop distance and only changes course.
    public static UISpringLocalPosition Begin(GameObject go, Vector3 localPosition, float strength)
    {
        UISpringLocalPosition spring = go.GetComponent<UISpringLocalPosition>();
        if (spring == null)
            spring = go.AddComponent<UISpringLocalPosition>();
        spring.target = localPosition;
        spring.strength = strength;
        if (!spring.enabled)
        {
            spring.stopDistance = 0f;
            spring.enabled = true;
        }
        return spring;
    }
}
