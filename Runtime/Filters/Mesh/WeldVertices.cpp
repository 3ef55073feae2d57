// One pass over the vertices with a hash table of chained buckets in a single working array:
// T bucket heads (T the vertex count rounded up to a power of two), then one chain link per
// unique vertex. New vertices go to the front of their chain. Positions are compacted in place,
// which is safe because the unique count never passes the vertex being read.
#include "Runtime/Filters/Mesh/WeldVertices.h"
#include <cstring>
#include "Runtime/Math/Geometry.h"


namespace
{
// -0 and +0 compare equal, so they hash alike; otherwise whether they merged would depend on
// whether their buckets happened to collide.
UInt32 HashBits(float v)
{
    UInt32 bits = 0;
    if (v != 0.0f)
        std::memcpy(&bits, &v, 4);
    return bits;
}

UInt32 HashPosition(const Vector3f& p)
{
    const UInt32 x = HashBits(p.x), y = HashBits(p.y), z = HashBits(p.z);
    const UInt32 h = (11u * y + x - 17u * z) & 0x7FFFFFFFu;
    return h ^ (h >> 12) ^ (h >> 22);
}

bool SamePosition(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
}

bool WeldVertices(std::vector<Vector3f>& positions, std::vector<UInt16>& indices, std::vector<SInt32>& remap)
{
    const UInt32 count = (UInt32)positions.size();
    remap.resize(count);
    if (count == 0)
        return false;
    const UInt32 buckets = count <= 1 ? 1 : NextPowerOfTwo(count);
    std::vector<SInt32> table((size_t)buckets + count, -1);
    SInt32* heads = table.data();
    SInt32* next = table.data() + buckets;

    UInt32 unique = 0;
    for (UInt32 j = 0; j < count; j++)
    {
        const Vector3f p = positions[j];
        const UInt32 bucket = HashPosition(p) & (buckets - 1);
        SInt32 u = heads[bucket];
        while (u != -1 && !SamePosition(positions[u], p))
            u = next[u];
        if (u != -1)
        {
            remap[j] = u;
            continue;
        }
        remap[j] = (SInt32)unique;
        positions[unique] = p;
        next[unique] = heads[bucket];
        heads[bucket] = (SInt32)unique;
        unique++;
    }
    if (unique == count)
        return false;
    positions.resize(unique);
    for (UInt16& index : indices)
        if (index < count)
            index = (UInt16)remap[index];
    return true;
}
