// Equips its object with the listed items at random qualities and levels, then goes.
using VeltaEngine;

public class RandomItemGrant : MonoBehaviour
{
    public int[] itemIds;

    void Start()
    {
        if (itemIds != null && itemIds.Length > 0)
        {
            ItemEquipment equipment = GetComponent<ItemEquipment>();
            if (equipment == null)
                equipment = gameObject.AddComponent<ItemEquipment>();
            foreach (int id in itemIds)
            {
                BaseItemDefinition definition = ItemDatabase.FindById(id);
                if (definition == null)
                {
                    Debug.LogWarning(GameLiterals.itemGrantUnknownId + id);
                    continue;
                }
                ItemInstance item = new ItemInstance(id, definition);
                item.quality = (ItemQuality)Random.Range(0, 12);
                item.itemLevel = UIToolkitUtil.RandomRange(definition.minItemLevel, definition.maxItemLevel);
                equipment.Equip(item);
            }
        }
        Object.Destroy(this);
    }
}
