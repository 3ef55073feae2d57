// An item of the menu's item screen: when the screen places it in an equipment slot it sits at
// the slot's middle, and it remembers which slot holds it.
using VeltaEngine;

public class MenuGear : MonoBehaviour
{
    public string slotName;

    public virtual void PlaceInSlot(string slot)
    {
        slotName = slot;
        transform.localPosition = Vector3.zero;
    }
}
