// From parsed text to the runtime shader. The parsed tree is read only; the
// runtime objects are made in text order, then the fallback and dependencies
// are resolved, which also removes what cannot run on this device. Every
// problem goes into the caller's error set (each once, the set sees to that).
#include "External/tinctor/Library/BuildShader.h"

#include "External/tinctor/Library/FastPropertyName.h"
#include "External/tinctor/Library/GpuProgram.h"
#include "External/tinctor/Library/GraphicsCaps.h"
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/ParseContext.h"
#include "External/tinctor/Library/ParseShader.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/Program.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderErrors.h"
#include "External/tinctor/Library/SubShader.h"
#include "External/tinctor/Library/TexEnv.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace Tinctor
{

namespace
{

// Keeps the list free of duplicates by a linear search, and drops -1, the index that stands for no
// name, so callers can pass an index without testing it first. Adding 7, -1 and 9 to a list
// holding 7 gives 7, 9.
void AddUnique(std::vector<int>& properties, int index)
{
    if (index != -1 && std::find(properties.begin(), properties.end(), index) == properties.end())
        properties.push_back(index);
}

// An empty name maps to -1 without touching the name table; a new name is registered by the
// lookup, so this belongs on the main thread.
int NameIndex(const std::string& name) { return name.empty() ? -1 : FastPropertyName(name.c_str()).index; }

TexEnv* MakeTexEnv(const ParserTexEnv& parsed)
{
    TexEnv* env = new TexEnv();
    env->SetDefaultTexture(NameIndex(parsed.defaultTexture));
    // The matrix name is set only when the text gave one; otherwise the environment keeps what its
    // constructor chose.
    if (!parsed.matrixName.empty())
        env->SetMatrixName(NameIndex(parsed.matrixName));
    env->SetTexGen(parsed.texGen);
    env->SetDimensions(parsed.dimension, parsed.dimension);
    return env;
}

PropertySheet* MakeDefaultProperties(const ParserShader& parsed)
{
    PropertySheet* sheet = new PropertySheet();
    for (const ParserProperty& property : parsed.properties)
    {
        FastPropertyName name(property.name.c_str());
        const Vector4f vector(property.values[0], property.values[1], property.values[2], property.values[3]);
        switch (property.kind)
        {
            case kParserPropertyColor:
                sheet->AddColorProperty(name);
                sheet->SetVector(name, vector);
                break;
            case kParserPropertyVector: sheet->SetVector(name, vector); break;
            // Floats and ranges share one path: only the first of the four values reaches the
            // sheet.
            case kParserPropertyFloat:
            case kParserPropertyRange: sheet->SetFloat(name, property.values[0]); break;
            case kParserPropertyTexture: sheet->AddTexEnv(name, MakeTexEnv(property.texEnv)); break;
            default: break;
        }
    }
    return sheet;
}

void CopyChannels(const ChannelBindings& parsed, ChannelAssigns& channels)
{
    uint8_t sources[kShaderChannelCount];
    for (int target = 0; target < kShaderChannelCount; ++target)
    {
        const int source = parsed.sources[target];
        // Range check before narrowing to a byte: 3 stays 3, while -1 and 300 both become
        // kChannelUnbound (255). A bare cast would turn 300 into 44, which looks like a real
        // channel.
        sources[target] = source >= 0 && source < kChannelUnbound ? (uint8_t)source : kChannelUnbound;
    }
    // The masks are passed on as parsed, not derived from the sources just filtered; SetFrom
    // recomputes the direct wiring from what it is given.
    channels.SetFrom(sources, parsed.targetMask, parsed.sourceMask);
}

// Copies a stage colour and records in properties each property name it depends on. A name for the
// whole vector wins: the function returns at once and the four components are not looked at.
VectorVal CopyStageColor(const VectorVal& parsed, std::vector<int>& properties)
{
    VectorVal v;
    if (parsed.nameIndex != -1)
    {
        v.nameIndex = parsed.nameIndex;
        AddUnique(properties, v.nameIndex);
        return v;
    }
    for (int i = 0; i < 4; ++i)
    {
        if (parsed.components[i].IsLiteral())
            v.components[i].value = parsed.components[i].value;
        else
            v.components[i].nameIndex = parsed.components[i].nameIndex;
        // Runs for literal components too, relying on their untouched nameIndex being -1, which
        // AddUnique ignores.
        AddUnique(properties, v.components[i].nameIndex);
    }
    return v;
}

// Appends the passes a UsePass names; false when it adds none.
bool AppendUsePass(const ParserUsePass& use, SubShader& subShader, std::vector<int32_t>& usedShaders, ShaderErrors& errors)
{
    // Splits at the last slash because shader names may contain slashes themselves: "A/B/SHADOW"
    // gives shader "A/B" and pass "SHADOW". A missing slash, or a single one at the very start,
    // leaves no shader name and is an error.
    const size_t slash = use.name.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        AddShaderError(errors, "UsePass: unable to separate shader/passname part in '" + use.name + "'", -1, false);
        return false;
    }
    // The shader name is held whole, whatever its length.
    const std::string shaderName = use.name.substr(0, slash);
    const std::string passName = use.name.substr(slash + 1);
    int32_t instanceID = 0;
    IntShader* shader = FindIntShaderByName(shaderName, &instanceID);
    if (!shader)
        return false;
    // An ID still at its initial 0 is not recorded. The ID is stored before the passes are
    // searched, so it stays in the list even when this UsePass then adds nothing.
    if (instanceID != 0)
        usedShaders.push_back(instanceID);
    if (shader->GetSubShaders().empty())
        return false;
    // Only the first subshader of the named shader is searched; a pass of that name in a later one
    // is not found.
    const int added = shader->GetSubShaders()[0]->CollectPassesByName(passName, subShader);
    subShader.AddValidPasses(added);
    return added > 0;
}

}   // namespace

IntShader* ParseShaderText(const char* text, size_t length, ParserShader*& parsed, ShaderErrors& errors, int rendererKind)
{
    // Must come before parsing: the HasShaderErrors test below would otherwise also react to
    // messages left from an earlier text.
    PurgeShaderErrors(errors);
    parsed = ParseShader(text, length, rendererKind, errors);
    // The tree may exist although the result is null, so the caller has to delete parsed in that
    // case too.
    if (!parsed || HasShaderErrors(errors))
        return nullptr;
    IntShader* shader = BuildIntShader(*parsed, errors);
    // Success depends only on a subshader being left after the fallback was resolved; errors added
    // during the build do not reject the shader by themselves.
    if (!shader->GetSubShaders().empty())
        return shader;
    // With the fallback turned off, an empty shader still yields null, but without this message.
    if (!parsed->fallbackOff)
        AddShaderError(errors, "No subshaders can run on this graphics card", -1, true);
    delete shader;
    return nullptr;
}

IntShader* BuildIntShader(const ParserShader& parsed, ShaderErrors& errors)
{
    IntShader* shader = new IntShader();
    // A shader naming itself as fallback is reported and built with no fallback name set. The
    // empty test comes first so that a nameless shader without a fallback is not mistaken for one.
    if (parsed.fallbackName.empty() || parsed.fallbackName != parsed.name)
        shader->SetFallbackName(parsed.fallbackName);
    else
        AddShaderError(errors, Format("can't fallback to the same shader name '%s'", parsed.name.c_str()), 0, true);
    shader->GetDependencies() = parsed.dependencies;
    shader->SetDefaultProperties(MakeDefaultProperties(parsed));

    shader->GetSubShaders().reserve(parsed.subShaders.size());
    for (const ParserSubShader* subShader : parsed.subShaders)
        if (SubShader* built = BuildSubShader(*subShader, shader->GetReferencedShaderIDs(), errors))
            shader->GetSubShaders().push_back(built);

    // Comes after the loop because it needs the complete subshader list, and it can leave that
    // list empty, which ParseShaderText checks.
    shader->ResolveFallback();
    shader->ResolveDependencies();
    return shader;
}

SubShader* BuildSubShader(const ParserSubShader& parsed, std::vector<int32_t>& usedShaders, ShaderErrors& errors)
{
    SubShader* subShader = new SubShader();
    for (const ParserBasePass* base : parsed.passes)
    {
        switch (base->kind)
        {
            // All normal passes of a subshader gather their property indices in its one shared
            // list.
            case kParserPassNormal:
                subShader->AppendPass(BuildPass(static_cast<const ParserPass&>(*base), errors, subShader->GetPropertyList()));
                break;
            case kParserPassGrab: subShader->AppendPass(BuildGrabPass(static_cast<const ParserGrabPass&>(*base))); break;
            case kParserPassUse:
                // One failing UsePass discards the whole subshader, including passes already
                // appended; BuildIntShader skips the null and goes on with the next.
                if (!AppendUsePass(static_cast<const ParserUsePass&>(*base), *subShader, usedShaders, errors))
                {
                    delete subShader;
                    return nullptr;
                }
                break;
            default: break;
        }
    }
    subShader->GetTags() = parsed.tags;
    subShader->SetLOD(parsed.lod);
    return subShader;
}

Pass* BuildPass(const ParserPass& parsed, ShaderErrors& errors, std::vector<int>& properties)
{
    Pass* pass = new Pass(kPassNormal);
    BuildPassState(pass->GetState(), parsed.state, properties);
    CopyChannels(parsed.state.channels, pass->GetChannels());
    pass->GetTags() = parsed.state.tags;
    pass->SetName(parsed.state.name);

    for (int slot = 0; slot < kPassProgramSlots; ++slot)
    {
        if (!parsed.programs[slot])
            continue;
        Program* list = BuildProgramList(*parsed.programs[slot], errors);
        pass->AddFlags(pass->GetState().SetProgram(slot, list));
        // Gives back the reference BuildProgramList handed out, once the state has been given the
        // list; releasing earlier could destroy the list before SetProgram sees it.
        list->Release();
    }

    std::vector<TextureStage>& stages = pass->GetStages();
    stages.resize(parsed.stages.size());
    for (size_t i = 0; i < parsed.stages.size(); ++i)
    {
        const ParserTextureStage& from = parsed.stages[i];
        TextureStage& to = stages[i];
        to.textureName = from.textureProperty;
        to.matrixName = from.matrixProperty;
        AddUnique(properties, to.matrixName);
        to.colorCombiner = from.colorCombiner;
        to.alphaCombiner = from.alphaCombiner;
        // Copied only when present, so names from an unused colour do not enter the property list.
        if (from.hasConstantColor)
        {
            to.constantColor = CopyStageColor(from.constantColor, properties);
            to.hasConstantColor = true;
        }
    }
    // Needs the tags copied above, so it stays after that assignment.
    pass->ParseTags();
    return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->SetName(parsed.name);
    pass->GetTags() = parsed.tags;
    // Without a name the pass keeps its default; GrabCurrentCamera takes -1 to mean
    // "_GrabTexture".
    if (!parsed.textureName.empty())
        pass->SetGrabTextureName(NameIndex(parsed.textureName));
    pass->ParseTags();
    return pass;
}

Program* BuildProgramList(const ParserProgramList& parsed, ShaderErrors& errors)
{
    Program* list = new Program((int)parsed.size());
    for (const ParserProgram* program : parsed)
        if (program)
            list->AddSubProgram(BuildProgram(*program, errors), program->keywordMask);
    return list;
}

SubProgram* BuildProgram(const ParserProgram& parsed, ShaderErrors& errors)
{
    // Tested before anything is allocated, so the early return has nothing to free.
    if (!CheckGpuProgramUsable(parsed.text.c_str()))
        return nullptr;
    SubProgram* program = new SubProgram(parsed, errors);
    ChannelAssigns& channels = program->GetChannels();
    // The parsed bindings are a second choice, used only when constructing the SubProgram bound no
    // target.
    if (channels.GetTargetMask() == 0)
        CopyChannels(parsed.channels, channels);
    // If both sources bind nothing, channel 0 (VERTEX) feeds the vertex target, so the target mask
    // is not left empty.
    if (channels.GetTargetMask() == 0)
        channels.Bind(0, kShaderChannelVertex);

    GpuProgramParameters& params = program->GetParams();
    for (const ParserVectorParam& p : parsed.vectorParams)
        params.AddVectorParam(p.index, p.components, p.name.c_str());
    for (const ParserMatrixParam& p : parsed.matrixParams)
        params.AddMatrixParam(p.index, p.name.c_str(), p.rows, 4);
    params.MakeReady();
    // Parameters of the first constant buffer join the same set as the loose ones, and MakeReady
    // runs again because entries were added after its first call. Further buffers are not read.
    if (!parsed.constantBuffers.empty())
    {
        for (const ParserVectorParam& p : parsed.constantBuffers[0].vectorParams)
            params.AddVectorParam(p.index, p.components, p.name.c_str());
        for (const ParserMatrixParam& p : parsed.constantBuffers[0].matrixParams)
            params.AddMatrixParam(p.index, p.name.c_str(), p.rows, 4);
        params.MakeReady();
    }
    for (const ParserTextureParam& p : parsed.textureParams)
        params.AddTextureParam(p.unit, p.name.c_str(), p.dimension);
    // The device has no program object to mark when the texture units run
    // out (maxTexImageUnits): variants without one are refused by the list.
    return program;
}

}   // namespace Tinctor
