// One particle of a cloud: a textured quad around a point of the cloud's local space. Assets
// store the particles column by column; particle components keep arrays of these records and the
// writers sort them in place by depth, greatest first.
using System;
using VeltaEngine;

public struct CloudParticle : IComparable<CloudParticle>
{
    // Place in the particle component's array; 0 in records read from an asset.
    public int index;
    // Already multiplied by the cloud's scale once loaded into a particle component.
    public Vector3 position;
    // Roll of the quad about the view axis, in degrees.
    public float rotation;
    public Vector2 size;
    // Cell of the cloud texture's grid that the quad shows.
    public int cellIndex;
    // The quad is size.x by size.x.
    public bool isSquare;
    // Core particles take the cloud's core alpha, the others its edge alpha.
    public bool isCore;
    // The marker from which the particle's light normal is taken.
    public int markerIndex;
    // Sort key, written by the writers every frame.
    public float depth;

    // The quad's diagonal: the edge of the cube that stands for the particle in the bounds.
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
    public int CompareTo(CloudParticle other) { return -depth.CompareTo(other.depth); }
}
