// Destroys its object a fixed time after start-up, optionally leaving the children in the scene.
using VeltaEngine;

public class DelayedDetach : MonoBehaviour
{
    public float delay = 1.0f;
    public bool detachChildren;

    void Start() { ScheduleDetach(); }

    public void ScheduleDetach() { Invoke(GameLiterals.detachMethodName, delay); }

    public void DetachAndDestroy()
    {
        if (detachChildren)
            transform.DetachChildren();
        Destroy(gameObject);
    }
}
