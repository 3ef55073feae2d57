// Follows a check toggle: switches a behaviour on and off with it (or the other way round).
using VeltaEngine;

public class UIBehaviourToggle : MonoBehaviour
{
    public Behaviour target;
    public bool inverse = false;

    void OnToggle(bool state)
    {
        if (enabled && target != null)
            target.enabled = inverse ? !state : state;
    }
}
