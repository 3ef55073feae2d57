// Choosing each renderer's vertex lights and loading them into the fixed-function slots.
// Candidates are carved from a scratch block and the chosen lists from the render loop's result
// block, so no object costs a heap allocation once the blocks have grown; both grow by moving,
// which is why lists are handed back as offsets.
#include "Runtime/Camera/FrustumPlanes.h"
#include "Runtime/Camera/VertexLights.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
const int kMaxVertexLights = 8;
// Indexed by the light's render mode and added to its score, so the large values put modes 1 and 2
// ahead of and behind ordinary scores.
const float kRenderModeBonus[3] = {0.0f, 1000.0f, -1000.0f};
const float kShadowedDirectionalWeight = 16.0f;

// Rounds up to the next multiple of kAlignment; the mask works only if that is a power of two.
size_t AlignUp(size_t value) { return (value + MemoryBlock::kAlignment - 1) & ~(size_t)(MemoryBlock::kAlignment - 1); }

// Builds one matrix from object space to the light's clip space, so the planes taken from it can
// be tested against the object's local box, which fits tighter than the world box when the object
// is rotated.
bool SpotReaches(const Light& light, const AABB& localBounds, const Matrix4x4f& worldMatrix)
{
    const float range = light.GetRange();
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(0.00001f * range, 0.0001f), range);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f a, b, clip;
    MultiplyMatrices4x4(&projection, &flip, &a);
    MultiplyMatrices4x4(&a, &light.GetWorldToLocalMatrix(), &b);
    MultiplyMatrices4x4(&b, &worldMatrix, &clip);
    Plane planes[6];
    ExtractFrustumPlanes(clip, planes);
    return IntersectAABBPlanes(localBounds, planes, 6);
}

bool PointReaches(const Light& light, const AABB& localBounds, const Matrix4x4f& worldMatrix, float scale)
{
    Matrix4x4f worldToLocal;
    // A matrix that cannot be inverted, such as one with a zero scale, means the light is treated
    // as not reaching the object.
    if (!InvertMatrix4x4Full(worldMatrix, worldToLocal))
        return false;
    const Vector3f center = worldToLocal.MultiplyPoint3(light.GetWorldPosition()) * scale * scale;
    return IntersectAABBSphere(localBounds, Sphere(center, light.GetRange() * scale));
}

// Brightness, weakened by distance except for directional lights. A white light of intensity 1
// scores 1 at the box's centre and 1/26, about 0.04, at a distance equal to its range.
float ScoreOf(const Light& light, const AABB& worldBounds)
{
    const ColorRGBAf& color = light.GetColor();
    float score = (0.3f * color.r + 0.59f * color.g + 0.11f * color.b) * light.GetIntensity();
    if (light.GetType() == Light::kDirectional)
    {
        if (light.GetShadows().m_Type != 0)
            score *= kShadowedDirectionalWeight;
    }
    else
    {
        const float range = light.GetRange();
        const float d2 = SqrMagnitude(worldBounds.m_Center - light.GetWorldPosition());
        score *= 1.0f / (1.0f + 25.0f * d2 / (range * range));
    }
    const int mode = light.GetRenderMode();
    return score + (mode >= 0 && mode < 3 ? kRenderModeBonus[mode] : 0.0f);
}
}   // namespace

MemoryBlock::MemoryBlock(size_t capacity, MemoryLabel label) : m_Data(nullptr), m_Capacity(0), m_Used(0), m_Label(label)
{
    if (capacity > 0)
    {
        m_Data = static_cast<uint8_t*>(AllocateWithLabel(capacity, kAlignment, m_Label, 0, __FILE__, __LINE__));
        m_Capacity = capacity;
    }
}

MemoryBlock::~MemoryBlock() { FreeWithLabel(m_Data, m_Label); }

// May move the whole block, so earlier pointers into it die while offsets stay good. With a
// capacity of 100 and 146 bytes needed, it grows to max(200, 292) = 292.
void* MemoryBlock::Allocate(size_t size)
{
    const size_t start = AlignUp(m_Used);
    const size_t needed = start + size;
    if (needed > m_Capacity)
    {
        const size_t capacity = std::max(m_Capacity * 2, needed * 2);
        m_Data = static_cast<uint8_t*>(ReallocateWithLabel(m_Data, capacity, kAlignment, m_Label, 0, __FILE__, __LINE__));
        m_Capacity = capacity;
    }
    m_Used = needed;
    return m_Data + start;
}

// Leaves the matching lights in scratch, best score first, and returns their number. They start at
// the aligned fill mark from before the call; the caller resets the mark when done.
int CollectLightsForObject(const LightManager& manager, const AABB& worldBounds, const AABB& localBounds, const Matrix4x4f& worldMatrix,
                           float scale, uint32_t layerMask, MemoryBlock& scratch, bool lightmapped)
{
    // Kept as an offset because Allocate may move the block; the pointer is taken only after the
    // loop. The entries are then read as one array, so nothing else may be carved from scratch
    // meanwhile.
    const size_t first = AlignUp(scratch.GetFillMark());
    int count = 0;
    for (const ActiveLight& active : manager.GetActiveLights())
    {
        const Light& light = *active.light;
        if (lightmapped && light.GetLightmappingForRender() == Light::kLightmappingAuto)
            continue;
        if ((light.GetCullingMask() & layerMask) == 0 || !light.IsValidForRendering())
            continue;
        // The cheap world-box test runs first and spares most distant lights the matrix work.
        // Lights that are neither spot nor point skip both tests.
        if (light.GetType() == Light::kSpot &&
            (!IntersectAABBAABB(worldBounds, active.bounds) || !SpotReaches(light, localBounds, worldMatrix)))
            continue;
        if (light.GetType() == Light::kPoint &&
            (!IntersectAABBAABB(worldBounds, active.bounds) || !PointReaches(light, localBounds, worldMatrix, scale)))
            continue;
        LightChoice* choice = static_cast<LightChoice*>(scratch.Allocate(sizeof(LightChoice)));
        choice->light = active.light;
        choice->score = ScoreOf(light, worldBounds);
        ++count;
    }
    LightChoice* choices = static_cast<LightChoice*>(scratch.At(first));
    std::sort(choices, choices + count, [](const LightChoice& a, const LightChoice& b) { return a.score > b.score; });
    return count;
}

int GetVertexLightLimit() { return std::min(GetGraphicsCaps().maxLights, kMaxVertexLights); }

// Returns the list's offset in result, which stays valid when later objects make that block grow.
// An object without lights still gets a list, with count 0. The two blocks must be different,
// since scratch is rewound at the end.
size_t GetObjectLights(const LightManager& manager, const VisibleNode& node, bool lightmapped, MemoryBlock& result, MemoryBlock& scratch)
{
    const size_t scratchMark = scratch.GetFillMark();
    const uint32_t layer = node.renderer->GetLayer();
    // A layer of 32 or more gives an empty mask, which no light's culling mask can match.
    const uint32_t layerMask = layer < 32 ? 1u << layer : 0u;
    const int found =
        CollectLightsForObject(manager, node.worldAABB, node.localAABB, node.worldMatrix, node.invScale, layerMask, scratch, lightmapped);
    const int n = std::min(found, GetVertexLightLimit());
    ObjectLightList* list = static_cast<ObjectLightList*>(result.Allocate(ObjectLightList::SizeFor(n)));
    const size_t offset = static_cast<size_t>(reinterpret_cast<uint8_t*>(list) - static_cast<uint8_t*>(result.At(0)));
    const LightChoice* choices = static_cast<const LightChoice*>(scratch.At(AlignUp(scratchMark)));
    list->count = n;
    for (int i = 0; i < n; ++i)
        list->Lights()[i] = choices[i].light;
    // Gives the candidates' space back, so the next object reuses it.
    scratch.SetFillMark(scratchMark);
    return offset;
}

// Loads the lights into slots 0 to n - 1 in the order given, then passes n, the first slot not
// filled, to DisableLights so that lights from an earlier object do not linger. A count of 0 goes
// straight there.
void SetupVertexLights(int count, Light* const* lights)
{
    const int n = std::min(count, GetGraphicsCaps().maxLights);
    for (int i = 0; i < n; ++i)
        lights[i]->SetupVertexLight(i);
    GetGfxDevice().DisableLights(n);
}

void RegisterVertexLightKeyword() { GetKeywordIndex("VERTEXLIGHT_ON"); }
