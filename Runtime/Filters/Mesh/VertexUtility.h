#pragma once
// Vertex helpers of the mesh code: normals from triangles, and vertices transformed by a matrix.
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Math/Matrix4x4.h"

// Normals of vertexCount vertices from a triangle list (three indices per triangle): each
// vertex gets the sum of the un-normalised face normals of its triangles, so larger triangles
// weigh more, normalised with NormalizeFast; a vertex no triangle uses gets (0, 0, 0). A triangle
// with an index outside the vertices is skipped.
void CalculateNormals(StrideIterator<Vector3f> positions, const UInt32* triangles, int vertexCount, int triangleCount,
                      StrideIterator<Vector3f> normals);

// Transforms vertexCount vertices of an interleaved source (every pointer advances by
// sourceStride) by matrix into destination, tightly packed per vertex in this order and only
// for the channels given: position (transformed as a point), normal (by the 3x3 part, not
// renormalised), colour, texcoord0, texcoord1 (copied), tangent (xyz by the 3x3 part, w copied).
// Position must be given (without it nothing is written and 0 is returned); any other pointer
// may be null. Returns the destination's bytes per vertex.
UInt32 TransformVertices(const void* position, const void* normal, const void* color, const void* texCoord0,
                         const void* texCoord1, const void* tangent, void* destination, const Matrix4x4f& matrix,
                         int vertexCount, int sourceStride);
