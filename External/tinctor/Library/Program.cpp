// Program lists and their variants. A list decides itself which variants it
// keeps: only those the device can run, and this device runs none, so the
// lists exist to tell the passes that hold them that they cannot run. The
// variants are destroyed through the device, which owns their device programs.
#include "External/tinctor/Library/Program.h"

#include "External/tinctor/Library/EngineInterface.h"
#include "External/tinctor/Library/ParserObjects.h"
#include "External/tinctor/Library/PropertyLookup.h"
#include "External/tinctor/Library/ShaderKeywords.h"

namespace Tinctor
{

namespace
{

// Keeps the variants the device accepts and reports what they need from the mesh and from shadow
// keywords. AddSubProgram sorts each variant in or out, and UpdateFlags and CollectChannels then
// walk only those that were kept. The shadow mask is shared by all lists and built at the first
// UpdateFlags. BindTextureChannels serves both program parameters here and the texture stages of a
// pass.
struct ShadowKeywords
{
    uint64_t mask = 0;
    bool taken = false;
};
ShadowKeywords g_ShadowKeywords;

uint64_t ShadowKeywordMask()
{
    if (!g_ShadowKeywords.taken)
    {
        g_ShadowKeywords.taken = true;
        for (const char* name : {"SHADOWS_DEPTH", "SHADOWS_CUBE", "SHADOWS_SCREEN"})
        {
            const int index = GetKeywordIndex(name);
            // The mask has 64 bits, and shifting by a negative number or by 64 and more is
            // undefined. Index 5 sets bit value 32.
            if (index >= 0 && index < 64)
                g_ShadowKeywords.mask |= uint64_t(1) << index;
        }
    }
    return g_ShadowKeywords.mask;
}

void DestroyVariant(SubProgram* variant)
{
    if (ShaderDevice* device = GetShaderDevice())
        device->DestroySubProgram(variant);
    else
        delete variant;
}

}   // namespace

SubProgram::SubProgram(const ParserProgram& parsed, ShaderErrors& errors) : m_ParamSets(1)
{
    // These point into the vector's storage, so m_ParamSets must not grow or shrink after this.
    for (GpuProgramParameters*& ref : m_ParamRefs)
        ref = &m_ParamSets[0];
    if (ShaderDevice* device = GetShaderDevice())
        m_GpuProgram = device->CreateGpuProgram(parsed.text.c_str(), errors);
}

SubProgram::~SubProgram() { delete m_GpuProgram; }

Program::Program(int capacity)
{
    // reserve takes an unsigned size, so a negative capacity would turn into a huge request; it
    // counts as 0 instead.
    m_SubPrograms.reserve(capacity > 0 ? capacity : 0);
    m_KeywordMasks.reserve(capacity > 0 ? capacity : 0);
}

Program::~Program()
{
    for (SubProgram* variant : m_SubPrograms)
        DestroyVariant(variant);
}

// The list owns the variant from here on, so the caller must not use it after a refusal.
void Program::AddSubProgram(SubProgram* variant, uint64_t keywordMask)
{
    if (!variant)
        return;
    m_HasVariants = true;
    ShaderDevice* device = GetShaderDevice();
    const bool deviceRuns = variant->GetGpuProgram() && device && device->CanUseGpuPrograms();
    // This renderer keeps a variant even when it has no device program.
    const bool anyRenderer = device && device->GetRenderer() == kGfxRendererAcceptsAnyProgram;
    if (deviceRuns || anyRenderer)
    {
        m_SubPrograms.push_back(variant);
        m_KeywordMasks.push_back(keywordMask);
        ++m_Count;
        return;
    }
    // One refused variant makes the whole list unusable, even if others were kept.
    m_Unsupported = true;
    DestroyVariant(variant);
}

// Sees only the variants added so far. PassState::SetProgram calls it when it stores the list, so
// variants belong in the list before that.
int Program::UpdateFlags()
{
    const uint64_t shadows = ShadowKeywordMask();
    m_UsesShadowKeywords = false;
    int mask = 0;
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_KeywordMasks[i] & shadows)
            m_UsesShadowKeywords = true;
        mask |= (int)m_SubPrograms[i]->GetChannels().GetSourceMask();
    }
    return mask;
}

void Program::CollectChannels(ChannelAssigns& channels, const PropertySheet* sheet) const
{
    for (int i = 0; i < m_Count; ++i)
    {
        const auto& textures = m_SubPrograms[i]->GetParams().GetTextureParams();
        // A texture's position in the parameter list serves as its coordinate number: the third
        // one binds TexCoord0 + 2.
        for (size_t t = 0; t < textures.size(); ++t)
            BindTextureChannels(channels, (int)t, textures[t].name, sheet);
    }
}

void BindTextureChannels(ChannelAssigns& channels, int i, int32_t textureProperty, const PropertySheet* sheet)
{
    enum
    {
        kSourceNormal = 1,
        kSourceTexCoord0 = 3
    };
    int dimension = -1, texGen = -1;
    GetTextureDimensionAndTexGen(sheet, textureProperty, dimension, texGen);
    switch (texGen)
    {
        case kTexGenObject: return;
        case kTexGenSphereMap:
        case kTexGenCubeReflect:
        case kTexGenCubeNormal: channels.Bind(kSourceNormal, kShaderChannelNormal); return;
        default:
            // Textures beyond the last coordinate target get no binding, as the next targets are
            // the generic attributes.
            if (kShaderChannelTexCoord0 + i < kShaderChannelAttrib0)
                channels.Bind(kSourceTexCoord0, kShaderChannelTexCoord0 + i);
            return;
    }
}

}   // namespace Tinctor
