// A key of a cloud colour gradient, and the gradient arithmetic that the cloud and its
// descriptor record share. A gradient is an array of keys in CompareTo order with a parallel
// array of inverse segment lengths, so that evaluation costs one subtraction and one
// multiplication.
using System;
using VeltaEngine;

[Serializable]
public abstract class CloudColorKey
{
    // An end key the cloud created.
    public bool isFixed;
    public float time;
    public Color color;

    protected CloudColorKey(float startTime)
    {
        time = startTime;
        color = Color.white;
    }

    // By time; at an end of the gradient's range a fixed key stays outermost, so that a user key
    // at the same time falls inside it.
    protected int CompareKeys(CloudColorKey other, float lowerEnd, float upperEnd)
    {
        int result = time.CompareTo(other.time);
        if (result == 0 && isFixed != other.isFixed)
        {
            if (time == lowerEnd)
                return isFixed ? -1 : 1;
            if (time == upperEnd)
                return isFixed ? 1 : -1;
        }
        return result;
    }

    // The colour at t. Fewer than two keys raise the index error, a missing spans array the
    // null-reference error. A segment whose keys share their time has an infinite span; it takes
    // its later key's colour, where the interpolation would give not-a-number at that time.
    internal static Color Evaluate(CloudColorKey[] keys, float[] spans, float t)
    {
        int n = keys.Length;
        int i = 0;
        while (i < n - 2 && !(keys[i].time <= t && t <= keys[i + 1].time))
            i++;
        float span = spans[i];
        if (float.IsInfinity(span))
            return keys[i + 1].color;
        float f = (t - keys[i].time) * span;
        return Color.Lerp(keys[i].color, keys[i + 1].color, f);
    }

    // Entry i is 1 / (time of key i + 1 - time of key i). The array is kept when its length
    // fits; fewer than two keys give an empty array (there is no segment).
    internal static float[] RebuildSpans(CloudColorKey[] keys, float[] spans)
    {
        int segments = Math.Max(keys.Length - 1, 0);
        if (spans == null || spans.Length != segments)
            spans = new float[segments];
        for (int i = 0; i < segments; i++)
            spans[i] = 1f / (keys[i + 1].time - keys[i].time);
        return spans;
    }

    internal static bool IsSorted(CloudColorKey[] keys)
    {
        for (int i = 0; i + 1 < keys.Length; i++)
        {
            if (((IComparable)keys[i]).CompareTo(keys[i + 1]) > 0)
                return false;
        }
        return true;
    }

    internal static bool HasFixedKeyAt(CloudColorKey[] keys, float at)
    {
        foreach (CloudColorKey key in keys)
        {
            if (key.isFixed && key.time == at)
                return true;
        }
        return false;
    }
}
