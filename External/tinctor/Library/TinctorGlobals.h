#pragma once
// The shader language's process-wide state.
#include <cstdint>

namespace Tinctor
{

class PropertySheet;
class TexEnv;

// The language's process-wide state: the global property sheet every lookup
// consults after a material's own, the global maximum LOD and the default
// texture environment of each dimension. Main thread only.

// Sets everything up once; later calls change nothing.
void Initialize();
// Releases the global sheet and the default environments, then empties the
// property-name, keyword and tag tables; a later Initialize starts afresh.
void Cleanup();

// Null before Initialize and after Cleanup.
PropertySheet* GetGlobalProperties();
int32_t GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int32_t lod);
// The environment of dimension 0-5 (none, 1D, 2D, 3D, cube, any); null
// outside that or when the table does not exist.
TexEnv* GetDefaultTexEnv(int dimension);

}   // namespace Tinctor
