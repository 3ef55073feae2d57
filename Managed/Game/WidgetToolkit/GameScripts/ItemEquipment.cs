// The items a character wears, one per slot, with their models on the attachment points.
using VeltaEngine;

public class ItemEquipment : MonoBehaviour
{
    const int kSlotCount = 8;

    ItemInstance[] mItems;
    ItemAttachmentPoint[] mAttachments;

    public ItemInstance[] equippedItems { get { return mItems; } }

    // The item that leaves the slot, or the given one when it can not go there.
    public ItemInstance Replace(ItemSlot slot, ItemInstance item)
    {
        BaseItemDefinition definition = item != null ? item.baseItem : null;
        if (slot == ItemSlot.None)
        {
            if (item != null)
                Debug.LogWarning(GameLiterals.itemNoSlotStart + item.name + GameLiterals.itemNoSlotEnd);
            return item;
        }
        if (definition != null && definition.slot != slot)
            return item;
        int index = (int)slot - 1;
        if (index < 0 || index >= kSlotCount)
            return item;
        if (mItems == null)
            mItems = new ItemInstance[kSlotCount];
        ItemInstance previous = mItems[index];
        mItems[index] = item;
        if (mAttachments == null)
            mAttachments = GetComponentsInChildren<ItemAttachmentPoint>();
        foreach (ItemAttachmentPoint point in mAttachments)
        {
            if (point == null || point.slot != slot)
                continue;
            GameObject model = point.Attach(definition != null ? definition.attachment : null);
            if (definition != null && model != null)
            {
                Renderer r = model.renderer;
                if (r != null)
                    r.material.color = definition.color;
            }
        }
        return previous;
    }

    public ItemInstance Equip(ItemInstance item)
    {
        if (item == null)
            return null;
        BaseItemDefinition definition = item.baseItem;
        if (definition != null)
            return Replace(definition.slot, item);
        Debug.LogWarning(GameLiterals.itemNoDefinition + item.baseItemId);
        return item;
    }

    public ItemInstance Unequip(ItemInstance item)
    {
        if (item == null)
            return null;
        BaseItemDefinition definition = item.baseItem;
        if (definition != null)
            return Replace(definition.slot, null);
        return item;
    }

    public ItemInstance Unequip(ItemSlot slot) { return Replace(slot, null); }

    public bool HasEquipped(ItemInstance item)
    {
        if (mItems != null)
            foreach (ItemInstance present in mItems)
                if (present == item)
                    return true;
        return false;
    }

    public bool HasEquipped(ItemSlot slot)
    {
        if (mItems != null)
            foreach (ItemInstance present in mItems)
            {
                if (present == null)
                    continue;
                BaseItemDefinition definition = present.baseItem;
                if (definition != null && definition.slot == slot)
                    return true;
            }
        return false;
    }

    public ItemInstance GetItem(ItemSlot slot)
    {
        if (slot == ItemSlot.None || mItems == null)
            return null;
        int index = (int)slot - 1;
        return index >= 0 && index < mItems.Length ? mItems[index] : null;
    }
}
