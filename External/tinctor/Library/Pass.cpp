// Normal passes: the light mode from the tags, the run check that makes the
// combiner set once, the channel bindings a pass needs, and applying the
// render state and stages in the device's fixed order. The device applies
// stages through the texture-stage services installed here, because the
// stages and the sheets they read belong to this language.
#include "External/tinctor/Library/Pass.h"

#include "External/tinctor/Library/EngineInterface.h"
#include "External/tinctor/Library/GraphicsCaps.h"
#include "External/tinctor/Library/Program.h"
#include "External/tinctor/Library/PropertyLookup.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "External/tinctor/Library/TextureStages.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace Tinctor
{

namespace
{

// Decides whether a pass can be drawn, works out the mesh channels it needs and puts it on the
// device. ParseTags packs the tags into one word, CanRun tests the device's abilities and makes
// the combiner set, and GetChannelMask finishes the bindings that ApplyPass returns after setting
// the state and combiners. For each stage the device asks back through the stage services, which
// read the stage and the property sheet. Grab passes branch off early in CanRun and ApplyPass. The
// names below must stay in the order of LightMode, because ParseTags takes the matching index as
// the mode.
const char* const kLightModeNames[kLightModeCount] = {"ALWAYS",     "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
                                                      "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR"};
// Source numbers for the first argument of ChannelAssigns::Bind. BindTextureChannels in
// Program.cpp keeps its own copy of the normal's number, so the two must agree.
enum
{
    kSourceVertex = 0,
    kSourceNormal = 1,
    kSourceColor = 2
};

// Null when the lookup finds no environment. A matrix name of -1 means the stage has no matrix
// property, and the environment is returned unchanged.
TexEnv* StageTexEnv(const TextureStage& stage, const PropertySheet* sheet)
{
    TexEnv* env = GetTexEnvProperty(sheet, stage.textureName, kTexDimAny);
    if (env && stage.matrixName != -1)
        env->SetMatrixName(stage.matrixName);
    return env;
}

// The device's view of a pass's stages.
class TinctorTextureStageServices : public TextureStageServicesInterface
{
public:
    void GetCombinerWords(const TextureStage* stages, int index, uint32_t& color, uint32_t& alpha) override
    {
        color = stages[index].colorCombiner;
        alpha = stages[index].alphaCombiner;
    }
    // Only the dimension decides; the texgen mode is fetched because the lookup gives both
    // together.
    bool CanRunStage(const TextureStage* stages, int index, const PropertySheet* props) override
    {
        int dimension = -1, texGen = -1;
        GetTextureDimensionAndTexGen(props, stages[index].textureName, dimension, texGen);
        return IsTextureStageSupported(dimension);
    }
    // Without an environment for the texture nothing is bound, and the unit keeps what it had.
    void ApplyStageTexture(GfxDeviceGLES&, int unit, const TextureStage* stages, int index, const PropertySheet* props) override
    {
        TexEnv* env = GetTexEnvProperty(props, stages[index].textureName, kTexDimAny);
        if (!env)
            return;
        TextureBinding binding;
        if (stages[index].matrixName == -1)
            PrepareBinding(*env, stages[index].textureName, props, binding);
        else
        {
            // The stage's matrix holds for this stage alone: the material's other stages and
            // passes sample the same texture property without it.
            TexEnv staged(*env);
            staged.SetMatrixName(stages[index].matrixName);
            PrepareBinding(staged, stages[index].textureName, props, binding);
        }
        ApplyBinding(unit, binding);
    }
    // On false the colour array is left untouched, so the caller must look at the result first.
    // The colour is evaluated against the sheet on each call, since it may name a property.
    bool GetConstantColor(const TextureStage* stages, int index, const PropertySheet* props, float color[4]) override
    {
        if (!stages[index].hasConstantColor)
            return false;
        const Vector4f value = stages[index].constantColor.Evaluate(props);
        for (int i = 0; i < 4; ++i)
            color[i] = value[i];
        return true;
    }
};
// Holds no data of its own and has static lifetime, so the pointer given to the device code stays
// valid between calls.
TinctorTextureStageServices g_StageServices;

}   // namespace

void InstallTextureStageServices() { SetTextureStageServices(&g_StageServices); }

// The count starts at one, so the creator already owns a reference and gives it up with Release.
Pass::Pass(int kind) : m_Kind(kind) {}

// Private, so Release is the way to destroy a pass. The combiner set came from the device and goes
// back through it; with no device left this step is skipped.
Pass::~Pass()
{
    if (m_Combiners)
        if (ShaderDevice* device = GetShaderDevice())
            device->DeleteTextureCombiners(m_Combiners);
}

void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

// Reads the state's lighting as well as the tags, so both must be filled in before the call.
int Pass::ParseTags()
{
    // Interned on every call: the tag table is emptied by the language's
    // clean-up, so a kept ID could name another text afterwards.
    const int lightModeTag = GetShaderTagID("LIGHTMODE");
    const int requireOptionsTag = GetShaderTagID("REQUIREOPTIONS");

    int lightMode = m_State.lighting ? kLightModeVertex : kLightModeAlways;
    auto found = m_Tags.find(lightModeTag);
    if (found != m_Tags.end())
    {
        const char* value = GetShaderTagName(found->second);
        // -1 stands for no match yet: it ends the search at the first hit and afterwards tells an
        // unknown name from ALWAYS, which is 0.
        lightMode = -1;
        for (int i = 0; i < kLightModeCount && lightMode == -1; ++i)
            if (StrICmp(value, kLightModeNames[i]) == 0)
                lightMode = i;
        if (lightMode == -1)
        {
            ErrorString(std::string("Invalid lightMode: ") + value);
            lightMode = kLightModeAlways;
        }
    }
    int softVegetation = 0;
    // Upper-casing the value makes the test ignore case, and searching for a substring lets the
    // option stand among others in the same tag.
    auto options = m_Tags.find(requireOptionsTag);
    if (options != m_Tags.end() && StringToUpper(GetShaderTagName(options->second)).find("SOFTVEGETATION") != std::string::npos)
        softVegetation = kPassRequiresSoftVegetation;
    // The mode sits above bit 16 and the option in bit 0. FORWARDBASE with soft vegetation gives 4
    // << 16 | 1 = 262145, and GetLightMode shifts that back to 4.
    m_LightModeWord = lightMode << kLightModeShift | softVegetation;
    return lightMode;
}

bool Pass::CanRun(const PropertySheet* sheet)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (m_Kind == kPassGrab)
        return AreRenderTexturesEnabled() && caps.npotSupport > 0;
    // Without a fixed-function pipeline nothing can fill in for a missing half, so both a vertex
    // and a fragment program are required.
    if (!caps.hasFixedFunction && !(m_State.programs[kPassProgramVertex] && m_State.programs[kPassProgramFragment]))
        return false;
    if (!m_State.CanRunBlend())
        return false;
    // The state checks above run on every call, but the stages are offered to the device only
    // until a set exists.
    if (m_Combiners)
        return true;
    ShaderDevice* device = GetShaderDevice();
    if (!device)
        return false;
    // True when lighting, a vertex program, a bound colour channel or colour material may supply a
    // vertex colour; the device needs to know this when it builds the combiners.
    const bool vertexColorOrLighting = m_State.lighting || m_State.programs[kPassProgramVertex] ||
                                       m_Channels.GetSourceForTarget(kShaderChannelColor) != kChannelUnbound ||
                                       m_State.colorMaterialMode != 0;
    m_Combiners =
        device->CreateTextureCombiners((int)m_Stages.size(), m_Stages.data(), sheet, vertexColorOrLighting, m_State.separateSpecular != 0);
    return m_Combiners != nullptr;
}

// Derives the bindings from the state, stages and programs, for a pass that came without bindings
// of its own.
void Pass::CompleteChannels(const PropertySheet* sheet)
{
    m_Channels.Bind(kSourceVertex, kShaderChannelVertex);
    if (m_State.lighting)
        m_Channels.Bind(kSourceNormal, kShaderChannelNormal);
    if (m_State.colorMaterialMode != 0)
        m_Channels.Bind(kSourceColor, kShaderChannelColor);
    for (size_t i = 0; i < m_Stages.size(); ++i)
        BindTextureChannels(m_Channels, (int)i, m_Stages[i].textureName, sheet);
    // A fragment program alone has no vertex program to supply its coordinates, so its texture
    // parameters add their own bindings.
    if (m_State.programs[kPassProgramFragment] && !m_State.programs[kPassProgramVertex])
        m_State.programs[kPassProgramFragment]->CollectChannels(m_Channels, sheet);
}

// Changes the bindings as well as reporting them, so it belongs before ApplyPass, whose result
// points at the same bindings.
int Pass::GetChannelMask(const PropertySheet* sheet)
{
    if (m_Channels.GetTargetMask() == 0)
        CompleteChannels(sheet);
    else if (m_State.programs[kPassProgramVertex])
        m_Channels.Unbind(kShaderChannelTexCoordAll);
    else
    {
        // A generic texture-coordinate binding feeds every stage that does not
        // generate its own coordinates.
        const int generic = m_Channels.GetSourceForTarget(kShaderChannelTexCoordAll);
        if (generic != kChannelUnbound)
        {
            // Stops at the last texture-coordinate target, so a high stage number cannot spill
            // into the attribute targets. With three stages of which the second generates its
            // coordinates, TexCoord0 and TexCoord2 take the generic source and TexCoord1 is passed
            // over.
            for (size_t i = 0; i < m_Stages.size() && kShaderChannelTexCoord0 + (int)i < kShaderChannelAttrib0; ++i)
            {
                FastPropertyName name;
                name.index = m_Stages[i].textureName;
                // A stage on a texture the material does not hold (a global one, such as the
                // halo falloff) generates nothing either: it takes the generic coordinates.
                const TexEnv* env = sheet && name.index != -1 ? sheet->FindTexEnv(name) : nullptr;
                if (env == nullptr || env->GetTexGen() == kTexGenNone)
                    m_Channels.Bind(generic, kShaderChannelTexCoord0 + (int)i);
            }
            // Removed only after its source has been copied to the stages. A later call then finds
            // no generic binding and skips the loop.
            m_Channels.Unbind(kShaderChannelTexCoordAll);
        }
        m_Channels.Bind(kSourceVertex, kShaderChannelVertex);
    }
    return m_Flags | (int)m_Channels.GetSourceMask();
}

// The device is used without a check, so one must exist. Values that may name properties are
// passed with the sheet and resolved on each call.
int Pass::ApplyRenderState(const PassState& s, const PropertySheet* sheet)
{
    ShaderDevice& device = *GetShaderDevice();
    // kPassFogGlobal is looked up here and not when the state is built, so a change of the global
    // mode reaches existing passes the next time they are applied.
    const int fogMode = s.fogMode == kPassFogGlobal ? GetGlobalFogMode() : s.fogMode;
    if (fogMode != kFogDisabled)
        device.SetFogFromProperties(fogMode, s.fogColor, s.fogStart, s.fogEnd, s.fogDensity, sheet);
    else
        device.DisableFog();
    device.SetFogSplit(s.fogSplit);
    device.SetLightingAndColorMaterial(s.lighting != 0, s.separateSpecular != 0, s.colorMaterialMode);
    if (s.lighting || s.programs[kPassProgramVertex])
        device.SetMaterialFromProperties(s.ambient, s.diffuse, s.specular, s.emission, s.shininess, sheet);
    device.SetColorFromProperty(s.color, sheet);
    device.SetBlendStateFromProperties(s.blendState, s.alphaRef, sheet);
    device.SetDepthState(s.depthState);
    device.SetRasterState(s.rasterState);
    return 0;
}

// The combiner set is the one CanRun made, so a normal pass needs a successful CanRun first. The
// returned bindings belong to the pass and last no longer than it does.
const ChannelAssigns* Pass::ApplyPass(const PropertySheet* sheet)
{
    if (m_Kind == kPassGrab)
        return ApplyGrabPass();
    ApplyRenderState(m_State, sheet);
    GetShaderDevice()->SetTextureCombiners(m_Combiners, sheet);
    return &m_Channels;
}

const ChannelAssigns* Pass::ApplyGrabPass()
{
    GrabCurrentCamera(m_GrabTextureName);
    return nullptr;
}

// Both results stay -1 for a stage number out of range.
void Pass::GetStageTextureInfo(int stage, const PropertySheet* sheet, int& dimension, int& texGen) const
{
    dimension = texGen = -1;
    if (stage >= 0 && stage < (int)m_Stages.size())
        GetTextureDimensionAndTexGen(sheet, m_Stages[stage].textureName, dimension, texGen);
}

TexEnv* Pass::GetStageTexEnv(int stage, const PropertySheet* sheet) const
{
    if (stage < 0 || stage >= (int)m_Stages.size())
        return nullptr;
    return StageTexEnv(m_Stages[stage], sheet);
}

}   // namespace Tinctor
