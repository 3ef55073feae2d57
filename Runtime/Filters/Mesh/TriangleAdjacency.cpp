// Adjacency without hashing: every triangle contributes its three edges as (smaller, larger,
// triangle) records, and three stable radix sorts bring equal edges next to each other, so one
// walk finds every shared edge.
#include "Runtime/Filters/Mesh/TriangleAdjacency.h"
#include <cstring>


void RadixSorter::ResetRanks()
{
    for (UInt32 i = 0; i < (UInt32)m_Ranks.size(); i++)
        m_Ranks[i] = i;
    m_RanksValid = true;
}

// Walks the keys along the current ranks, not in array order. Equal neighbours pass, so true means
// a stable sort would leave the ranks exactly as they are.
bool RadixSorter::AlreadySorted(const UInt32* keys, bool signedKeys) const
{
    for (size_t i = 1; i < m_Ranks.size(); i++)
    {
        const UInt32 a = keys[m_Ranks[i - 1]], b = keys[m_Ranks[i]];
        if (signedKeys ? (SInt32)b < (SInt32)a : b < a)
            return false;
    }
    return true;
}

RadixSorter& RadixSorter::Sort(const UInt32* keys, UInt32 count, bool signedKeys)
{
    // Ranks of the same count are kept and break ties between the new keys. A different count
    // drops the earlier order, so all sorts of one chain need the same count.
    if (m_Ranks.size() != count || !m_RanksValid)
    {
        m_Ranks.resize(count);
        m_Ranks2.resize(count);
        ResetRanks();
    }
    if (count == 0 || AlreadySorted(keys, signedKeys))
        return *this;

    std::memset(m_Counters, 0, sizeof(m_Counters));
    // One walk fills the histograms of all four bytes. They only count values, so they stay right
    // while the passes below reorder the ranks.
    for (UInt32 i = 0; i < count; i++)
        for (int pass = 0; pass < 4; pass++)
            m_Counters[pass][(keys[i] >> (8 * pass)) & 0xFF]++;

    for (int pass = 0; pass < 4; pass++)
    {
        const UInt32* counter = m_Counters[pass];
        const UInt32 firstByte = keys[0] >> (8 * pass) & 0xFF;
        if (counter[firstByte] == count)
            continue;   // every key has this byte: the pass would change nothing
        if (signedKeys && pass == 3)
        {
            // Bytes 128-255 are the negative values: they go first.
            UInt32 offset = 0;
            // Example: a top byte of 0xFF (as in -1) gets its place before a top byte of 0x00.
            for (int b = 128; b < 256; b++) { m_Offsets[b] = offset; offset += counter[b]; }
            for (int b = 0; b < 128; b++) { m_Offsets[b] = offset; offset += counter[b]; }
        }
        else
        {
            m_Offsets[0] = 0;
            for (int b = 1; b < 256; b++)
                m_Offsets[b] = m_Offsets[b - 1] + counter[b - 1];
        }
        // Reading the old ranks in order and advancing the offset after each store keeps equal
        // bytes in their earlier order. Without this stability a pass would undo the passes before
        // it.
        for (UInt32 i = 0; i < count; i++)
        {
            const UInt32 id = m_Ranks[i];
            m_Ranks2[m_Offsets[(keys[id] >> (8 * pass)) & 0xFF]++] = id;
        }
        m_Ranks.swap(m_Ranks2);
    }
    return *this;
}

UInt32 AdjTriangle::FindEdge(UInt32 p, UInt32 q) const
{
    if ((v[0] == p && v[1] == q) || (v[0] == q && v[1] == p)) return 0;
    if ((v[0] == p && v[2] == q) || (v[0] == q && v[2] == p)) return 1;
    if ((v[1] == p && v[2] == q) || (v[1] == q && v[2] == p)) return 2;
    return kNoEdge;
}

UInt32 AdjTriangle::OppositeVertex(UInt32 p, UInt32 q) const
{
    for (UInt32 vertex : v)
        if (vertex != p && vertex != q)
            return vertex;
    return v[2];
}

// Two triangles wound alike run through their shared edge in opposite directions; the strip
// builder relies on this to test a neighbour's winding.
bool AdjTriangle::HasDirectedEdge(UInt32 from, UInt32 to) const
{
    return (v[0] == from && v[1] == to) || (v[2] == from && v[0] == to) || (v[1] == from && v[2] == to);
}

UInt32 AdjTriangle::NeighbourCount() const
{
    UInt32 n = 0;
    for (UInt32 l : link)
        if (l != kNoAdjacentTriangle)
            n++;
    return n;
}

bool TriangleAdjacency::Init(const UInt16* triangles, UInt32 count) { return InitFrom(triangles, count); }
bool TriangleAdjacency::Init(const UInt32* triangles, UInt32 count) { return InitFrom(triangles, count); }

template<class Index> bool TriangleAdjacency::InitFrom(const Index* triangles, UInt32 count)
{
    m_Faces.clear();
    // Links keep the neighbour in 30 bits.
    if (triangles == nullptr || count == 0 || count > kAdjacentTriangleMask)
        return false;
    m_Faces.resize(count);
    m_Edges.resize((size_t)count * 3);
    for (UInt32 t = 0; t < count; t++)
    {
        AdjTriangle& face = m_Faces[t];
        const UInt32 a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        face.v[0] = a;
        face.v[1] = b;
        face.v[2] = c;
        face.link[0] = face.link[1] = face.link[2] = kNoAdjacentTriangle;
        // Ordering each pair makes an edge equal from both sides: triangles (0, 1, 2) and (2, 1,
        // 3) both store (1, 2).
        m_Edges[3 * t + 0] = AdjEdge{a < b ? a : b, a < b ? b : a, t};
        m_Edges[3 * t + 1] = AdjEdge{a < c ? a : c, a < c ? c : a, t};
        m_Edges[3 * t + 2] = AdjEdge{b < c ? b : c, b < c ? c : b, t};
    }
    const bool ok = CreateDatabase();
    m_Edges.clear();
    m_Edges.shrink_to_fit();
    if (!ok)
        m_Faces.clear();
    return ok;
}

bool TriangleAdjacency::CreateDatabase()
{
    const UInt32 n = (UInt32)m_Edges.size();
    std::vector<UInt32> faces(n), refs0(n), refs1(n);
    for (UInt32 i = 0; i < n; i++)
    {
        faces[i] = m_Edges[i].face;
        refs0[i] = m_Edges[i].ref0;
        refs1[i] = m_Edges[i].ref1;
    }
    RadixSorter sorter;
    // One sorter runs all three sorts, so the final order is by ref1, then ref0, then face. Signed
    // comparison puts references from 0x80000000 up first, which does not matter here: the walk
    // only needs equal edges side by side.
    const UInt32* order = sorter.Sort(faces.data(), n, true).Sort(refs0.data(), n, true).Sort(refs1.data(), n, true).GetRanks();

    UInt32 runStart = 0;
    // The extra step at i == n closes the last run without reading past the order. Sorted edges E,
    // E, F give a run of 2 at i = 2, which is linked, and a run of 1 at i = 3, which stays
    // unlinked.
    for (UInt32 i = 1; i <= n; i++)
    {
        const AdjEdge& first = m_Edges[order[runStart]];
        if (i < n)
        {
            const AdjEdge& e = m_Edges[order[i]];
            if (e.ref0 == first.ref0 && e.ref1 == first.ref1)
                continue;
        }
        const UInt32 run = i - runStart;
        if (run > 2)
            return false;
        if (run == 2 && !Link(first.face, m_Edges[order[runStart + 1]].face, first.ref0, first.ref1))
            return false;
        runStart = i;
    }
    return true;
}

bool TriangleAdjacency::Link(UInt32 a, UInt32 b, UInt32 p, UInt32 q)
{
    const UInt32 edgeA = m_Faces[a].FindEdge(p, q);
    const UInt32 edgeB = m_Faces[b].FindEdge(p, q);
    if (edgeA == kNoEdge || edgeB == kNoEdge)
        return false;
    // Each side stores the other's index and edge number: neighbour 7 over its edge 2 becomes
    // 0x80000007. The count limit in InitFrom keeps indices out of bits 30-31 and a link distinct
    // from kNoAdjacentTriangle.
    m_Faces[a].link[edgeA] = b | (edgeB << 30);
    m_Faces[b].link[edgeB] = a | (edgeA << 30);
    return true;
}
