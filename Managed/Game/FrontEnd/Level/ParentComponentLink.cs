using VeltaEngine;

// Sits on a child object of a wheel carrier and hands the child's contact callbacks to the
// wheel's suspension on the parent: contact begins sets the wheel's contact, contact ends clears
// it (and resets the wheel's ground state when it had found ground). The suspension is found
// once at start; a parent without one is reported then, and the callbacks go nowhere.
public partial class ParentComponentLink : MonoBehaviour
{
    public WheelSuspension bodyOrientation;

    void Start() { FindParentComponent(); }

    void OnCollisionEnter() { RunSteps2(); }

    void OnCollisionExit() { RunSteps1(); }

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
