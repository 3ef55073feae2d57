// Switches the level's view projector and its camera off, when the projector is still on.
using VeltaEngine;

public class ComponentSwitcher : MonoBehaviour
{
    public virtual void SwitchViews()
    {
        if (!GameObject.Find(GameLiterals.switchedViewObjectName).GetComponent<Projector>().enabled)
            return;
        GameObject view = GameObject.Find(GameLiterals.switchedViewObjectName);
        view.GetComponent<Projector>().enabled = false;
        view.GetComponent<Camera>().enabled = false;
    }

    public virtual void Main() {}
}
