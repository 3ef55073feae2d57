#pragma once
// Combining meshes: the inputs of CombineMeshes and the building of one mesh from their submeshes.
#include <vector>
#include "Runtime/Math/Matrix4x4.h"

class Mesh;

// One input of CombineMeshes: a mesh (or none, skipped), the submesh taken and its transform.
struct CombineInstance
{
    Mesh* mesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
};
typedef std::vector<CombineInstance> CombineInstances;

// Builds the output from the inputs' submeshes: vertex channels concatenated (missing ones get
// defaults), indices rebased, strips joined into one strip unless some input is a list (then
// every strip is expanded). One submesh with merge, else one per input with a mesh. Refusals
// are reported and leave the output as it was.
void CombineMeshes(const CombineInstances& inputs, Mesh& output, bool mergeSubMeshes, bool useMatrices);
