// TransformVertices hands the common interleaved cases to the batched loops of the math
// library. Those loops assume the normal lies 12 bytes after the position and that the present
// colour and texture coordinates form one run of words, so they are chosen only when the given
// pointers really are laid out that way; every other combination runs the per-vertex loop. Both
// multiply in the same order (translation first, then x, y, z), so their output is identical.
#include "Runtime/Filters/Mesh/VertexUtility.h"
#include <cstring>
#include <initializer_list>
#include "Runtime/Math/SkinningVFP.h"


void CalculateNormals(StrideIterator<Vector3f> positions, const UInt32* triangles, int vertexCount, int triangleCount,
                      StrideIterator<Vector3f> normals)
{
    for (int i = 0; i < vertexCount; i++)
        normals[i] = Vector3f(0.0f, 0.0f, 0.0f);
    for (int t = 0; t < triangleCount; t++)
    {
        const UInt32 i0 = triangles[3 * t], i1 = triangles[3 * t + 1], i2 = triangles[3 * t + 2];
        if (i0 >= (UInt32)vertexCount || i1 >= (UInt32)vertexCount || i2 >= (UInt32)vertexCount)
            continue;
        const Vector3f p0 = positions[i0];
        const Vector3f face = Cross(positions[i1] - p0, positions[i2] - p0);
        normals[i0] += face;
        normals[i1] += face;
        normals[i2] += face;
    }
    for (int i = 0; i < vertexCount; i++)
        normals[i] = NormalizeFast(normals[i]);
}

namespace
{
struct TransformSources
{
    const UInt8* position;
    const UInt8* normal;
    const UInt8* color;
    const UInt8* texCoord0;
    const UInt8* texCoord1;
    const UInt8* tangent;
};

UInt32 DestinationStride(const TransformSources& s)
{
    return 12 + (s.normal ? 12 : 0) + (s.color ? 4 : 0) + (s.texCoord0 ? 8 : 0) + (s.texCoord1 ? 8 : 0) + (s.tangent ? 16 : 0);
}

void TransformVerticesPerVertex(TransformSources s, UInt8* dst, const Matrix4x4f& m, int vertexCount, int stride)
{
    for (int v = 0; v < vertexCount; v++)
    {
        Vector3f p;
        std::memcpy(&p, s.position, 12);
        p = m.MultiplyPoint3(p);
        std::memcpy(dst, &p, 12);
        dst += 12;
        if (s.normal)
        {
            Vector3f n;
            std::memcpy(&n, s.normal, 12);
            n = m.MultiplyVector3(n);
            std::memcpy(dst, &n, 12);
            dst += 12;
        }
        if (s.color) { std::memcpy(dst, s.color, 4); dst += 4; }
        if (s.texCoord0) { std::memcpy(dst, s.texCoord0, 8); dst += 8; }
        if (s.texCoord1) { std::memcpy(dst, s.texCoord1, 8); dst += 8; }
        if (s.tangent)
        {
            float t[4];
            std::memcpy(t, s.tangent, 16);
            const Vector3f xyz = m.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
            std::memcpy(dst, &xyz, 12);
            std::memcpy(dst + 12, &t[3], 4);
            dst += 16;
        }
        for (const UInt8** p : {&s.position, &s.normal, &s.color, &s.texCoord0, &s.texCoord1, &s.tangent})
            if (*p)
                *p += stride;
    }
}

// The start of the run of copied words and its length, or false when the present colour and
// texture coordinates are not one contiguous run in colour, texcoord0, texcoord1 order.
bool CopiedRun(const TransformSources& s, const UInt8*& start, int& words)
{
    start = nullptr;
    words = 0;
    const UInt8* next = nullptr;
    const struct { const UInt8* p; int words; } parts[3] = {{s.color, 1}, {s.texCoord0, 2}, {s.texCoord1, 2}};
    for (const auto& part : parts)
    {
        if (part.p == nullptr)
        {
            if (start != nullptr)
                next = nullptr;   // a gap: a later part cannot continue the run
            continue;
        }
        if (start == nullptr)
            start = part.p;
        else if (part.p != next)
            return false;
        next = part.p + 4 * part.words;
        words += part.words;
    }
    return true;
}

bool TransformVerticesBatched(const TransformSources& s, UInt8* dst, const Matrix4x4f& m, int vertexCount, int stride)
{
    if (vertexCount <= 0 || stride <= 0)
        return false;
    if (s.normal != nullptr && s.normal != s.position + 12)
        return false;
    if (s.tangent != nullptr && s.normal == nullptr)
        return false;
    const UInt8* run;
    int words;
    if (!CopiedRun(s, run, words))
        return false;
    const UInt8* end = s.position + (size_t)vertexCount * (size_t)stride;
    if (s.tangent != nullptr)
        kTransformVerticesPNT[words](s.position, end, run, &m, dst, stride, s.tangent);
    else if (s.normal != nullptr)
        kTransformVerticesPN[words](s.position, end, run, &m, dst, stride);
    else
        kTransformVerticesP[words](s.position, end, run, &m, dst, stride);
    return true;
}
}

UInt32 TransformVertices(const void* position, const void* normal, const void* color, const void* texCoord0,
                         const void* texCoord1, const void* tangent, void* destination, const Matrix4x4f& matrix,
                         int vertexCount, int sourceStride)
{
    const TransformSources s = {static_cast<const UInt8*>(position), static_cast<const UInt8*>(normal),
                                static_cast<const UInt8*>(color), static_cast<const UInt8*>(texCoord0),
                                static_cast<const UInt8*>(texCoord1), static_cast<const UInt8*>(tangent)};
    UInt8* dst = static_cast<UInt8*>(destination);
    if (s.position == nullptr)
        return 0;
    if (!TransformVerticesBatched(s, dst, matrix, vertexCount, sourceStride))
        TransformVerticesPerVertex(s, dst, matrix, vertexCount, sourceStride);
    return DestinationStride(s);
}
