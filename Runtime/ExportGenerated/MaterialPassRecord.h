#pragma once
// The pass a script made current with Material.SetPass: its material's shader and the vertex
// channels the pass draws with (null when nothing was applied). Immediate mesh drawing reads it.
#include <cstdint>

class ChannelAssigns;

struct MaterialPassRecord
{
    int32_t shaderID = 0;
    const ChannelAssigns* channels = nullptr;
};
const MaterialPassRecord& GetMaterialPassRecord();
