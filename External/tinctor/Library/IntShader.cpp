// The runtime shader: fallback and dependency resolution, which removes what
// cannot run, and the choice of subshader per render path. A fallback's own
// fallback was appended when it was parsed, so copying its list flattens a
// chain of fallbacks in order.
#include "External/tinctor/Library/IntShader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "External/tinctor/Library/ParseShader.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "External/tinctor/Library/SubShader.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Tinctor
{

namespace
{

struct LookupState
{
    IntShaderLookupFunction find = nullptr;
};
// Shared by the whole process. The function stays null until SetIntShaderLookupFunction installs
// one, and every name lookup here goes through it.
LookupState g_Lookup;

struct QueueName
{
    const char* name;
    int base;
};
// The names are in upper case because ParseRenderQueue upper-cases its text before comparing. None
// is the beginning of another, so the order of the entries does not matter.
const QueueName kQueueNames[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};

}   // namespace

void SetIntShaderLookupFunction(IntShaderLookupFunction function) { g_Lookup.find = function; }

// The ID is zeroed before the lookup, so a caller can test it against 0 even while no function is
// installed.
IntShader* FindIntShaderByName(const std::string& name, int32_t* instanceID)
{
    if (instanceID)
        *instanceID = 0;
    return g_Lookup.find ? g_Lookup.find(name, instanceID) : nullptr;
}

// Matches the start of the text against each queue name and reads the rest as a signed offset.
// "Transparent-10" gives 3000 - 10 = 2990; in "Overlay 5" strtoll skips the space, giving 4005.
bool ParseRenderQueue(const std::string& text, int& queue)
{
    const std::string upper = StringToUpper(text);
    for (const QueueName& entry : kQueueNames)
    {
        const size_t length = std::strlen(entry.name);
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = entry.base;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
        // reject a valid offset.
        errno = 0;
        const long long offset = std::strtoll(rest, &end, 10);
        // No number follows the name, as in "GeometryX". No other name can match either, so the
        // loop runs out and the result is false.
        if (end == rest)
            continue;
        // The sum must stay a 32-bit queue; an offset that overflowed the
        // reader is out of range as well. Compared before adding, so the sum
        // itself never overflows.
        if (errno == ERANGE || offset < (long long)INT_MIN - entry.base || offset > (long long)INT_MAX - entry.base)
            return false;
        queue = entry.base + (int)offset;
        return true;
    }
    return false;
}

IntShader::IntShader()
{
    // -1 means that no subshader draws this path, which holds until ResolveSubShader has run.
    for (int32_t& active : m_ActiveSubShader)
        active = -1;
}

IntShader::~IntShader()
{
    if (m_DefaultProperties)
        m_DefaultProperties->Release();
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
}

void IntShader::SetDefaultProperties(PropertySheet* sheet)
{
    if (m_DefaultProperties)
        m_DefaultProperties->Release();
    m_DefaultProperties = sheet;
}

// The fallback's subshaders are cloned because each IntShader deletes those in its own list;
// shared pointers would be deleted twice. They go behind the shader's own, so the first-match
// search in ResolveSubShader prefers the own ones.
void IntShader::ResolveFallback()
{
    if (m_FallbackName.empty())
        return;
    int32_t instanceID = 0;
    IntShader* fallback = FindIntShaderByName(m_FallbackName, &instanceID);
    if (fallback)
    {
        m_SubShaders.reserve(m_SubShaders.size() + fallback->m_SubShaders.size());
        for (const SubShader* subShader : fallback->m_SubShaders)
            m_SubShaders.push_back(subShader->Clone());
    }
    else
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", GetParsedShaderName().c_str(), m_FallbackName.c_str());
    if (instanceID != 0)
        m_ReferencedShaderIDs.push_back(instanceID);
}

// Works on the list as it stands, so the fallback's copies are filtered only if ResolveFallback
// has appended them before.
void IntShader::ResolveDependencies()
{
    for (const auto& dependency : m_Dependencies)
    {
        int32_t instanceID = 0;
        // Only the ID is wanted here; the returned shader is ignored.
        FindIntShaderByName(dependency.second, &instanceID);
        if (instanceID != 0)
            m_ReferencedShaderIDs.push_back(instanceID);
        else
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", GetParsedShaderName().c_str(), dependency.first.c_str(),
                         dependency.second.c_str());
    }
    // Runs from the back, so that erasing an entry does not shift the ones still to be visited.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
        if (!m_SubShaders[i]->RemoveUnsupportedPasses(m_DefaultProperties))
        {
            delete m_SubShaders[i];
            m_SubShaders.erase(m_SubShaders.begin() + i);
        }
    for (SubShader* subShader : m_SubShaders)
        subShader->UpdateChannels(m_DefaultProperties);
}

// The results are indices into m_SubShaders, so this must run again after that list changes. An
// own limit of -1 means the global LOD limit applies.
void IntShader::ResolveSubShader()
{
    for (SubShader* subShader : m_SubShaders)
        subShader->ComputeRenderPaths();
    const int limit = m_MaximumLOD == -1 ? GetGlobalMaximumLOD() : m_MaximumLOD;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        m_ActiveSubShader[path] = -1;
        // The first match wins. With LODs 600 and 200 under a limit of 300, index 1 is chosen if
        // it supports the path.
        for (size_t i = 0; i < m_SubShaders.size(); ++i)
            if (m_SubShaders[i]->GetLOD() <= limit && (m_SubShaders[i]->GetRenderPaths() & (1 << path)))
            {
                m_ActiveSubShader[path] = (int32_t)i;
                break;
            }
        // Forward and deferred keep a subshader only when no earlier path
        // chose one that comes before it.
        if (path >= 2 && m_ActiveSubShader[path] != -1)
            for (int earlier = 0; earlier < path; ++earlier)
                if (m_ActiveSubShader[earlier] != -1 && m_ActiveSubShader[earlier] < m_ActiveSubShader[path])
                {
                    m_ActiveSubShader[path] = -1;
                    break;
                }
    }

    // Reset before the early return, so an empty list does not keep the values of an earlier call.
    m_RenderQueue = kDefaultRenderQueue;
    m_IgnoreProjector = false;
    if (m_SubShaders.empty())
        return;
    // Queue and flag come from the first subshader even when the render paths draw with a later
    // one.
    const std::map<int, int>& tags = m_SubShaders[0]->GetTags();
    auto queue = tags.find(GetShaderTagID("QUEUE"));
    if (queue != tags.end())
    {
        const std::string text = GetShaderTagName(queue->second);
        int value = 0;
        // When the text is refused, the queue stays at the default 2000 set above.
        if (ParseRenderQueue(text, value))
            m_RenderQueue = value;
        else
            ErrorString("Undefined Queue: '" + text + "'");
    }
    auto ignore = tags.find(GetShaderTagID("IGNOREPROJECTOR"));
    m_IgnoreProjector = ignore != tags.end() && ignore->second == GetShaderTagID("true");
}

// A changed limit can alter the choice for each path, so the choice is made anew. Passing -1
// returns to the global limit.
void IntShader::SetMaximumLOD(int lod)
{
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    ResolveSubShader();
}

int IntShader::GetTag(int tagID, bool firstOnly) const
{
    for (const SubShader* subShader : m_SubShaders)
    {
        auto found = subShader->GetTags().find(tagID);
        if (found != subShader->GetTags().end())
            return found->second;
        if (firstOnly)
            return -1;
    }
    return -1;
}

// Never null: a shader without default properties gives an empty sheet.
PropertySheet* IntShader::MakeProperties() const
{
    return m_DefaultProperties ? new PropertySheet(*m_DefaultProperties) : new PropertySheet();
}

}   // namespace Tinctor
