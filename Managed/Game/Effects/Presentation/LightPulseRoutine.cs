// One pulse: targets, a wait, targets, a wait, then the restart flag, targets and one frame.
using System.Collections;
using VeltaEngine;

public class LightPulseRoutine : IEnumerator
{
    public LightPulse owner;
    // The number of steps taken.
    public int state;
    object current;

    public LightPulseRoutine(LightPulse owner) { this.owner = owner; }

    public object Current { get { return current; } }

    public bool MoveNext()
    {
        switch (state++)
        {
        case 0:
        case 1:
            owner.PickTargets();
            current = new WaitForSeconds(owner.stepSeconds);
            return true;
        case 2:
            owner.restartPulse = true;
            owner.PickTargets();
            current = null;
            return true;
        default:
            state = 4;
            current = null;
            return false;
        }
    }

    public void Reset() {}
}
