// Sits on a wheel's contact probe, a trigger under the wheel carrier, and hands the probe's trigger
// callbacks to the wheel's suspension on the parent: a surface entered sets the wheel's contact, a
// surface left clears it (and resets the wheel's ground state when it had found ground). The
// suspension is found once at start; a parent without one is reported then, and the callbacks go
// nowhere.
using VeltaEngine;

public partial class ParentComponentLink : MonoBehaviour
{
    public WheelSuspension bodyOrientation;

    void Start() { FindParentComponent(); }

    void OnTriggerEnter() { RunSteps2(); }

    void OnTriggerExit() { RunSteps1(); }

    public virtual void Main() {}

    public virtual void RunSteps2()
    {
        if (bodyOrientation != null)
            bodyOrientation.SetContact();
    }

    public virtual void RunSteps1()
    {
        if (bodyOrientation != null)
            bodyOrientation.LoseContact();
    }

    public virtual void FindParentComponent()
    {
        Transform parent = transform.parent;
        bodyOrientation = parent != null ? parent.GetComponent<WheelSuspension>() : null;
        if (bodyOrientation == null)
            Debug.LogWarning(GameLiterals.linkNoParentComponentMessage + name);
    }
}
