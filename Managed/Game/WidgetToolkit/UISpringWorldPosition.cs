// Glides a transform to a target position with the toolkit's spring, in local or world space,
// on game time or (ignoreTimeScale) real time, then snaps onto the target and disables itself.
using VeltaEngine;

public class UISpringWorldPosition : UIRealTimeBehaviour
{
    // The stop distance a spring takes when it starts: this fraction of its first distance.
    const float kStopFraction = 0.001f;

    public Transform cachedTransform;
    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    public bool worldSpace = false;
    public bool ignoreTimeScale = false;
    public float stopDistance = 0f;

    void Awake()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
    }

    void Update()
    {
        float delta = ignoreTimeScale ? UpdateRealTimeDelta() : Time.deltaTime;
        if (worldSpace)
            cachedTransform.position = Step(cachedTransform.position, delta);
        else
            cachedTransform.localPosition = Step(cachedTransform.localPosition, delta);
    }

    Vector3 Step(Vector3 position, float delta)
    {
        if (stopDistance == 0f)
            stopDistance = (target - position).magnitude * kStopFraction;
        position = UIGeometryMath.SpringLerp(position, target, strength, delta);
        if ((target - position).magnitude <= stopDistance)
        {
            position = target;
            enabled = false;
        }
        return position;
    }

    // A running spring keeps its stop distance and only changes course.
    public static UISpringWorldPosition Begin(GameObject go, Vector3 position, float strength)
    {
        UISpringWorldPosition spring = go.GetComponent<UISpringWorldPosition>();
        if (spring == null)
            spring = go.AddComponent<UISpringWorldPosition>();
        spring.target = position;
        spring.strength = strength;
        if (!spring.enabled)
        {
            spring.stopDistance = 0f;
            spring.enabled = true;
        }
        return spring;
    }
}
