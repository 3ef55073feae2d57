// The quality of an owned item: its stat factor and its display colour.
using VeltaEngine;

public enum ItemQuality
{
    Broken = 0,
    Cursed = 1,
    Damaged = 2,
    Worn = 3,
    Sturdy = 4,
    Polished = 5,
    Improved = 6,
    Crafted = 7,
    Superior = 8,
    Enchanted = 9,
    Epic = 10,
    Legendary = 11,
}

public static class ItemQualityTable
{
    public static float Factor(ItemQuality quality)
    {
        switch (quality)
        {
        case ItemQuality.Broken: return 0f;
        case ItemQuality.Cursed: return -1f;
        case ItemQuality.Damaged: return 0.25f;
        case ItemQuality.Worn: return 0.9f;
        case ItemQuality.Sturdy: return 1f;
        case ItemQuality.Polished: return 1.1f;
        case ItemQuality.Improved: return 1.25f;
        case ItemQuality.Crafted: return 1.5f;
        case ItemQuality.Superior: return 1.75f;
        case ItemQuality.Enchanted: return 2f;
        case ItemQuality.Epic: return 2.5f;
        case ItemQuality.Legendary: return 3f;
        }
        return 0f;
    }

    public static Color ColorOf(ItemQuality quality)
    {
        switch (quality)
        {
        case ItemQuality.Broken: return new Color(0.4f, 0.2f, 0.2f, 1f);
        case ItemQuality.Cursed: return new Color(1f, 0f, 0f, 1f);
        case ItemQuality.Damaged: return new Color(0.4f, 0.4f, 0.4f, 1f);
        case ItemQuality.Worn: return new Color(0.7f, 0.7f, 0.7f, 1f);
        case ItemQuality.Sturdy: return Color.white;
        case ItemQuality.Polished: return Hex(0xE0FFBE);
        case ItemQuality.Improved: return Hex(0x93D749);
        case ItemQuality.Crafted: return Hex(0x4EFF00);
        case ItemQuality.Superior: return Hex(0x00BAFF);
        case ItemQuality.Enchanted: return Hex(0x7376FD);
        case ItemQuality.Epic: return Hex(0x9600FF);
        case ItemQuality.Legendary: return Hex(0xFF9000);
        }
        return Color.white;
    }

    static Color Hex(int rgb)
    {
        return new Color(((rgb >> 16) & 0xFF) / 255f, ((rgb >> 8) & 0xFF) / 255f, (rgb & 0xFF) / 255f, 1f);
    }
}
