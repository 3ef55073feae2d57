// A key of the height gradient, over the relative heights 0 (bottom of the cloud's bounds) to 1.
using System;

[Serializable]
public class CloudHeightColorKey : CloudColorKey, IComparable
{
    public const float kLowerEnd = 0f;
    public const float kUpperEnd = 1f;

    public CloudHeightColorKey() : base(kLowerEnd) {}

    public int CompareTo(object other) { return CompareKeys((CloudHeightColorKey)other, kLowerEnd, kUpperEnd); }
}
