// The shader name map. The saved map is keyed by shader, so a shader read under two names keeps
// the first; the name index exists only for lookups and is rebuilt in key order, which decides
// who wins among equal names. Lookups may load and parse shaders; a parse may look shaders up
// again, so the lookup keeps the language's current shader name, and nested parses are bounded
// so a chain of fallbacks from data cannot exhaust the stack.
#include "Runtime/Shaders/ScriptMapper.h"

#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/ParseContext.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Shader.h"

namespace
{

struct RenamedShader
{
    const char* oldName;
    const char* newName;
};

const RenamedShader kRenamedShaders[36] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
};

// Hide flags 13 under the mask 13: the engine's own generated objects.
const int kHiddenShaderMask = 13;
// Parses on demand nest at most this deep; a deeper one finds nothing.
const int kMaxNestedParses = 64;

struct LookupState
{
    int nestedParses = 0;
};
LookupState g_Lookup;

}   // namespace

void NameToObjectMap::RebuildNameIndex()
{
    m_NameToObject.clear();
    // Insertion in key order keeps equal names in ascending instance ID.
    for (const auto& entry : m_ObjectToName)
        m_NameToObject.emplace(entry.second, entry.first);
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

template<class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        m_Shaders.RebuildNameIndex();
}

Shader* ScriptMapper::FindShaderExact(const std::string& name)
{
    Shader* result = nullptr;
    auto range = m_Shaders.m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second;
        if (shader == nullptr)
            continue;
        const bool hidden = (shader->GetHideFlags() & kHiddenShaderMask) == kHiddenShaderMask;
        if (!hidden || result == nullptr)
            result = shader;
    }
    return result;
}

Shader* ScriptMapper::FindShader(const std::string& name)
{
    if (Shader* shader = FindShaderExact(name))
        return shader;
    for (const RenamedShader& renamed : kRenamedShaders)
        if (name == renamed.oldName)
            return FindShaderExact(renamed.newName);
    return nullptr;
}

bool ScriptMapper::RemoveShader(Shader* shader)
{
    const int32_t instanceID = shader != nullptr ? shader->GetInstanceID() : 0;
    NameToObjectMap::NameToObject& index = m_Shaders.m_NameToObject;
    const size_t before = index.size();
    for (auto it = index.begin(); it != index.end();)
    {
        if (it->second.GetInstanceID() == instanceID)
            it = index.erase(it);
        else
            ++it;
    }
    m_Shaders.m_ObjectToName.erase(PPtr<Shader>::FromInstanceID(instanceID));
    return index.size() < before;
}

void ScriptMapper::AddShader(Shader* shader, const std::string& name)
{
    m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader), name);
    m_Shaders.RebuildNameIndex();
}

ScriptMapper* GetScriptMapper() { return static_cast<ScriptMapper*>(GetManagerFromContext(kScriptMapperSlot)); }

Tinctor::IntShader* FindIntShaderByName(const std::string& name, int32_t* instanceID)
{
    if (instanceID)
        *instanceID = 0;
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr)
        return nullptr;
    std::string& current = Tinctor::GetParseContext().shaderName;
    std::string saved = current;
    Shader* shader = mapper->FindShader(name);
    current = saved;
    if (shader == nullptr)
        return nullptr;
    if (shader->NeedsParsing())
    {
        if (g_Lookup.nestedParses >= kMaxNestedParses)
            return nullptr;
        ++g_Lookup.nestedParses;
        saved = current;
        shader->ParseOwnText();
        current = saved;
        --g_Lookup.nestedParses;
    }
    if (instanceID)
        *instanceID = shader->GetInstanceID();
    return shader->GetParsedShader();
}

void InstallIntShaderLookup() { Tinctor::SetIntShaderLookupFunction(&FindIntShaderByName); }
