// A cloud particle with a colour of its own. Where it is read or written as a CloudParticle,
// only the fields before color take part.
using System;
using VeltaEngine;

public struct ColoredCloudParticle : IComparable<ColoredCloudParticle>
{
    public int index;
    public Vector3 position;
    public float rotation;
    public Vector2 size;
    public int cellIndex;
    public bool isSquare;
    public bool isCore;
    public int markerIndex;
    public float depth;
    public Color color;

    public float boundingSize
    {
        get
        {
            if (isSquare)
                return Mathf.Sqrt(2f * size.x * size.x);
            return size.magnitude;
        }
    }

    // Greatest depth first in an ascending sort.
    public int CompareTo(ColoredCloudParticle other) { return -depth.CompareTo(other.depth); }
}
