// A trigger of the level that asks for a respawn: once, while steering is live; the level
// manager then puts the body back at its last respawn point.
using VeltaEngine;

public class LevelStateProbe : MonoBehaviour
{
    // Slot 1.
    public virtual void Unused1() {}

    // Slot 2: the trigger's callback; its argument is not looked at.
    public virtual void ProbeLevelState()
    {
        if (!LevelManager.flag712 && LevelManager.flag589)
            LevelManager.flag712 = true;
    }

    void OnTriggerEnter(Collider other) { ProbeLevelState(); }
}
