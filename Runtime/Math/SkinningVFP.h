#pragma once
// The batched skinning and vertex-transform loops, one per bone count and vertex layout.
#include "Runtime/Math/Matrix4x4.h"

// Batched vertex loops for the hottest arithmetic paths. Leaf functions: no allocation, no
// checks; bone indices are trusted. Each loop processes the first vertex before testing the
// source pointer against the source end, so at least one vertex must be passed.
//
// Skinning: source and destination share one packed layout per vertex: position (3 floats),
// normal (3 floats, PN and PNT), W 32-bit words copied unchanged, tangent (4 floats, PNT).
// Influences per vertex: 1 bone: int32 index; 2 bones: float w0, w1, int32 i0, i1; 4 bones:
// float w0..w3, int32 i0..i3. The vertex matrix is the weighted sum of its bones' 3×4 parts;
// nothing is renormalised; the tangent's w is copied.
typedef void (*SkinVerticesFunc)(const Matrix4x4f* bones, const void* srcVertices, const void* srcEnd,
                                 const void* influences, void* dstVertices);

#define VELTA_DECLARE_SKIN(bones, channels, words) \
    void SkinVerticesVFP_##bones##Bone_##channels##_##words(const Matrix4x4f* boneMatrices, const void* srcVertices, \
                                                             const void* srcEnd, const void* influences, void* dstVertices);
VELTA_DECLARE_SKIN(1, P, 2) VELTA_DECLARE_SKIN(1, P, 4) VELTA_DECLARE_SKIN(1, PN, 2)
VELTA_DECLARE_SKIN(1, PN, 4) VELTA_DECLARE_SKIN(1, PNT, 2) VELTA_DECLARE_SKIN(1, PNT, 4)
VELTA_DECLARE_SKIN(2, P, 2) VELTA_DECLARE_SKIN(2, P, 4) VELTA_DECLARE_SKIN(2, PN, 2)
VELTA_DECLARE_SKIN(2, PN, 4) VELTA_DECLARE_SKIN(2, PNT, 2) VELTA_DECLARE_SKIN(2, PNT, 4)
VELTA_DECLARE_SKIN(4, P, 2) VELTA_DECLARE_SKIN(4, P, 4) VELTA_DECLARE_SKIN(4, PN, 2)
VELTA_DECLARE_SKIN(4, PN, 4) VELTA_DECLARE_SKIN(4, PNT, 2) VELTA_DECLARE_SKIN(4, PNT, 4)
#undef VELTA_DECLARE_SKIN

// Transform of an interleaved stream by one matrix into a packed one. Source: positions at a
// common byte stride, the normal 12 bytes after each position (PN, PNT), n words to copy at
// srcCopy, the tangent at srcTangents (PNT); all advance by the stride. Destination, packed:
// position, normal (PN, PNT), the n words, tangent (PNT).
typedef void (*TransformVerticesFunc)(const void* srcPositions, const void* srcEnd, const void* srcCopy,
                                      const Matrix4x4f* matrix, void* dst, int stride);
typedef void (*TransformVerticesTangentFunc)(const void* srcPositions, const void* srcEnd, const void* srcCopy,
                                             const Matrix4x4f* matrix, void* dst, int stride, const void* srcTangents);

#define VELTA_DECLARE_TRANSFORM(channels, n) \
    void TransformVerticesVFP_##channels##_##n(const void* srcPositions, const void* srcEnd, const void* srcCopy, \
                                              const Matrix4x4f* matrix, void* dst, int stride);
#define VELTA_DECLARE_TRANSFORM_T(n) \
    void TransformVerticesVFP_PNT_##n(const void* srcPositions, const void* srcEnd, const void* srcCopy, \
                                     const Matrix4x4f* matrix, void* dst, int stride, const void* srcTangents);
VELTA_DECLARE_TRANSFORM(P, 0) VELTA_DECLARE_TRANSFORM(P, 1) VELTA_DECLARE_TRANSFORM(P, 2)
VELTA_DECLARE_TRANSFORM(P, 3) VELTA_DECLARE_TRANSFORM(P, 4) VELTA_DECLARE_TRANSFORM(P, 5)
VELTA_DECLARE_TRANSFORM(PN, 0) VELTA_DECLARE_TRANSFORM(PN, 1) VELTA_DECLARE_TRANSFORM(PN, 2)
VELTA_DECLARE_TRANSFORM(PN, 3) VELTA_DECLARE_TRANSFORM(PN, 4) VELTA_DECLARE_TRANSFORM(PN, 5)
VELTA_DECLARE_TRANSFORM_T(0) VELTA_DECLARE_TRANSFORM_T(1) VELTA_DECLARE_TRANSFORM_T(2)
VELTA_DECLARE_TRANSFORM_T(3) VELTA_DECLARE_TRANSFORM_T(4) VELTA_DECLARE_TRANSFORM_T(5)
#undef VELTA_DECLARE_TRANSFORM
#undef VELTA_DECLARE_TRANSFORM_T

// The caller's three tables, indexed by the number of copied words (0 to 5).
extern const TransformVerticesFunc kTransformVerticesP[6];
extern const TransformVerticesFunc kTransformVerticesPN[6];
extern const TransformVerticesTangentFunc kTransformVerticesPNT[6];
