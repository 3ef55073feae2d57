// Triangle strips read back as triangle lists, degenerate triangles dropped.
#include "Runtime/Filters/Mesh/MeshStrips.h"
#include "Runtime/Filters/Mesh/TriangleStripBuilder.h"

namespace
{
inline bool IsDegenerate(UInt32 a, UInt32 b, UInt32 c)
{
    return a == b || a == c || b == c;
}

// Parity follows the strip position, so a dropped degenerate triangle does not flip the winding
// of the next one.
template<class Out>
void WriteStripTriangles(const UInt16* strip, int count, Out* out)
{
    // A strip of fewer than three indices writes nothing.
    for (int k = 0; k + 2 < count; k++)
    {
        const UInt16 a = strip[k], b = strip[k + 1], c = strip[k + 2];
        if (IsDegenerate(a, b, c))
            continue;
        // Strip 0 1 2 3 gives 0 1 2 at k = 0 and 2 1 3 at k = 1.
        if ((k & 1) == 0)
        {
            *out++ = a;
            *out++ = b;
        }
        else
        {
            *out++ = b;
            *out++ = a;
        }
        *out++ = c;
    }
}
}

// This count and WriteStripTriangles must drop triangles by the same test, because lists are sized
// from the count before they are written.
int CountTrianglesInStrip(const UInt16* strip, int count)
{
    int triangles = 0;
    for (int k = 0; k + 2 < count; k++)
        if (!IsDegenerate(strip[k], strip[k + 1], strip[k + 2]))
            triangles++;
    return triangles;
}

// The destination must not overlap the strip: a triangle writes three entries while reading moves
// on by one, so indices still to be read would be overwritten.
void DestripifyIndices(const UInt16* strip, int count, UInt16* destination)
{
    WriteStripTriangles(strip, count, destination);
}

void AppendStripAsTriangleList(const UInt16* strip, int count, std::vector<UInt32>& list)
{
    const size_t oldSize = list.size();
    list.resize(oldSize + 3 * (size_t)CountTrianglesInStrip(strip, count));
    // The write position is taken after the resize, which may have moved the list's storage.
    WriteStripTriangles(strip, count, list.data() + oldSize);
}

bool StripifyTriangles(const UInt32* triangles, int indexCount, std::vector<UInt32>& output)
{
    if (indexCount < 3)
        return false;
    TriangleStripBuilder builder;
    if (!builder.Init((UInt32)(indexCount / 3), triangles))
        return false;
    // The output has no way to mark where one strip ends and another begins, so a result of
    // several strips counts as failure.
    if (!builder.Compute() || builder.GetStripCount() != 1)
        return false;
    output.assign(builder.GetStripIndices(), builder.GetStripIndices() + builder.GetStripLength());
    return true;
}
