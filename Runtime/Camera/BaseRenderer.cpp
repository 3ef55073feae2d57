// The renderers' shared base: placement and bounds caches, lightmap tiling, property overrides,
// and the guard that keeps a destroyed renderer out of the visible lists being drawn.
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/CullingParameters.h"

#include <algorithm>
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/SubShader.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RendererPropertyOverrides.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The visible lists of the cameras rendering now, innermost last.
struct RenderingLists
{
    enum
    {
        // Limits the recorded lists, not the nesting itself; deeper guards are counted but have no
        // slot.
        kMaxDepth = 16
    };
    // Borrowed pointers. A null slot below the count belongs to a guard whose list was forgotten.
    dynamic_array<VisibleNode>* lists[kMaxDepth] = {};
    // May exceed kMaxDepth, which is why the loops over the slots test both limits.
    int count = 0;
};
RenderingLists g_RenderingLists;
}

// Guards must end in the reverse order of their creation, because the destructor clears the
// innermost slot without checking whose list is in it.
VisibleListGuard::VisibleListGuard(dynamic_array<VisibleNode>& nodes) : m_Nodes(&nodes)
{
    RenderingLists& r = g_RenderingLists;
    if (r.count < RenderingLists::kMaxDepth)
        r.lists[r.count] = m_Nodes;
    // Counted even when no slot was free, so that the destructor's decrement balances. A 17th
    // guard raises the count to 17 and records nothing.
    ++r.count;
}

VisibleListGuard::~VisibleListGuard()
{
    RenderingLists& r = g_RenderingLists;
    --r.count;
    // After the decrement the count is this guard's own slot index: going from 16 to 15 clears
    // slot 15, while going from 17 to 16 has nothing to clear.
    if (r.count < RenderingLists::kMaxDepth)
        r.lists[r.count] = nullptr;
}

// For a list that dies while its guard still exists, as in the Camera destructor. The count stays,
// since the guard will still lower it, and the search goes on after a match because one list may
// be entered at several depths.
void VisibleListGuard::Forget(dynamic_array<VisibleNode>& nodes)
{
    RenderingLists& r = g_RenderingLists;
    for (int i = 0; i < r.count && i < RenderingLists::kMaxDepth; ++i)
        if (r.lists[i] == &nodes)
            r.lists[i] = nullptr;
}

// Nodes are blanked and not removed, so a loop walking the list keeps valid positions. Whoever
// reads a node during rendering must therefore expect a null renderer.
void VisibleListGuard::RendererDestroyed(const BaseRenderer* renderer)
{
    RenderingLists& r = g_RenderingLists;
    for (int i = 0; i < r.count && i < RenderingLists::kMaxDepth; ++i)
        if (r.lists[i] != nullptr)
            for (VisibleNode& node : *r.lists[i])
                if (node.renderer == renderer)
                    node.renderer = nullptr;
}

BaseRenderer::~BaseRenderer()
{
    // The derived part is already destroyed here, which is harmless because the scan only compares
    // the pointer. With no list being rendered the scan is skipped.
    if (g_RenderingLists.count > 0)
        VisibleListGuard::RendererDestroyed(this);
    delete m_PropertyOverrides;
}

void BaseRenderer::RefreshTransformInfoIfDirty()
{
    if (!m_TransformDirty && !m_BoundsDirty)
        return;
    // The flags are cleared only after the update, so a flag set during UpdateTransformInfo is
    // cleared with them.
    UpdateTransformInfo();
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

// The reference points into the cache, so a later refresh changes the value the caller sees.
const AABB& BaseRenderer::GetWorldAABB()
{
    RefreshTransformInfoIfDirty();
    return m_TransformInfo.worldAABB;
}

void BaseRenderer::SetLightmapIndex(int index)
{
    // The index is stored in one byte, with 255 meaning none. So 254 is stored as given, 255 has
    // the same effect as -1 but takes the next branch, and 256 is an error.
    if (index == -1)
        m_LightmapIndex = kNoLightmap;
    else if (index >= 0 && index <= 255)
        m_LightmapIndex = (uint8_t)index;
    else
    {
        m_LightmapIndex = kNoLightmap;
        ErrorString("Lightmap index must be less than 256");
    }
}

Vector4f BaseRenderer::GetLightmapTilingOffsetForDrawing() const
{
    return GetStaticBatchIndex() != 0 ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : m_LightmapTilingOffset;
}

void BaseRenderer::SetPropertyOverrides(RendererPropertyOverrides* overrides)
{
    // Passing the current overrides again must do nothing; otherwise they would be deleted and
    // then kept as a dangling pointer. Null is accepted and removes the overrides.
    if (overrides == m_PropertyOverrides)
        return;
    delete m_PropertyOverrides;
    m_PropertyOverrides = overrides;
}

namespace
{
// Override type codes: columns in the high byte, rows in the low one.
const int kOverrideFloat = 257;
// 4 << 8 | 1 = 1025: four columns and one row.
const int kOverrideVector = 1025;
// 4 << 8 | 4 = 1028: four columns and four rows, 16 floats in all.
const int kOverrideMatrix = 1028;
}

bool BaseRenderer::ApplyCustomProperties(Velta::Material& material, Shader* shader, int subShader) const
{
    if (m_PropertyOverrides == nullptr)
        return false;
    Tinctor::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    // Still true although nothing was written: the result tells whether the renderer has
    // overrides, not whether one was applied.
    if (parsed == nullptr || subShader < 0 || subShader >= (int)parsed->GetSubShaders().size())
        return true;
    const std::vector<int>& used = parsed->GetSubShaders()[(size_t)subShader]->GetPropertyList();
    if (used.empty())
        return true;
    const dynamic_array<float>& values = m_PropertyOverrides->GetValues();
    for (const RendererPropertyOverrides::Entry& entry : m_PropertyOverrides->GetEntries())
    {
        if (std::find(used.begin(), used.end(), entry.name.index) == used.end())
            continue;
        // All entries share one float array, and valueIndex is where this entry's 1, 4 or 16
        // values begin.
        const float* v = values.data() + entry.valueIndex;
        switch (entry.columns << 8 | entry.rows)
        {
            case kOverrideFloat: material.SetFloat(entry.name, v[0]); break;
            case kOverrideVector: material.SetColor(entry.name, ColorRGBAf(v[0], v[1], v[2], v[3])); break;
            case kOverrideMatrix:
            {
                Matrix4x4f matrix;
                // Copies the 16 floats in their stored order, with no transposition.
                for (int i = 0; i < 16; ++i)
                    matrix[i] = v[i];
                material.SetMatrix(entry.name, matrix);
                break;
            }
            // Entries of other shapes are skipped and the rest still apply.
            default: break;
        }
    }
    if (IsGfxDevice())
        GetGfxDevice().InvalidateTextureStageCache();
    return true;
}
