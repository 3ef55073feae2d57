// Equips one random item of the first database at a random quality and level.
using VeltaEngine;

public class RandomEquipmentFill : MonoBehaviour
{
    public ItemEquipment equipment;

    void Start()
    {
        if (equipment == null)
            return;
        ItemDatabase[] databases = ItemDatabase.GetDatabases();
        if (databases.Length == 0 || databases[0] == null)
            return;
        ItemDatabase db = databases[0];
        if (db.items.Count == 0)
            return;
        BaseItemDefinition definition = db.items[Random.Range(0, db.items.Count)];
        ItemInstance item = new ItemInstance(ItemDatabase.FindItemID(definition), definition);
        item.quality = (ItemQuality)Random.Range(0, 12);
        item.itemLevel = UIToolkitUtil.RandomRange(definition.minItemLevel, definition.maxItemLevel);
        equipment.Equip(item);
    }
}
