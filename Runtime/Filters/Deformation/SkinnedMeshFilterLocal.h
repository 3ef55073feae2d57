// The sources of the skinned mesh renderer: its global lists.
#pragma once
#include <vector>
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"

struct SkinnedMeshGlobals
{
    // The renderers a camera sees, skinned each frame.
    List<SkinnedMeshRenderer> visibleSkins;
    // The renderers the last pass skinned; a renderer leaves it when it is destroyed.
    std::vector<SkinnedMeshRenderer*> lastSkinned;
};
extern SkinnedMeshGlobals g_Skinned;
