// One stat of an item: a kind, whether it adds or scales, and its amount.
using System;

[Serializable]
public class InvStat
{
    public enum StatKind
    {
        Stamina = 0,
        Strength = 1,
        Agility = 2,
        Intellect = 3,
        Attack = 4,
        Speed = 5,
        Defence = 6,
        Luck = 7,
        Resistance = 8,
    }

    public enum StatModifier
    {
        Flat = 0,
        Percent = 1,
    }

    public StatKind id;
    public StatModifier modifier;
    public int amount;

    public InvStat() {}

    public InvStat(StatKind id, StatModifier modifier, int amount)
    {
        this.id = id;
        this.modifier = modifier;
        this.amount = amount;
    }

    public static string GetName(StatKind kind) { return kind.ToString(); }

    public static string GetDescription(StatKind kind)
    {
        int index = (int)kind;
        if (index < 0 || index >= GameLiterals.statDescriptions.Length)
            return null;
        return GameLiterals.statDescriptions[index];
    }

    public static int CompareDefenceFirst(InvStat a, InvStat b) { return Compare(a, b, StatKind.Defence, StatKind.Attack); }

    public static int CompareAttackFirst(InvStat a, InvStat b) { return Compare(a, b, StatKind.Attack, StatKind.Defence); }

    static int Compare(InvStat a, InvStat b, StatKind first, StatKind second)
    {
        return Weight(a, first, second).CompareTo(Weight(b, first, second));
    }

    static int Weight(InvStat stat, StatKind first, StatKind second)
    {
        int weight = (int)stat.id;
        if (stat.id == first)
            weight -= 10000;
        else if (stat.id == second)
            weight -= 5000;
        if (stat.amount < 0)
            weight += 1000;
        if (stat.modifier == StatModifier.Percent)
            weight += 100;
        return weight;
    }
}
