// A key of the light gradient, over the light values -1 to 1.
using System;

[Serializable]
public class CloudLightColorKey : CloudColorKey, IComparable
{
    public const float kLowerEnd = -1f;
    public const float kUpperEnd = 1f;

    public CloudLightColorKey() : base(kLowerEnd) {}

    public int CompareTo(object other) { return CompareKeys((CloudLightColorKey)other, kLowerEnd, kUpperEnd); }
}
