// The skinning queue: each job skinned at once into its target buffer
// through the mesh code's hooks, and its temporary memory released.
#include "Runtime/GfxDevice/SkinningQueue.h"

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace {

// Skins meshes immediately through hooks kept in one file-wide state. Add maps the target, points
// the record at the mapped vertices, deforms, unmaps and releases; the finished job stays listed
// until End, which only empties the list and runs nothing. Hooks have to be set before Add for any
// skinning to happen.
struct SkinJob {
  SkinMeshInfo record;
  VBO *target = nullptr;
};

struct SkinningQueueState {
  dynamic_array<SkinJob> jobs{kMemDynamicArray};
  bool open = false;
  SkinningServices services;
};
SkinningQueueState s_Skinning;

void Release(SkinMeshInfo &record) {
  if (s_Skinning.services.release != nullptr)
    s_Skinning.services.release(record);
}

} // namespace

void SetSkinningServices(const SkinningServices &services) {
  s_Skinning.services = services;
}

void SkinningQueue::Begin(size_t expectedJobs) {
  s_Skinning.jobs.reserve(expectedJobs);
  s_Skinning.open = true;
}

bool SkinningQueue::Add(const SkinMeshInfo &record, VBO *target) {
  VertexBufferData mapped;
  if (target != nullptr && !target->MapVertexStreams(mapped)) {
    // Release needs a mutable record, hence the copy. Add disposes of the temporary memory on
    // failure as on success, so the caller must not release it again.
    SkinMeshInfo copy = record;
    Release(copy);
    return false;
  }
  dynamic_array<SkinJob> &jobs = s_Skinning.jobs;
  // Past the reservation the queue grows to exactly the needed size.
  jobs.resize_uninitialized(jobs.size() + 1);
  SkinJob &job = jobs.back();
  job.record = record;
  job.target = target;
  // Without a target the record keeps the output pointer it came with.
  if (target != nullptr)
    job.record.outVertices = mapped.channelData[kVertexChannelVertex];
  if (s_Skinning.services.deform != nullptr)
    s_Skinning.services.deform(job.record);
  // Unmapping waits until deform has finished writing through the mapped pointer.
  if (target != nullptr)
    target->UnmapVertexStreams();
  Release(job.record);
  return true;
}

void SkinningQueue::End() {
  s_Skinning.jobs.resize_uninitialized(0);
  s_Skinning.open = false;
}

size_t SkinningQueue::GetJobCount() { return s_Skinning.jobs.size(); }
size_t SkinningQueue::GetCapacity() { return s_Skinning.jobs.capacity(); }
bool SkinningQueue::IsOpen() { return s_Skinning.open; }

void SkinningQueue::Cleanup() {
  s_Skinning.jobs.clear_dealloc();
  s_Skinning.open = false;
  // The hooks go too, so they must be installed again before later jobs are skinned.
  s_Skinning.services = SkinningServices();
}
