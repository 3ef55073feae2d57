// The vertex-lit draw of one list: every object's suitable passes, sorted by a total order (so
// any correct sort gives the same sequence), drawn with per-object lights and lightmaps. A pass
// whose state key equals the previous draw's is not set again and its objects go to the batch
// together; Renderables are drawn when the list's queue passes their key. The records, the
// light blocks, the pass list and the batch keep their capacity across frames.
#include "Runtime/Camera/RenderLoops/RenderLoopLocal.h"
#include "Runtime/Camera/RenderLoops/RenderLoopCounters.h"

#include <algorithm>
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/SubShader.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Lightmapped objects take the vertex-lit-with-lightmaps subshader.
const int kVertexLitPath = 0;
const int kVertexLitLightmapsPath = 1;
// Counting suitable passes stops at two, because the flag only has to tell one pass from several.
const int kMaxCountedPasses = 2;
// This device has no RGBM-lightmap capability.
const bool kDeviceHasRGBMLightmaps = false;

// The batch drawing hook. While it is null, Flush draws every entry on its own.
struct RenderLoopBatchState
{
    RenderMultipleFunction renderMultiple = nullptr;
};
RenderLoopBatchState g_Batch;

// Returns null for a missing or unparsed shader and for an index out of range, including the -1
// that VertexLitSubShader gives. CollectPasses then adds no passes for the object.
Tinctor::SubShader* SubShaderOf(Shader* shader, int index)
{
    Tinctor::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || index < 0 || index >= (int)parsed->GetSubShaders().size())
        return nullptr;
    return parsed->GetSubShaders()[(size_t)index];
}

// Asks the parsed shader which subshader serves the path, with or without lightmaps. A shader
// without parsed data gives -1.
int VertexLitSubShader(Shader* shader, bool lightmapped)
{
    Tinctor::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    return parsed != nullptr ? parsed->GetActiveSubShaderIndex(lightmapped ? kVertexLitLightmapsPath : kVertexLitPath) : -1;
}

// Applies the same test as SetupLightmaps, a first texture that is not 0, so the subshader chosen
// here agrees with the keywords set when the object is drawn.
bool LightmappedEntry(const LightmapSettings* settings, const BaseRenderer& renderer)
{
    TextureID ids[3] = {0, 0, 0};
    if (settings != nullptr)
        settings->GetLightmapTextureIDs(renderer.GetLightmapIndexRaw(), ids);
    return ids[0] != 0;
}

// Keys shared by both orders after their first ones.
int CompareBatchAndMaterial(const RenderObjectData& a, const RenderObjectData& b)
{
    // Members of one static batch become neighbours, which gives them the chance to share a state
    // and be drawn together.
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex < b.staticBatchIndex ? -1 : 1;
    // The slot number counts only outside static batches; inside one, slots with the same material
    // may mix.
    if (a.staticBatchIndex == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    // Instance IDs are compared rather than addresses, so the order does not hang on where the
    // materials lie in memory.
    if (a.material != b.material)
        return a.material->GetInstanceID() < b.material->GetInstanceID() ? -1 : 1;
    return 0;
}

// Returns true when exactly one of the two is its object's first pass, and then sets result to
// whether that one is a. On false, result is left unset and the caller goes on to its next key.
bool FirstPassBefore(uint32_t a, uint32_t b, int& result)
{
    const bool firstA = (a & RenderPassData::kFirstPassFlag) != 0, firstB = (b & RenderPassData::kFirstPassFlag) != 0;
    if (firstA == firstB)
        return false;
    result = firstA;
    return true;
}
}   // namespace

void SetRenderMultipleFunction(RenderMultipleFunction function) { g_Batch.renderMultiple = function; }

// --- Sort orders ---------------------------------------------------------------------------------

bool OpaquePassLess(const dynamic_array<RenderObjectData>& objects, const RenderPassData& pa, const RenderPassData& pb)
{
    const RenderObjectData& a = objects[(size_t)pa.objectIndex];
    const RenderObjectData& b = objects[(size_t)pb.objectIndex];
    // The queue outranks everything else, because DrawPasses walks the queues upward and draws the
    // Renderables between them.
    if (a.queue != b.queue)
        return a.queue < b.queue;
    int first;
    // Within a queue all objects' first passes come before any object's later passes, so further
    // passes land on finished first ones.
    if (FirstPassBefore(pa.passBits, pb.passBits, first))
        return first != 0;
    if (const int c = CompareBatchAndMaterial(a, b))
        return c < 0;
    const uint32_t passA = pa.passBits & RenderPassData::kPassIndexMask, passB = pb.passBits & RenderPassData::kPassIndexMask;
    if (passA != passB)
        return passA < passB;
    // Nearer objects come first, but only among equal batch, material and pass: 3 units away (-9)
    // sorts before 5 units away (-25). State changes therefore weigh more than front-to-back
    // order.
    if (a.distance != b.distance)
        return a.distance > b.distance;
    // Passes of one object already differ in pass index, so this last key settles the remaining
    // ties. No two entries compare equal, which an unstable sort needs to give a repeatable
    // result.
    return pa.objectIndex < pb.objectIndex;
}

bool TransparentPassLess(const dynamic_array<RenderObjectData>& objects, const RenderPassData& pa, const RenderPassData& pb)
{
    const RenderObjectData& a = objects[(size_t)pa.objectIndex];
    const RenderObjectData& b = objects[(size_t)pb.objectIndex];
    if (a.queue != b.queue)
        return a.queue < b.queue;
    // Distance comes right after the queue and runs the other way from the opaque order: -25 sorts
    // before -9, so the farther object is drawn first and nearer ones blend over it. Material
    // grouping only helps among equal distances.
    if (a.distance != b.distance)
        return a.distance < b.distance;
    int first;
    if (FirstPassBefore(pa.passBits, pb.passBits, first))
        return first != 0;
    if (const int c = CompareBatchAndMaterial(a, b))
        return c < 0;
    const uint32_t passA = pa.passBits & RenderPassData::kPassIndexMask, passB = pb.passBits & RenderPassData::kPassIndexMask;
    if (passA != passB)
        return passA < passB;
    return pa.objectIndex < pb.objectIndex;
}

// --- State key and batch -------------------------------------------------------------------------

bool RenderStateKey::operator==(const RenderStateKey& o) const
{
    // Floats are compared exactly; a slightly different lightmap offset is a different state and
    // costs only another set-up.
    if (rendererType != o.rendererType || transformType != o.transformType || material != o.material || shader != o.shader ||
        subShader != o.subShader || pass != o.pass || lightmapIndex != o.lightmapIndex || lightmapST.x != o.lightmapST.x ||
        lightmapST.y != o.lightmapST.y || lightmapST.z != o.lightmapST.z || lightmapST.w != o.lightmapST.w)
        return false;
    // Each object has its own light list, so the pointers usually differ and the contents decide.
    // The order counts as well: the same two lights in swapped places make a different state.
    if (lights == o.lights)
        return true;
    if (lights == nullptr || o.lights == nullptr || lights->count != o.lights->count)
        return false;
    for (int i = 0; i < lights->count; ++i)
        if (lights->Lights()[i] != o.lights->Lights()[i])
            return false;
    return true;
}

RenderLoopBatch::RenderLoopBatch() : m_Entries(kMemRenderer) { m_Entries.reserve(VertexLitRenderLoop::kBatchReserve); }

void RenderLoopBatch::Add(BaseRenderer* renderer, int subsetIndex, const ChannelAssigns* channels, const VisibleNode& node,
                          int transformType)
{
    // A batch is drawn with a single set of channels, so a change draws what has been gathered so
    // far. After a flush the pointer is null, and the first Add takes this branch with nothing to
    // draw.
    if (channels != m_Channels)
    {
        Flush();
        m_Channels = channels;
    }
    m_Entries.push_back(RenderLoopBatchEntry{node.worldMatrix, renderer, subsetIndex, transformType});
}

namespace
{
// Where an entry's draw can reach: its world bounds and, for a plain mesh drawn with the matrix its
// own bounds go with, that box through the matrix (tighter on screen where the mesh is turned).
void SetEntryDrawBounds(GfxDeviceGLES& device, const RenderLoopBatchEntry& entry, bool add)
{
    // Picks the bounds for one entry. The local box is passed only when the entry's matrix equals
    // the renderer's own in all 16 values, since with another matrix the box would end up
    // elsewhere.
    BaseRenderer& renderer = *entry.renderer;
    const AABB& world = renderer.GetWorldAABB();
    const TransformInfo& info = renderer.GetTransformInfo();
    if (renderer.GetRendererType() == Renderer::kRendererMesh && renderer.GetStaticBatchIndex() == 0 &&
        std::equal(info.worldMatrix.GetPtr(), info.worldMatrix.GetPtr() + 16, entry.worldMatrix.GetPtr()))
    {
        const Vector3f localMin = info.localAABB.GetMin(), localMax = info.localAABB.GetMax();
        // The corners are passed as addresses of locals, so they are valid only during this call.
        device.SetDrawBounds(world.GetMin(), world.GetMax(), &localMin, &localMax, &entry.worldMatrix, add);
    }
    else
        device.SetDrawBounds(world.GetMin(), world.GetMax(), nullptr, nullptr, nullptr, add);
}
}   // namespace

// The device learns where each draw can reach from the renderers' bounds: a render texture then
// knows which of its pixels still hold its clear (what a projected shadow's picture leaves white).
void RenderLoopBatch::Flush()
{
    // Tries the hook for two or more entries and otherwise draws them one by one. The batch is
    // empty afterwards in either case, and flushing an empty batch draws nothing.
    const size_t count = m_Entries.size();
    GfxDeviceGLES& device = GetGfxDevice();
    bool drawnTogether = false;
    if (count > 1 && g_Batch.renderMultiple != nullptr)
    {
        // The first entry replaces the bounds and the others add to them, so the single draw call
        // covers all objects of the batch.
        for (size_t i = 0; i < count; ++i)
            SetEntryDrawBounds(device, m_Entries[i], i > 0);
        drawnTogether = g_Batch.renderMultiple(m_Entries.data(), count, *m_Channels);
    }
    // Also reached when the hook returns false. Each object then replaces the joined bounds with
    // its own and sets its own matrix before drawing.
    if (!drawnTogether)
        for (const RenderLoopBatchEntry& entry : m_Entries)
        {
            SetEntryDrawBounds(device, entry, false);
            SetupObjectMatrix(entry.worldMatrix, entry.transformType);
            entry.renderer->Render(entry.subsetIndex, *m_Channels);
        }
    // The bounds belong to these draws alone; clearing them keeps them from being applied to a
    // later draw, such as a Renderable's.
    device.ClearDrawBounds();
    m_Entries.resize_uninitialized(0);
    m_Channels = nullptr;
}

// --- The vertex-lit draw -------------------------------------------------------------------------

VertexLitRenderLoop::VertexLitRenderLoop(RenderLoop& owner)
    : m_Loop(owner), m_Records(kMemRenderer), m_LightResult(kLightMemoryBytes), m_LightScratch(kLightMemoryBytes), m_Passes(kMemRenderer)
{
    m_Records.reserve(kObjectReserve);
}

const ObjectLightList* VertexLitRenderLoop::LightsOf(int object) const
{
    // Resolved from the stored offset at each call, so a light block that moves while it is being
    // filled does no harm. The returned pointer is for use after collection has finished.
    return static_cast<const ObjectLightList*>(m_LightResult.At(m_Records[(size_t)object].lightsOffset));
}

// Collects, sorts, then draws. The records, light blocks and pass list are shared members that are
// emptied here, so one Draw must finish before the next begins.
void VertexLitRenderLoop::Draw(const dynamic_array<RenderObjectData>& objects, bool opaqueOrder, bool linear)
{
    // Other drawing has taken place since the last list, so remembered texture set-ups may no
    // longer match the device.
    GetGfxDevice().InvalidateTextureStageCache();
    m_Objects = &objects;
    m_Records.resize_uninitialized(0);
    m_Passes.resize_uninitialized(0);
    m_LightResult.SetFillMark(0);
    m_LightScratch.SetFillMark(0);
    const QualitySettings* quality = GetQualitySettingsPtr();
    const uint32_t qualityOptions =
        quality != nullptr && quality->GetCurrent().softVegetation ? (uint32_t)Tinctor::kPassRequiresSoftVegetation : 0u;
    // The constant is false, so this is false whatever the number of texture units, and passes
    // meant for RGBM lightmaps are not picked.
    const bool rgbm = GetGraphicsCaps().maxTexUnits > 2 && kDeviceHasRGBMLightmaps;
    CollectPasses(rgbm, qualityOptions);
    SortPasses(opaqueOrder);
    bool sRGB = false;
    if (linear)
    {
        RenderTexture* target = m_Loop.camera.GetCurrentTargetTexture();
        // The screen, which has no target texture, is written with conversion in linear color
        // space; a render texture decides through its own setting.
        sRGB = target == nullptr || target->GetSRGBReadWrite();
    }
    DrawPasses(sRGB);
    m_Objects = nullptr;
}

// Adds exactly one record per object, even for one that gets no passes, because records are looked
// up by object index.
void VertexLitRenderLoop::CollectPasses(bool rgbmLightmaps, uint32_t qualityOptions)
{
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const LightManager* lights = GetLightManagerPtr();
    const dynamic_array<RenderObjectData>& objects = *m_Objects;
    for (size_t k = 0; k < objects.size(); ++k)
    {
        const RenderObjectData& o = objects[k];
        const VisibleNode& node = *o.visibleNode;
        const bool lightmapped = LightmappedEntry(lightmaps, *node.renderer);
        // A replacement shader's subshader was already chosen when the lists were made; a negative
        // value asks for the vertex-lit choice here.
        m_Records.push_back(ObjectRecord{0, o.subShader >= 0 ? o.subShader : VertexLitSubShader(o.shader, lightmapped)});
        ObjectRecord& record = m_Records.back();
        Tinctor::SubShader* subShader = SubShaderOf(o.shader, record.subShader);
        if (subShader == nullptr)
            continue;
        record.lightsOffset = m_LightResult.GetFillMark();
        if (lights != nullptr)
            record.lightsOffset = GetObjectLights(*lights, node, lightmapped, m_LightResult, m_LightScratch);
        else
            static_cast<ObjectLightList*>(m_LightResult.Allocate(ObjectLightList::SizeFor(0)))->count = 0;

        int suitable = 0;
        // A separate count is needed because the first pass must already carry the multi-pass
        // flag, before the later passes have been looked at.
        for (int p = 0; p < subShader->GetPassCount() && suitable < kMaxCountedPasses; ++p)
        {
            const int word = subShader->GetPass(p)->GetLightModeWord();
            suitable +=
                ShouldRenderPass(qualityOptions, (uint32_t)word & 0xFFFFu, word >> Tinctor::kLightModeShift, lightmapped, rgbmLightmaps);
        }
        bool first = true;
        for (int p = 0; p < subShader->GetPassCount(); ++p)
        {
            const int word = subShader->GetPass(p)->GetLightModeWord();
            if (!ShouldRenderPass(qualityOptions, (uint32_t)word & 0xFFFFu, word >> Tinctor::kLightModeShift, lightmapped, rgbmLightmaps))
                continue;
            // If passes 0 and 2 suit the object, they get 0x30000 and 0x20002; a lone suitable
            // pass 1 gets 0x10001. The index refers to the subshader, not to the suitable passes
            // alone.
            uint32_t bits = (uint32_t)p;
            if (first)
                bits |= RenderPassData::kFirstPassFlag;
            if (suitable >= kMaxCountedPasses)
                bits |= RenderPassData::kMultiPassFlag;
            first = false;
            m_Passes.push_back(RenderPassData{(int32_t)k, bits});
        }
    }
}

void VertexLitRenderLoop::SortPasses(bool opaqueOrder)
{
    const dynamic_array<RenderObjectData>& objects = *m_Objects;
    if (opaqueOrder)
        std::sort(m_Passes.begin(), m_Passes.end(),
                  [&objects](const RenderPassData& a, const RenderPassData& b) { return OpaquePassLess(objects, a, b); });
    else
        std::sort(m_Passes.begin(), m_Passes.end(),
                  [&objects](const RenderPassData& a, const RenderPassData& b) { return TransparentPassLess(objects, a, b); });
}

void VertexLitRenderLoop::DrawRenderablesUpTo(int queue, bool inclusive)
{
    // Texture set-ups may be skipped only between the list's own draws.
    GfxDeviceGLES& device = GetGfxDevice();
    device.SetTextureStageCaching(false);
    // Renderables below the range belong to another list. The cursor only moves forward, which
    // relies on the list being ordered by key.
    while (m_Renderable != m_RenderablesEnd && m_Renderable->first < m_Loop.queueRangeStart)
        ++m_Renderable;
    while (m_Renderable != m_RenderablesEnd && m_Renderable->first < m_Loop.queueRangeEnd &&
           (inclusive ? m_Renderable->first <= queue : m_Renderable->first < queue))
    {
        Renderable* renderable = m_Renderable->second;
        // The cursor moves on before the call, so it no longer refers to the Renderable that is
        // running.
        ++m_Renderable;
        renderable->RenderRenderable();
    }
    device.SetTextureStageCaching(true);
}

namespace
{
uint64_t g_MaterialChanges = 0;
}

uint64_t GetRenderLoopMaterialChanges() { return g_MaterialChanges; }

// Walks the sorted passes, sets state only when the key changes and gathers equal draws into the
// batch. The batch has to be flushed before any change of device state, because its objects are
// drawn with the state current at the flush.
void VertexLitRenderLoop::DrawPasses(bool sRGB)
{
    GfxDeviceGLES& device = GetGfxDevice();
    const RenderManager::Renderables& renderables = GetRenderManager().GetRenderables();
    m_Renderable = renderables.begin();
    m_RenderablesEnd = renderables.end();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    RenderSettings* settings = GetRenderSettingsPtr();
    const dynamic_array<RenderObjectData>& objects = *m_Objects;

    device.SetViewMatrix(m_Loop.viewMatrix.GetPtr());
    device.SetSRGBWrite(sRGB);
    device.SetTextureStageCaching(true);
    int currentQueue = m_Loop.queueRangeStart;
    int sameState = 0;
    // The default key has a null material, so the first entry always differs from it and gets a
    // full set-up.
    RenderStateKey previous;
    const ChannelAssigns* lastPass = nullptr;
    const Velta::Material* lastMaterial = nullptr;
    for (const RenderPassData& entry : m_Passes)
    {
        const RenderObjectData& o = objects[(size_t)entry.objectIndex];
        const VisibleNode& node = *o.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const int subShader = m_Records[(size_t)entry.objectIndex].subShader;
        // On entering a higher queue, Renderables up to and including it go first. With objects at
        // 2000 and 2450, one keyed 2100 is drawn after the former and before the latter.
        if (o.queue > currentQueue)
        {
            m_Batch.Flush();
            DrawRenderablesUpTo(o.queue, true);
            currentQueue = o.queue;
            sameState = 0;
        }
        RenderStateKey key;
        key.rendererType = renderer.GetRendererType();
        key.transformType = node.transformType;
        key.material = o.material;
        key.shader = o.shader;
        key.subShader = subShader;
        key.pass = (int)(entry.passBits & RenderPassData::kPassIndexMask);
        key.lights = LightsOf(entry.objectIndex);
        key.lightmapIndex = renderer.GetLightmapIndexRaw();
        key.lightmapST = renderer.GetLightmapTilingOffsetForDrawing();
        // Another lightmap index can mean other textures under the same material, so the
        // remembered texture set-ups are dropped.
        if (key.lightmapIndex != previous.lightmapIndex)
            device.InvalidateTextureStageCache();
        // Outside static batches, an object with several passes gets a new set-up and a new batch
        // for every pass, even when its key matches the one before.
        if ((o.staticBatchIndex == 0 && (entry.passBits & RenderPassData::kMultiPassFlag) != 0) || key != previous)
        {
            m_Batch.Flush();
            previous = key;
            sameState = 0;
        }
        else
            ++sameState;

        if (settings != nullptr)
            settings->ApplyAmbient();
        // Custom properties belong to this renderer alone. Resetting sameState forces a set-up for
        // it, and the null material makes the next entry's key differ, so that entry cannot join
        // this draw or inherit its values.
        if (renderer.ApplyCustomProperties(*o.material, o.shader, subShader))
        {
            m_Batch.Flush();
            previous.material = nullptr;
            sameState = 0;
        }
        if (sameState == 0)
        {
            // Lights are given in world space, so the identity world matrix is current while
            // they are set; a draw joining the batch sets nothing, and the batch sets its own
            // matrices when it draws.
            device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
            // Lightmap keywords, lightmap values and lights are all in place before the pass is
            // set.
            SetupLightmaps(lightmaps, key.lightmapIndex, key.lightmapST, true);
            SetupVertexLights(key.lights->count, key.lights->Lights());
            lastPass = o.material->SetPassWithShader(key.pass, o.shader, subShader);
            // Counts set-ups whose material differs from the last one set up: the sequence A, A,
            // B, A adds 3.
            if (o.material != lastMaterial)
                ++g_MaterialChanges;
            lastMaterial = o.material;
        }
        // When the pass could not be set, this entry is skipped, and so are the following ones
        // that share its state, until the next set-up.
        if (lastPass != nullptr)
            m_Batch.Add(&renderer, o.subsetIndex, lastPass, node, node.transformType);
    }
    // The last batch must be drawn while sRGB writing and the view matrix are still those of the
    // list.
    m_Batch.Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(m_Loop.viewMatrix.GetPtr());
    // Draws the Renderables left in the range, those above the last object's queue; for an empty
    // list that is the whole range.
    DrawRenderablesUpTo(m_Loop.queueRangeEnd, false);
    // DrawRenderablesUpTo leaves caching on, so it is turned off here for whatever is drawn after
    // this list.
    device.SetTextureStageCaching(false);
}
