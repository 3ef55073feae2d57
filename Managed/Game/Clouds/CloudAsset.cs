// A cloud's particle set as authored: one array per stored particle field, all of one length
// (the particle count). Particles are read in both modes and changed only in edit mode, except
// Clear. index and depth are not stored: they belong to a loaded particle set.
using System;
using VeltaEngine;

public class CloudAsset : ScriptableObject
{
    [SerializeField] private Vector3[] positions = new Vector3[0];
    [SerializeField] private float[] rotations = new float[0];
    [SerializeField] private Vector2[] sizes = new Vector2[0];
    [SerializeField] private int[] cellIndices = new int[0];
    [SerializeField] private bool[] squareFlags = new bool[0];
    [SerializeField] private bool[] coreFlags = new bool[0];
    [SerializeField] private int[] markerIndices = new int[0];

    public CloudAsset() {}

    public int particleCount { get { return positions.Length; } }

    public CloudParticle GetParticle(int index)
    {
        CheckIndex(index);
        CloudParticle particle = new CloudParticle();
        particle.position = positions[index];
        particle.rotation = rotations[index];
        particle.size = sizes[index];
        particle.cellIndex = cellIndices[index];
        particle.isSquare = squareFlags[index];
        particle.isCore = coreFlags[index];
        particle.markerIndex = markerIndices[index];
        return particle;
    }

    public void SetParticle(int index, CloudParticle particle)
    {
        CloudEditMode.Require();
        CheckIndex(index);
        positions[index] = particle.position;
        rotations[index] = particle.rotation;
        sizes[index] = particle.size;
        cellIndices[index] = particle.cellIndex;
        squareFlags[index] = particle.isSquare;
        coreFlags[index] = particle.isCore;
        markerIndices[index] = particle.markerIndex;
    }

    // The first n particles stay; new ones read as all zero or false.
    public void SetParticleCount(int n)
    {
        CloudEditMode.Require();
        Array.Resize(ref positions, n);
        Array.Resize(ref rotations, n);
        Array.Resize(ref sizes, n);
        Array.Resize(ref cellIndices, n);
        Array.Resize(ref squareFlags, n);
        Array.Resize(ref coreFlags, n);
        Array.Resize(ref markerIndices, n);
    }

    public void AddParticle(CloudParticle particle)
    {
        CloudEditMode.Require();
        int index = particleCount;
        SetParticleCount(index + 1);
        SetParticle(index, particle);
    }

    // The last particle takes the removed one's place: the order of the others is not kept.
    public void RemoveParticle(int index)
    {
        CloudEditMode.Require();
        CheckIndex(index);
        int last = particleCount - 1;
        positions[index] = positions[last];
        rotations[index] = rotations[last];
        sizes[index] = sizes[last];
        cellIndices[index] = cellIndices[last];
        squareFlags[index] = squareFlags[last];
        coreFlags[index] = coreFlags[last];
        markerIndices[index] = markerIndices[last];
        SetParticleCount(last);
    }

    public void Clear()
    {
        positions = new Vector3[0];
        rotations = new float[0];
        sizes = new Vector2[0];
        cellIndices = new int[0];
        squareFlags = new bool[0];
        coreFlags = new bool[0];
        markerIndices = new int[0];
    }

    // Saved data may hold columns of different lengths: an index is checked against every column
    // before anything is read or written.
    private void CheckIndex(int index)
    {
        if (index < 0 || index >= positions.Length || index >= rotations.Length || index >= sizes.Length ||
            index >= cellIndices.Length || index >= squareFlags.Length || index >= coreFlags.Length ||
            index >= markerIndices.Length)
            throw new IndexOutOfRangeException();
    }
}
