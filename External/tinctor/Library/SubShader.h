#pragma once
// A runtime subshader: its passes, tags and the render paths it serves.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tinctor
{

class Pass;
class PropertySheet;

// Render-path bits of a subshader.
enum
{
    kRenderPathVertexLit = 1,
    kRenderPathVertexLitLightmaps = 2,
    kRenderPathForward = 4,
    kRenderPathPrePass = 8
};

// One alternative way of drawing with a shader: its passes in drawing order,
// tags and LOD, and what the passes tell about render paths. Holds one
// reference on each pass. Main thread only.
class SubShader
{
public:
    SubShader() = default;
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // The same passes (new references), tags, channel mask and LOD; flags and
    // the property list empty.
    SubShader* Clone() const;
    // Takes over the caller's reference; the valid-pass count grows by one.
    void AppendPass(Pass* pass);
    void InsertPassFront(Pass* pass);
    // Appends (new references) the passes named exactly name; returns how many.
    int CollectPassesByName(const std::string& name, SubShader& target) const;
    void UpdateChannels(const PropertySheet* sheet);
    void ComputeRenderPaths();
    // Whether the subshader can run; drops what may be dropped.
    bool RemoveUnsupportedPasses(const PropertySheet* sheet);

    int GetPassCount() const { return (int)m_Passes.size(); }
    Pass* GetPass(int i) const { return m_Passes[i]; }
    int GetValidPassCount() const { return m_ValidPassCount; }
    void AddValidPasses(int count) { m_ValidPassCount += count; }
    std::map<int, int>& GetTags() { return m_Tags; }
    const std::map<int, int>& GetTags() const { return m_Tags; }
    int GetChannelMask() const { return m_ChannelMask; }
    std::vector<int>& GetPropertyList() { return m_Properties; }
    int GetLOD() const { return m_LOD; }
    void SetLOD(int lod) { m_LOD = lod; }
    int GetRenderPaths() const { return m_RenderPaths; }
    bool HasForwardAddPass() const { return m_HasForwardAdd; }
    bool ForwardAddHasShadows() const { return m_ForwardAddShadows; }
    bool HasShadowPassesOnly() const { return m_ShadowPassesOnly; }

private:
    std::vector<Pass*> m_Passes;
    int m_ValidPassCount = 0;
    std::map<int, int> m_Tags;
    int m_ChannelMask = 0;
    std::vector<int> m_Properties;
    int m_LOD = 0;
    int m_RenderPaths = 0;
    bool m_HasForwardAdd = false;
    bool m_ForwardAddShadows = false;
    bool m_ShadowPassesOnly = false;
};

}   // namespace Tinctor
