#pragma once
// Choosing the lights of a renderer for the vertex-lit path and handing them to the device.
#include <cstddef>
#include <cstdint>
#include "Runtime/Allocator/MemoryLabels.h"

class Light;
class LightManager;
class Matrix4x4f;
struct AABB;
struct VisibleNode;

// A growable byte block: Allocate hands out the bytes at the fill mark and advances it. Growth
// may move the data, so callers keep offsets (GetFillMark before allocating), never addresses
// across a later allocation. Every allocation is aligned to kAlignment within the block.
class MemoryBlock
{
public:
    enum
    {
        kAlignment = 16
    };
    explicit MemoryBlock(size_t capacity = 0, MemoryLabel label = kMemRenderer);
    ~MemoryBlock();
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;

    // Grows to twice the capacity, or twice what is needed when that is more.
    void* Allocate(size_t size);
    size_t GetFillMark() const { return m_Used; }
    void SetFillMark(size_t mark) { m_Used = mark; }
    size_t GetCapacity() const { return m_Capacity; }
    void* At(size_t offset) const { return m_Data + offset; }

private:
    uint8_t* m_Data;
    size_t m_Capacity;
    size_t m_Used;
    MemoryLabel m_Label;
};

// One candidate light and its score.
struct LightChoice
{
    Light* light;
    float score;
};

// An object's lights, best first: a count and that many light references.
struct ObjectLightList
{
    alignas(Light*) int count;
    Light* const* Lights() const { return reinterpret_cast<Light* const*>(this + 1); }
    Light** Lights() { return reinterpret_cast<Light**>(this + 1); }
    static size_t SizeFor(int count) { return sizeof(ObjectLightList) + (size_t)count * sizeof(Light*); }
};

// Scores the manager's active lights against a renderer and appends one record per light that
// reaches it to scratch at its fill mark, best first; returns their number.
int CollectLightsForObject(const LightManager& manager, const AABB& worldBounds, const AABB& localBounds, const Matrix4x4f& worldMatrix,
                           float scale, uint32_t layerMask, MemoryBlock& scratch, bool lightmapped);
// Places the node's light list (at most the light limit) in result and returns its offset there;
// scratch keeps the fill mark it had.
size_t GetObjectLights(const LightManager& manager, const VisibleNode& node, bool lightmapped, MemoryBlock& result, MemoryBlock& scratch);
// The best light becomes device light 0; every device light after the list is switched off.
void SetupVertexLights(int count, Light* const* lights);
// The smaller of the device's light count and 8.
int GetVertexLightLimit();
// Gives "VERTEXLIGHT_ON" its keyword index at start-up; this path never switches it on.
void RegisterVertexLightKeyword();
