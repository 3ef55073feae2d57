#pragma once
// Merges vertices with exactly the same position: positions shrink to the distinct ones in
// order of first appearance, every index k becomes remap[k], and remap (resized to the vertex
// count) gives each input vertex its new index. True when some vertices were merged; when none
// were (or there are none), positions and indices are unchanged, though remap is still filled.
// An index outside the positions is left as it is.
#include <vector>
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationTypes.h"

bool WeldVertices(std::vector<Vector3f>& positions, std::vector<UInt16>& indices, std::vector<SInt32>& remap);
