// A slot view of one equipment slot.
public class UIEquipmentSlotView : UIItemSlotBase
{
    public ItemEquipment equipment;
    public ItemSlot slot;

    protected override ItemInstance observedItem { get { return equipment != null ? equipment.GetItem(slot) : null; } }

    protected override ItemInstance Replace(ItemInstance item) { return equipment != null ? equipment.Replace(slot, item) : item; }
}
