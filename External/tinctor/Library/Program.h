#pragma once
// GPU programs of a pass and their compiled variants.
#include <cstdint>
#include <vector>

#include "External/tinctor/Library/ChannelAssigns.h"
#include "External/tinctor/Library/GpuProgram.h"
#include "Runtime/Threads/ThreadSharedObject.h"

namespace Tinctor
{

class PropertySheet;
class ShaderErrors;
struct ParserProgram;

// One compiled variant of a program: its parameter list, the channels it
// reads and the device's program object (always null on this device).
class SubProgram
{
public:
    // Asks the device for a program from the parsed text; its messages go to errors.
    SubProgram(const ParserProgram& parsed, ShaderErrors& errors);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    GpuProgramParameters& GetParams() { return m_ParamSets[0]; }
    const GpuProgramParameters& GetParams() const { return m_ParamSets[0]; }
    ChannelAssigns& GetChannels() { return m_Channels; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }

private:
    // A new variant has one parameter set; the four references all name it.
    std::vector<GpuProgramParameters> m_ParamSets;
    GpuProgramParameters* m_ParamRefs[4];
    ChannelAssigns m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
};

// A pass's list of program variants, one per keyword set. The device runs no
// programs, so every variant offered here is refused and the list ends up
// unusable; passes holding one cannot run. Reference counted (atomic).
class Program : public ThreadSharedObject
{
public:
    explicit Program(int capacity);

    // Takes the variant (null changes nothing): kept only when the device can
    // run it, otherwise destroyed and the list marked unsupported.
    void AddSubProgram(SubProgram* variant, uint64_t keywordMask);
    bool IsUsable() const { return m_HasVariants && !m_Unsupported; }
    // Recomputes whether a stored variant uses a shadow keyword; returns the
    // OR of the stored variants' channel source masks.
    int UpdateFlags();
    // Adds the bindings the stored variants' texture parameters need.
    void CollectChannels(ChannelAssigns& channels, const PropertySheet* sheet) const;

    int GetCount() const { return m_Count; }
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    bool HasVariants() const { return m_HasVariants; }

protected:
    ~Program() override;

private:
    std::vector<SubProgram*> m_SubPrograms;
    std::vector<uint64_t> m_KeywordMasks;
    int m_Count = 0;
    bool m_HasVariants = false;
    bool m_Unsupported = false;
    bool m_UsesShadowKeywords = false;
};

// The binding a texture (stage or program parameter) number i needs by the
// texgen mode of its property: the normal for sphere and cube maps, nothing for
// object-linear, the first texture coordinates on TexCoord0 + i otherwise.
void BindTextureChannels(ChannelAssigns& channels, int i, int32_t textureProperty, const PropertySheet* sheet);

}   // namespace Tinctor
