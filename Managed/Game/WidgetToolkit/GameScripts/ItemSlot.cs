// Where an item is worn: 0 is not wearable, 1 to 8 are the equipment slots.
public enum ItemSlot
{
    None = 0,
    Weapon = 1,
    Shield = 2,
    Body = 3,
    Shoulders = 4,
    Bracers = 5,
    Boots = 6,
    Trinket = 7,
    Helmet = 8,
}
