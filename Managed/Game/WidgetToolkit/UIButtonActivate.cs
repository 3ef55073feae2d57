// Follows a check toggle: activates and deactivates an object with its hierarchy. It reacts also
// while disabled, so that a switched-off page can still be brought back by its toggle.
using VeltaEngine;

public class UIButtonActivate : MonoBehaviour
{
    public GameObject target;
    public bool inverse = false;

    void OnToggle(bool state)
    {
        if (target != null)
            UIToolkitUtil.SetActive(target, inverse ? !state : state);
    }
}
