// Adds, by class name, behaviours that no scene of the content uses (the tween engine adds
// itself that way) and logs what it got, then quits.
using VeltaEngine;

public class AddByNameProbe : MonoBehaviour
{
    int frame;

    void Update()
    {
        if (++frame != 2)
            return;
        GameObject target = new GameObject("Added By Name");
        Log("TweenEngine", target.AddComponent("TweenEngine"));
        Log("UIRotationTween", target.AddComponent("UIRotationTween"));
        Log("NoSuchBehaviour", target.AddComponent("NoSuchBehaviour"));
        Application.Quit();
    }

    static void Log(string name, Component added)
    {
        Debug.Log("AddByNameProbe " + name + " " + (added != null ? added.GetType().Name : "none"));
    }
}
