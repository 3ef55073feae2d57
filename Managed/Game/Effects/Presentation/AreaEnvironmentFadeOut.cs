// The outward fade of an area, the mirror of the inward one.
using System.Collections;
using VeltaEngine;

public class AreaEnvironmentFadeOut : IEnumerator
{
    const float kFirstStep = 0.00001f;

    public AreaEnvironmentSettings owner;
    public float t;
    // 0 before the first step, 1 while stepping, 2 once ended.
    public int state;
    // t of the previous step.
    float lastStepT;

    public AreaEnvironmentFadeOut(AreaEnvironmentSettings owner) { this.owner = owner; }

    public object Current { get { return null; } }

    public bool MoveNext()
    {
        if (state == 2)
            return false;
        t = state == 0 ? kFirstStep : t + Time.deltaTime / owner.fadeSeconds;
        state = 1;
        if (owner.fadeDirection != 1 || !StillFading())
        {
            state = 2;
            return false;
        }
        owner.FadeStep(owner.outsideMaterialColor, owner.outsideLightColor, owner.outsideIntensity, owner.outsideFogColor,
                       owner.outsideFogDensity, t);
        lastStepT = t;
        return true;
    }

    // The intensity read at the previous step decides; an area without a light has nothing to
    // read, so its fade ends one step after t has reached 1, when every value is at its target.
    bool StillFading()
    {
        if (owner.areaLight == null)
            return lastStepT < 1f;
        return owner.currentIntensity < owner.outsideIntensity;
    }

    public void Reset() {}
}
