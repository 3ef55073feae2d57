// An item button of the menu's item screen: a tap (its button sends ChooseItem) puts the button's
// item into the equipment slot of its column (the item table lays the buttons out in rows of eight
// under the slots), through the hub's slot operation, and builds the screen again so the item shows
// in its slot. An item already held by another slot changes places with the one it replaces; a
// replaced item goes back below the screen.
using VeltaEngine;

public class MenuItemChoice : MonoBehaviour
{
    public GameObject hub;
    public float item;
    public int slot = 1;

    public virtual void ChooseItem()
    {
        if (hub == null || slot < 1 || slot > 8)
            return;
        float[] held = SlotValues();
        float replaced = held[slot - 1];
        if (replaced == item)
            return;
        int other = System.Array.IndexOf(held, item) + 1;
        if (other > 0)
            hub.SendMessage(GameLiterals.menuItemSlotOperations[other - 1], replaced);
        else
            ParkItem(replaced);
        hub.SendMessage(GameLiterals.menuItemSlotOperations[slot - 1], item);
        MenuController menu = hub.GetComponent<MenuController>();
        if (menu != null)
            menu.BuildMenuScreens();
    }

    static float[] SlotValues()
    {
        return new float[] {
            GameGlobals.savedValue90, GameGlobals.savedValue91, GameGlobals.savedValue92, GameGlobals.savedValue93,
            GameGlobals.savedValue94, GameGlobals.savedValue95, GameGlobals.savedValue96, GameGlobals.savedValue97,
        };
    }

    // The item leaves its slot for its waiting place below the item screen.
    static void ParkItem(float number)
    {
        GameObject gear = GameObject.Find(GameLiterals.menuGearObjectPrefix +
                                          number.ToString(System.Globalization.CultureInfo.InvariantCulture) + GameLiterals.menuGearSuffix);
        GameObject screen = GameObject.Find(GameLiterals.menuGroup3Name);
        if (gear == null || screen == null)
            return;
        gear.transform.parent = screen.transform;
        gear.transform.localPosition = new Vector3(0, kParkedY, 0);
    }

    const float kParkedY = -2400;

    public virtual void Main() {}
}
