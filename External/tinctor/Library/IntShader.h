#pragma once
// The runtime shader: a parsed and built shader text.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tinctor
{

class PropertySheet;
class SubShader;

enum
{
    kRenderPathCount = 4,
    kDefaultRenderQueue = 2000
};

// The runtime form of one shader text: its subshaders (own ones, then the
// fallback's), the declared properties' defaults, and which subshader each
// render path draws with. Owned by one shader asset. Main thread only.
class IntShader
{
public:
    IntShader();
    ~IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;

    // Appends copies of the fallback's subshaders (a missing fallback is
    // printed to the console).
    void ResolveFallback();
    // Looks the dependencies up, removes the subshaders that cannot run and
    // computes the channel masks of the others.
    void ResolveDependencies();
    // Chooses the subshader of each render path under the LOD limit, reads the
    // queue and the ignore-projector flag from the first subshader.
    void ResolveSubShader();
    void SetMaximumLOD(int lod);
    // The tag's value ID in the first subshader (firstOnly) or the first one
    // that has it; -1 when none.
    int GetTag(int tagID, bool firstOnly) const;
    // A new copy of the default properties (one reference, the caller's).
    PropertySheet* MakeProperties() const;

    std::vector<SubShader*>& GetSubShaders() { return m_SubShaders; }
    const std::vector<SubShader*>& GetSubShaders() const { return m_SubShaders; }
    int GetActiveSubShaderIndex(int renderPath) const { return m_ActiveSubShader[renderPath]; }
    int GetRenderQueue() const { return m_RenderQueue; }
    int GetMaximumLOD() const { return m_MaximumLOD; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    const PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    // Takes over the caller's reference.
    void SetDefaultProperties(PropertySheet* sheet);
    const std::string& GetFallbackName() const { return m_FallbackName; }
    void SetFallbackName(const std::string& name) { m_FallbackName = name; }
    std::vector<std::pair<std::string, std::string>>& GetDependencies() { return m_Dependencies; }
    std::vector<int32_t>& GetReferencedShaderIDs() { return m_ReferencedShaderIDs; }
    const std::vector<int32_t>& GetReferencedShaderIDs() const { return m_ReferencedShaderIDs; }

private:
    std::vector<SubShader*> m_SubShaders;
    int32_t m_ActiveSubShader[kRenderPathCount];
    int32_t m_RenderQueue = kDefaultRenderQueue;
    int32_t m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    PropertySheet* m_DefaultProperties = nullptr;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
    std::vector<int32_t> m_ReferencedShaderIDs;
};

// A render queue by name and offset ("Geometry", "Transparent-10",
// "Overlay 5"); false, queue untouched, when the text names none or the sum
// leaves the 32-bit range.
bool ParseRenderQueue(const std::string& text, int& queue);

// The shader lookup by name that fallbacks, dependencies and UsePass use: it
// parses a shader that is still unparsed, keeps the current shader name and
// gives the shader's instance ID (0 when not found). The shader map installs
// the real one; until then nothing is found.
typedef IntShader* (*IntShaderLookupFunction)(const std::string& name, int32_t* instanceID);
void SetIntShaderLookupFunction(IntShaderLookupFunction function);
IntShader* FindIntShaderByName(const std::string& name, int32_t* instanceID);

}   // namespace Tinctor
