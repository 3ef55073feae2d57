#pragma once
// The frame's skinning jobs and the mesh code's hooks that run them.
#include <cstddef>

#include "Runtime/Filters/Mesh/SkinMeshInfo.h"

class VBO;

// The mesh code's skinning of one record and the release of its temporary
// memory, installed by the mesh code (tests install fakes). Unset hooks do
// nothing.
struct SkinningServices {
  void (*deform)(SkinMeshInfo &record) = nullptr;
  void (*release)(SkinMeshInfo &record) = nullptr;
};
void SetSkinningServices(const SkinningServices &services);

// The frame's skinning jobs, each run at once into its target vertex buffer.
namespace SkinningQueue {
// Reserves room for the expected jobs and opens the queue.
void Begin(size_t expectedJobs);
// Maps the target (when there is one), skins the record into it, unmaps it
// (uploading the skinned vertices) and releases the record's memory. False,
// with the memory released, when the target cannot be mapped.
bool Add(const SkinMeshInfo &record, VBO *target);
// Empties the queue (its memory stays) and closes it.
void End();

size_t GetJobCount();
size_t GetCapacity();
bool IsOpen();
// Frees the queue's memory (process exit, tests).
void Cleanup();
} // namespace SkinningQueue
