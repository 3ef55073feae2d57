#pragma once
// The memory labels: which area of the engine each allocation belongs to.
#include <cstdint>

// Every allocation names the area of the engine it belongs to. Labels 0..72 are the areas,
// 73 separates them from their temporary variants 74..146 (area + 74), and 147 is the count.
typedef int32_t MemoryLabel;

#define VELTA_MEMORY_LABELS(X) \
  X(Default) X(Permanent) X(NewDelete) X(MallocFree) X(PVS) X(DynamicGeometry) X(VertexData) \
  X(ImmediateGeometry) X(Geometry) X(BatchedGeometry) X(Particles) X(Texture) X(TextureCache) \
  X(Animation) X(Audio) X(AudioData) X(AudioProcessing) X(Font) X(Physics) X(Serialization) \
  X(IO) X(IO2) X(ThreadStack) X(TextAsset) X(GarbageCollector) X(GLib) X(GLibImage) X(Mono) \
  X(MonoCode) X(BaseObject) X(Resource) X(Renderer) X(Transform) X(File) X(TempOverflow) \
  X(Network) X(WebCam) X(Profiler) X(MemoryProfiler) X(MemoryProfilerString) X(Skinning) \
  X(Terrain) X(Shadow) X(STL) X(DynamicArray) X(UTF16String) X(Utility) X(PoolAlloc) \
  X(Navigation) X(AssetServerCache) X(TypeTree) X(ScriptManager) X(EditorGui) X(EditorUtility) \
  X(VersionControl) X(UndoBuffer) X(AssetDatabase) X(WiiDefault1) X(WiiDefault2) X(WiiRVLAux1) \
  X(WiiRVLAux2) X(WiiRenderTexture) X(WiiStrapReminder) X(WiiHBM) X(WiiMovie) X(WiiInput) \
  X(WiiNand) X(WiiVI) X(WiiSkinning) X(WiiPThreads) X(PS3VideoMemory) X(PS3RingBuffers) \
  X(PS3RSXBuffers)

namespace MemoryLabelDetail {
enum AreaIndex : int32_t {
#define VELTA_LABEL_INDEX(name) k##name##Index,
  VELTA_MEMORY_LABELS(VELTA_LABEL_INDEX)
#undef VELTA_LABEL_INDEX
  kAreaCount
};
}

constexpr MemoryLabel kMemLabelAreaCount = MemoryLabelDetail::kAreaCount;   // 73
constexpr MemoryLabel kMemLabelSeperator = kMemLabelAreaCount;                // 73
constexpr MemoryLabel kMemTempLabelFirst = kMemLabelAreaCount + 1;            // 74
constexpr MemoryLabel kMemLabelCount = kMemTempLabelFirst + kMemLabelAreaCount; // 147
static_assert(kMemLabelAreaCount == 73 && kMemLabelCount == 147, "label table layout");

// The label constants: kMem<Area> (0..72) and kMem<Area>Temp (74..146).
#define VELTA_LABEL_CONSTANTS(name) \
  constexpr MemoryLabel kMem##name = MemoryLabelDetail::k##name##Index; \
  constexpr MemoryLabel kMem##name##Temp = MemoryLabelDetail::k##name##Index + kMemTempLabelFirst;
VELTA_MEMORY_LABELS(VELTA_LABEL_CONSTANTS)
#undef VELTA_LABEL_CONSTANTS

inline bool IsTemporaryLabel(MemoryLabel label) { return label > kMemLabelSeperator && label < kMemLabelCount; }
inline MemoryLabel GetTemporaryLabel(MemoryLabel area) { return area + kMemTempLabelFirst; }

// Name of a label ("Default", "DefaultTemp", "MemLabelSeperator"); null outside 0..146.
const char* GetMemoryLabelName(MemoryLabel label);
