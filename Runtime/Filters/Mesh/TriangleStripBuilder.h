#pragma once
// The triangle strip builder: one triangle list turned into one strip, and the block list it
// collects its indices in.
#include <memory>
#include <vector>
#include "Runtime/Filters/Mesh/TriangleAdjacency.h"

// A growable list of 32-bit values in a chain of blocks: the first holds 4096 bytes, each
// further one twice the one before, so appending never moves earlier values. Collect copies
// the blocks into one contiguous array that the list owns.
class BlockList
{
public:
    void Add(UInt32 value);
    UInt32 GetCount() const { return m_Count; }
    // All values in order; valid until the next Add.
    const UInt32* Collect();

private:
    std::vector<std::vector<UInt32>> m_Blocks;
    std::vector<UInt32> m_Collected;
    UInt32 m_Count = 0;
};

// Turns one triangle list into strips: strips grow greedily from the least connected triangles,
// each start keeps the longest of three trial directions, each strip's winding is fixed, and
// all strips are joined into one with degenerate triangles. Created, initialised once, computed
// once.
class TriangleStripBuilder
{
public:
    bool Init(UInt32 triangleCount, const UInt16* triangles);
    bool Init(UInt32 triangleCount, const UInt32* triangles);
    // False when Init did not succeed.
    bool Compute();

    UInt32 GetStripCount() const { return m_StripCount; }
    UInt32 GetStripLength() const { return m_JoinedLength; }
    const UInt32* GetStripIndices() const { return m_Joined.data(); }

private:
    UInt32 ComputeBestStrip(UInt32 face);
    UInt32 TrackStrip(UInt32 face, UInt32 oldest, UInt32 middle, UInt32* strip, UInt32* faces, UInt8* used, UInt32 winding) const;
    void ConnectAllStrips();

    TriangleAdjacency m_Adjacency;
    bool m_Initialized = false;
    std::vector<UInt8> m_Used;
    UInt32 m_StripCount = 0;
    BlockList m_StripLengths;
    BlockList m_StripIndices;
    UInt32 m_JoinedLength = 0;
    std::vector<UInt32> m_Joined;
};
