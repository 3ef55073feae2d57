// An owned item: a definition by combined id with a quality and a level.
using System;
using System.Collections.Generic;
using VeltaEngine;

[Serializable]
public class ItemInstance
{
    public int baseItemId;
    public ItemQuality quality = ItemQuality.Sturdy;
    public int itemLevel = 1;
    BaseItemDefinition mBaseItem;

    public ItemInstance(int id)
    {
        baseItemId = id;
    }

    public ItemInstance(int id, BaseItemDefinition definition)
    {
        baseItemId = id;
        mBaseItem = definition;
    }

    public BaseItemDefinition baseItem
    {
        get
        {
            if (mBaseItem == null)
                mBaseItem = ItemDatabase.FindById(baseItemId);
            return mBaseItem;
        }
    }

    public string name
    {
        get
        {
            BaseItemDefinition definition = baseItem;
            if (definition == null)
                return null;
            return quality.ToString() + GameLiterals.itemNameSeparator + definition.name;
        }
    }

    // The factor of the quality times the halfway blend of t and t squared, t = level / 50.
    public float statMultiplier
    {
        get
        {
            float t = itemLevel / 50f;
            return ItemQualityTable.Factor(quality) * (t + t * t) * 0.5f;
        }
    }

    public Color color { get { return ItemQualityTable.ColorOf(quality); } }

    public List<InvStat> CalculateStats()
    {
        List<InvStat> stats = new List<InvStat>();
        BaseItemDefinition definition = baseItem;
        if (definition == null)
            return stats;
        float multiplier = statMultiplier;
        foreach (InvStat stat in definition.stats)
        {
            int amount = Mathf.RoundToInt(multiplier * stat.amount);
            if (amount == 0)
                continue;
            InvStat merged = null;
            foreach (InvStat present in stats)
                if (present.id == stat.id && present.modifier == stat.modifier)
                {
                    merged = present;
                    break;
                }
            if (merged != null)
                merged.amount += amount;
            else
                stats.Add(new InvStat(stat.id, stat.modifier, amount));
        }
        stats.Sort(InvStat.CompareDefenceFirst);
        return stats;
    }
}
