// A slot view of one place of a storage grid.
public class UIStorageSlotView : UIItemSlotBase
{
    public UIItemStorageGrid storage;
    public int slot;

    protected override ItemInstance observedItem { get { return storage != null ? storage.GetItem(slot) : null; } }

    protected override ItemInstance Replace(ItemInstance item) { return storage != null ? storage.Replace(slot, item) : item; }
}
