#pragma once
// Triangle adjacency for the strip builder: which triangles share each edge, found by radix sorts.
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"

// A sorter that keeps its permutation (ranks) between calls, so successive stable sorts by
// keys K1, K2, K3 give the order by (K3, K2, K1). Least significant byte first; a pass whose
// byte is the same for every key is skipped, and keys already in order along the current ranks
// leave the ranks alone. Signed keys put negative values first.
class RadixSorter
{
public:
    RadixSorter& Sort(const UInt32* keys, UInt32 count, bool signedKeys);
    // The key indices in sorted order (count entries).
    const UInt32* GetRanks() const { return m_Ranks.data(); }
    void ResetRanks();

private:
    bool AlreadySorted(const UInt32* keys, bool signedKeys) const;

    UInt32 m_Counters[4][256];
    UInt32 m_Offsets[256];
    std::vector<UInt32> m_Ranks;
    std::vector<UInt32> m_Ranks2;
    bool m_RanksValid = false;
};

enum : UInt32
{
    kNoAdjacentTriangle = 0xFFFFFFFFu,
    kAdjacentTriangleMask = 0x3FFFFFFFu,   // the neighbour's index; its edge number is in bits 30-31
    kNoEdge = 0xFFu
};

// One input triangle: its vertex references in input order and one link per edge (edge 0 is
// {a, b}, edge 1 {a, c}, edge 2 {b, c}).
struct AdjTriangle
{
    UInt32 v[3];
    UInt32 link[3];

    // The number (0-2) of the edge {p, q} in either order, or kNoEdge.
    UInt32 FindEdge(UInt32 p, UInt32 q) const;
    // The first vertex that is neither p nor q (for a degenerate triangle, its last vertex).
    UInt32 OppositeVertex(UInt32 p, UInt32 q) const;
    // Whether the winding (a, b, c) contains the directed edge from -> to.
    bool HasDirectedEdge(UInt32 from, UInt32 to) const;
    UInt32 NeighbourCount() const;
};

struct AdjEdge
{
    UInt32 ref0;   // smaller reference
    UInt32 ref1;   // larger reference
    UInt32 face;
};

// Triangles and their neighbours over shared edges, found with three radix sorts of the edges
// (linear in the triangle count). Fails when an edge is shared by more than two triangles.
class TriangleAdjacency
{
public:
    bool Init(const UInt16* triangles, UInt32 count);
    bool Init(const UInt32* triangles, UInt32 count);

    UInt32 GetFaceCount() const { return (UInt32)m_Faces.size(); }
    const AdjTriangle& GetFace(UInt32 i) const { return m_Faces[i]; }
    bool IsEmpty() const { return m_Faces.empty(); }

private:
    template<class Index> bool InitFrom(const Index* triangles, UInt32 count);
    bool CreateDatabase();
    bool Link(UInt32 a, UInt32 b, UInt32 p, UInt32 q);

    std::vector<AdjTriangle> m_Faces;
    std::vector<AdjEdge> m_Edges;
};
