// Each trial works on its own copy of the used flags and its own buffers, so a losing trial
// never has to be undone; only the winner's faces are marked in the real flags.
#include "Runtime/Filters/Mesh/TriangleStripBuilder.h"
#include <algorithm>
#include <cstring>


namespace
{
const UInt32 kFirstBlockValues = 4096 / sizeof(UInt32);
}

void BlockList::Add(UInt32 value)
{
    if (m_Blocks.empty() || m_Blocks.back().size() == m_Blocks.back().capacity())
    {
        // The capacity is read before emplace_back makes an empty block the last one. Blocks are
        // asked to hold 1024, 2048, 4096 values and so on, and a full block is never pushed to, so
        // push_back does not reallocate.
        const size_t capacity = m_Blocks.empty() ? kFirstBlockValues : m_Blocks.back().capacity() * 2;
        m_Blocks.emplace_back();
        m_Blocks.back().reserve(capacity);
    }
    m_Blocks.back().push_back(value);
    m_Count++;
}

const UInt32* BlockList::Collect()
{
    m_Collected.clear();
    m_Collected.reserve(m_Count);
    for (const std::vector<UInt32>& block : m_Blocks)
        m_Collected.insert(m_Collected.end(), block.begin(), block.end());
    return m_Collected.data();
}

bool TriangleStripBuilder::Init(UInt32 triangleCount, const UInt16* triangles)
{
    m_Initialized = m_Adjacency.Init(triangles, triangleCount);
    return m_Initialized;
}

bool TriangleStripBuilder::Init(UInt32 triangleCount, const UInt32* triangles)
{
    m_Initialized = m_Adjacency.Init(triangles, triangleCount);
    return m_Initialized;
}

// Walks from face to face, each time leaving over the edge of the two newest vertices, and returns
// the number of vertices written, which is the faces visited plus 2. The start face is not checked
// against the used flags; ComputeBestStrip needs that to walk from the same face twice. Each
// further face must be unused, so the walk ends after at most all faces.
UInt32 TriangleStripBuilder::TrackStrip(UInt32 face, UInt32 oldest, UInt32 middle, UInt32* strip, UInt32* faces, UInt8* used,
                                        UInt32 winding) const
{
    UInt32 length = 2;
    strip[0] = oldest;
    strip[1] = middle;
    for (;;)
    {
        const AdjTriangle& f = m_Adjacency.GetFace(face);
        const UInt32 newest = f.OppositeVertex(oldest, middle);
        strip[length++] = newest;
        *faces++ = face;
        used[face] = 1;

        const UInt32 edge = f.FindEdge(middle, newest);
        if (edge == kNoEdge || f.link[edge] == kNoAdjacentTriangle)
            break;
        winding ^= 1;
        const UInt32 next = f.link[edge] & kAdjacentTriangleMask;
        const AdjTriangle& g = m_Adjacency.GetFace(next);
        // Strip triangles alternate in winding, so the direction wanted of the shared edge
        // alternates too. From (0, 1, 2) entered with 0, 1, the next face must contain 2 -> 1, as
        // (2, 1, 3) does, giving the strip 0, 1, 2, 3.
        const bool continues = winding == 0 ? g.HasDirectedEdge(middle, newest) : g.HasDirectedEdge(newest, middle);
        if (used[next] || !continues)
            break;
        face = next;
        oldest = middle;
        middle = newest;
    }
    return length;
}

UInt32 TriangleStripBuilder::ComputeBestStrip(UInt32 face)
{
    const UInt32 faceCount = m_Adjacency.GetFaceCount();
    const AdjTriangle& f = m_Adjacency.GetFace(face);
    // Each pair follows the face's own winding, so the forward walk can start with winding 0 in
    // all three trials.
    const UInt32 firstEdges[3][2] = {{f.v[0], f.v[1]}, {f.v[2], f.v[0]}, {f.v[1], f.v[2]}};

    std::vector<UInt32> strips[3], faces[3];
    UInt32 lengths[3], forward[3];
    std::vector<UInt8> used;
    for (int trial = 0; trial < 3; trial++)
    {
        strips[trial].assign(faceCount + 5, 0xFFFFFFFFu);
        faces[trial].assign(faceCount + 2, 0xFFFFFFFFu);
        used = m_Used;
        UInt32* strip = strips[trial].data();
        UInt32* trialFaces = faces[trial].data();

        const UInt32 f0 = TrackStrip(face, firstEdges[trial][0], firstEdges[trial][1], strip, trialFaces, used.data(), 0);
        // Reversing puts the start face at the end, so the second walk can leave it over the edge
        // the first one entered by. It rewrites that face's three vertices in place and shares the
        // used flags, so the halves cannot overlap.
        std::reverse(strip, strip + f0);
        std::reverse(trialFaces, trialFaces + (f0 - 2));
        const UInt32 b0 = TrackStrip(face, strip[f0 - 3], strip[f0 - 2], strip + f0 - 3, trialFaces + f0 - 3, used.data(), 1);
        forward[trial] = f0;
        // The start face's three vertices are counted in both walks. With f0 = 5 and b0 = 4 the
        // strip has 6 vertices and 4 triangles.
        lengths[trial] = f0 + b0 - 3;
    }

    int best = 0;
    for (int trial = 1; trial < 3; trial++)
        if (lengths[trial] > lengths[best])
            best = trial;
    UInt32 length = lengths[best];
    std::vector<UInt32>& strip = strips[best];
    const UInt32 covered = length - 2;
    for (UInt32 i = 0; i < covered; i++)
        m_Used[faces[best][i]] = 1;

    // An odd forward part leaves the strip's first triangle with the reverse winding.
    bool repeatFirst = false;
    if (forward[best] & 1)
    {
        if (length > 4)
        {
            // Reversing the whole strip corrects the winding only when its length is odd. For an
            // even length, such as 6 with a forward part of 5, the first vertex is also repeated
            // to shift every triangle by one position.
            std::reverse(strip.begin(), strip.begin() + length);
            repeatFirst = ((length - forward[best]) & 1) != 0;
        }
        else
        {
            // With one or two triangles, swapping the middle vertices flips each of them and costs
            // no extra index.
            std::swap(strip[1], strip[2]);
        }
    }
    if (repeatFirst)
    {
        m_StripIndices.Add(strip[0]);
        length++;
    }
    for (UInt32 i = 0; i < length - (repeatFirst ? 1 : 0); i++)
        m_StripIndices.Add(strip[i]);
    m_StripLengths.Add(length);
    return covered;
}

bool TriangleStripBuilder::Compute()
{
    if (!m_Initialized || m_Adjacency.IsEmpty())
        return false;
    const UInt32 faceCount = m_Adjacency.GetFaceCount();
    m_Used.assign(faceCount, 0);

    std::vector<UInt32> neighbours(faceCount);
    for (UInt32 i = 0; i < faceCount; i++)
        neighbours[i] = m_Adjacency.GetFace(i).NeighbourCount();
    RadixSorter sorter;
    // Faces with few neighbours come first, since they are the easiest to leave stranded once
    // their neighbours are used.
    const UInt32* order = sorter.Sort(neighbours.data(), faceCount, true).GetRanks();

    UInt32 covered = 0;
    for (UInt32 i = 0; i < faceCount && covered < faceCount; i++)
    {
        if (m_Used[order[i]])
            continue;
        covered += ComputeBestStrip(order[i]);
        m_StripCount++;
    }
    ConnectAllStrips();
    return true;
}

void TriangleStripBuilder::ConnectAllStrips()
{
    const UInt32* lengths = m_StripLengths.Collect();
    const UInt32* indices = m_StripIndices.Collect();
    m_Joined.clear();
    UInt32 total = 0;
    const UInt32* previous = nullptr;
    for (UInt32 s = 0; s < m_StripCount; s++)
    {
        const UInt32* strip = indices;
        UInt32 count = lengths[s];
        // Advances by the stored length before the code below may shorten count, or the next strip
        // would start at the wrong index.
        indices += count;
        if (s > 0)
        {
            m_Joined.push_back(previous[-1]);
            m_Joined.push_back(strip[0]);
            total += 2;
            // After a strip of 5 vertices the two joining ones make 7, so one more is needed for
            // an even start. A strip that already begins with a doubled vertex drops one copy
            // instead, which fixes the parity with one index less.
            if (total & 1)
            {
                // Keep the strip's winding: start it at an even position.
                if (strip[1] == strip[0])
                {
                    strip++;
                    count--;
                }
                else
                {
                    m_Joined.push_back(strip[0]);
                    total++;
                }
            }
        }
        m_Joined.insert(m_Joined.end(), strip, strip + count);
        total += count;
        previous = strip + count;
    }
    m_JoinedLength = total;
    m_StripCount = m_StripCount > 0 ? 1 : 0;
}
