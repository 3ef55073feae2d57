// Subshaders: the render paths their passes serve and the decision whether
// they can run here. A pass that cannot run sinks the whole subshader unless
// it is a shadow pass (kept, not counted) or a lightmap-encoding variant this
// device never draws (dropped).
#include "External/tinctor/Library/SubShader.h"

#include "External/tinctor/Library/GraphicsCaps.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/Program.h"
#include "External/tinctor/Library/ShaderTags.h"

namespace Tinctor
{

namespace
{

// Manages a subshader's list of shared passes and works out from it what can be drawn. The
// subshader holds one reference for each list entry: AppendPass takes over the caller's, the other
// ways of adding retain their own, and removal or destruction releases it. RemoveUnsupportedPasses
// may shorten the list, while ComputeRenderPaths and UpdateChannels sum up the list as it stands,
// so their results are out of date once it changes.
int TagValue(const PassTagMap& tags, int tag)
{
    auto found = tags.find(tag);
    return found != tags.end() ? found->second : -1;
}

bool HasShadowVariant(const PassState& state)
{
    for (const Program* program : state.programs)
        if (program && program->UsesShadowKeywords())
            return true;
    return false;
}

}   // namespace

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

SubShader* SubShader::Clone() const
{
    SubShader* copy = new SubShader();
    copy->m_Passes = m_Passes;
    for (Pass* pass : copy->m_Passes)
        pass->Retain();
    // The count starts again from the whole list, and the render path results are not copied, so
    // ComputeRenderPaths has to run on the copy.
    copy->m_ValidPassCount = (int)m_Passes.size();
    copy->m_Tags = m_Tags;
    copy->m_ChannelMask = m_ChannelMask;
    copy->m_LOD = m_LOD;
    return copy;
}

void SubShader::AppendPass(Pass* pass)
{
    m_Passes.push_back(pass);
    ++m_ValidPassCount;
}

void SubShader::InsertPassFront(Pass* pass)
{
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_ValidPassCount;
}

int SubShader::CollectPassesByName(const std::string& name, SubShader& target) const
{
    int count = 0;
    for (Pass* pass : m_Passes)
        if (pass->GetName() == name)
        {
            pass->Retain();
            target.m_Passes.push_back(pass);
            ++count;
        }
    return count;
}

void SubShader::UpdateChannels(const PropertySheet* sheet)
{
    m_ChannelMask = 0;
    // The union of what the passes need: masks of binary 001 and 100 give 101.
    for (Pass* pass : m_Passes)
        m_ChannelMask |= pass->GetChannelMask(sheet);
}

void SubShader::ComputeRenderPaths()
{
    m_RenderPaths = 0;
    m_HasForwardAdd = m_ForwardAddShadows = false;
    bool anyAlways = false;
    for (Pass* pass : m_Passes)
    {
        switch (pass->GetLightMode())
        {
            case kLightModeVertex: m_RenderPaths |= kRenderPathVertexLit; break;
            case kLightModeVertexLM:
            case kLightModeVertexLMRGBM: m_RenderPaths |= kRenderPathVertexLitLightmaps; break;
            case kLightModeForwardBase: m_RenderPaths |= kRenderPathForward; break;
            case kLightModeForwardAdd:
                // An additive pass is only noted and sets no render path, so by itself it does not
                // make the forward path available.
                m_HasForwardAdd = true;
                if (HasShadowVariant(pass->GetState()))
                    m_ForwardAddShadows = true;
                break;
            case kLightModePrePassBase:
            case kLightModePrePassFinal: m_RenderPaths |= kRenderPathPrePass; break;
            case kLightModeAlways: anyAlways = true; break;
            default: break;
        }
    }
    // "Always" passes count only when no other pass set a path. Alone they give vertex-lit and
    // forward; next to a ForwardBase pass the result stays forward only.
    if (m_RenderPaths == 0 && anyAlways)
        m_RenderPaths = kRenderPathVertexLit | kRenderPathForward;
}

bool SubShader::RemoveUnsupportedPasses(const PropertySheet* sheet)
{
    // The tag table ignores letter case, so these spellings match "LightMode" and its values
    // however a shader writes them.
    const int lightModeTag = GetShaderTagID("LIGHTMODE");
    const int shadowCaster = GetShaderTagID("SHADOWCASTER");
    const int shadowCollector = GetShaderTagID("SHADOWCOLLECTOR");
    const int vertexLMRGBM = GetShaderTagID("VertexLMRGBM");
    const bool fixedFunction = GetGraphicsCaps().hasFixedFunction;

    bool removed = false;
    // The index moves on only when a pass stays, because an erase slides the next pass into
    // position i.
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass* pass = m_Passes[i];
        const int lightMode = TagValue(pass->GetTags(), lightModeTag);
        const bool shadowPass = lightMode != -1 && (lightMode == shadowCaster || lightMode == shadowCollector);
        if (pass->CanRun(sheet))
            ++i;
        else if (shadowPass)
        {
            // The pass stays in the list, so m_ValidPassCount can be smaller than the list's size.
            --m_ValidPassCount;
            ++i;
        }
        else if (!fixedFunction)
        {
            // The list holds plain pointers, so erasing one does not give up its reference; that
            // must be released first.
            pass->Release();
            m_Passes.erase(m_Passes.begin() + i);
            --m_ValidPassCount;
            // Set only in this branch. Dropping a VertexLMRGBM pass below leaves it false, so that
            // loss alone does not lead to the stricter check after the loop.
            removed = true;
        }
        else if (lightMode != -1 && lightMode == vertexLMRGBM)
        {
            pass->Release();
            m_Passes.erase(m_Passes.begin() + i);
            --m_ValidPassCount;
        }
        else
            return false;
    }
    if (!removed)
        return true;
    if (m_Passes.empty())
        return false;
    // After a removal only shadow passes may remain. A failed ordinary pass beside a shadow caster
    // leaves the caster and succeeds; beside a working ordinary pass the result is false.
    for (Pass* pass : m_Passes)
    {
        const int lightMode = TagValue(pass->GetTags(), lightModeTag);
        if (lightMode != shadowCaster && lightMode != shadowCollector)
            return false;
    }
    m_ShadowPassesOnly = true;
    return true;
}

}   // namespace Tinctor
