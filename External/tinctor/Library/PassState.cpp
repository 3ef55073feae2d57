// A pass's render state: built from the parsed state once, when the shader is
// built, into the device's deduplicated state objects plus the values that may
// name properties. Equal descriptions give the same device object, so applying
// a pass is mostly pointer comparisons in the device's cache.
#include "External/tinctor/Library/PassState.h"

#include <algorithm>

#include "External/tinctor/Library/EngineInterface.h"
#include "External/tinctor/Library/GfxDeviceTypes.h"
#include "External/tinctor/Library/GraphicsCaps.h"
#include "External/tinctor/Library/ParseContext.h"
#include "External/tinctor/Library/ParserObjects.h"
#include "External/tinctor/Library/Program.h"

namespace Tinctor
{

namespace
{

// Turns the parsed render state into what a pass keeps, and judges whether the device can blend
// that way. BuildPassState copies the values that may name properties, collects their indices, and
// has the device make the blend, depth and raster objects. SetProgram attaches programs
// afterwards, and CanRunBlend reads both the blend object and the mark SetProgram leaves on
// failure. The global fog mode held here is one value shared by all passes.
struct FogState
{
    int globalMode = kFogDisabled;
};
FogState g_Fog;

// A linear search keeps the list free of duplicates and in order of first use, also across several
// calls with the same list.
void AddProperty(std::vector<int>& properties, int index)
{
    if (index != -1 && std::find(properties.begin(), properties.end(), index) == properties.end())
        properties.push_back(index);
}

// Copies either the literal or the property index; the other field keeps its default, so the copy
// never carries both.
FloatVal CopyFloat(const FloatVal& parsed)
{
    FloatVal v;
    if (parsed.IsLiteral())
        v.value = parsed.value;
    else
        v.nameIndex = parsed.nameIndex;
    return v;
}

// A vector named as a whole needs no components, so they keep their defaults. Otherwise each
// component is copied alone and may name a property of its own.
VectorVal CopyVector(const VectorVal& parsed)
{
    VectorVal v;
    if (parsed.nameIndex != -1)
    {
        v.nameIndex = parsed.nameIndex;
        return v;
    }
    for (int i = 0; i < 4; ++i)
        v.components[i] = CopyFloat(parsed.components[i]);
    return v;
}

// Components naming 7, 7, nothing and 9 add 7 and 9 to an empty list.
void AddVectorProperties(std::vector<int>& properties, const VectorVal& v)
{
    if (v.nameIndex != -1)
    {
        AddProperty(properties, v.nameIndex);
        return;
    }
    for (const FloatVal& c : v.components)
        AddProperty(properties, c.nameIndex);
}

bool IsSourceOnlyFactor(int mode) { return mode == kBlendSrcColor || mode == kBlendOneMinusSrcColor; }
bool IsDestinationOnlyFactor(int mode) { return mode == kBlendOneMinusDstColor || mode == kBlendDstColor; }

}   // namespace

int GetGlobalFogMode() { return g_Fog.globalMode; }
void SetGlobalFogMode(int mode) { g_Fog.globalMode = mode; }

// Gives back the one reference SetProgram took for each filled slot.
PassState::~PassState()
{
    for (Program*& program : programs)
    {
        if (program)
            program->Release();
        program = nullptr;
    }
}

void BuildPassState(PassState& s, const ParserState& p, std::vector<int>& properties)
{
    s.shininess = CopyFloat(p.shininess);
    s.lighting = p.lighting;
    s.alphaToMask = p.alphaToMask;
    s.color = CopyVector(p.color);
    s.diffuse = CopyVector(p.diffuse);
    s.ambient = CopyVector(p.ambient);
    s.specular = CopyVector(p.specular);
    s.emission = CopyVector(p.emission);
    s.separateSpecular = p.separateSpecular;
    s.fogStart = CopyFloat(p.fogStart);
    s.fogEnd = CopyFloat(p.fogEnd);
    s.fogDensity = CopyFloat(p.fogDensity);
    s.fogColor = CopyVector(p.fogColor);
    s.fogMode = p.fogMode;
    s.fogSplit = p.fogSplit;
    s.colorMaterialMode = p.colorMaterialMode;
    s.alphaRef = CopyFloat(p.alphaTestReference);

    AddProperty(properties, s.shininess.nameIndex);
    for (const VectorVal* v : {&s.color, &s.diffuse, &s.ambient, &s.specular, &s.emission})
        AddVectorProperties(properties, *v);
    AddProperty(properties, s.fogStart.nameIndex);
    AddProperty(properties, s.fogEnd.nameIndex);
    AddProperty(properties, s.fogDensity.nameIndex);
    AddVectorProperties(properties, s.fogColor);
    AddProperty(properties, s.alphaRef.nameIndex);

    ShaderDevice* found = GetShaderDevice();
    // Values and property indices are complete by now, so without a device only the three state
    // objects stay null.
    if (!found)
        return;
    ShaderDevice& device = *found;
    GfxBlendState blend;
    blend.srcBlend = p.blendSource;
    blend.dstBlend = p.blendDestination;
    blend.srcBlendAlpha = p.blendAlphaSource;
    blend.dstBlendAlpha = p.blendAlphaDestination;
    blend.blendOp = p.blendOperation;
    blend.blendOpAlpha = p.blendAlphaOperation;
    blend.renderTargetWriteMask = p.colorMask;
    blend.alphaTest = p.alphaTestCompare;
    blend.alphaToMask = p.alphaToMask;
    s.blendState = device.CreateBlendState(blend);

    GfxDepthState depth;
    depth.depthWrite = p.depthWrite;
    depth.depthFunc = p.depthCompare;
    s.depthState = device.CreateDepthState(depth);

    GfxRasterState raster;
    raster.cullMode = p.cullMode;
    raster.depthBias = TruncateToInt(p.offsetUnits);
    raster.slopeScaledDepthBias = p.offsetFactor;
    s.rasterState = device.CreateRasterState(raster);
}

int PassState::SetProgram(int slot, Program* program)
{
    if (slot < 0 || slot >= kPassProgramSlots || !program || !program->IsUsable())
    {
        // Nothing in this code clears the mark, so storing a usable program later does not make
        // the pass drawable again.
        unsupportedProgram = 1;
        return 0;
    }
    // Retained before the old one is released: if the slot already holds this same program,
    // releasing first could drop its last reference.
    program->Retain();
    if (programs[slot])
        programs[slot]->Release();
    programs[slot] = program;
    return program->UpdateFlags();
}

bool PassState::CanRunBlend() const
{
    if (unsupportedProgram)
        return false;
    // No blend object means no blending was asked of a device, so there is nothing to refuse.
    if (!blendState)
        return true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GfxBlendState& d = blendState->sourceState;
    // A source-colour factor on the source side, or a destination-colour factor on the destination
    // side, needs a special ability. With the sides swapped, as in a destination-colour factor on
    // the source, this test passes on every device.
    if ((IsSourceOnlyFactor(d.srcBlend) || IsDestinationOnlyFactor(d.dstBlend)) && !caps.hasBlendFactorsAnyPosition)
        return false;
    // Separate alpha blending counts as used only if a factor or the operation differs from the
    // colour's; equal settings run without the ability.
    const bool sameAlpha = d.srcBlend == d.srcBlendAlpha && d.dstBlend == d.dstBlendAlpha && d.blendOp == d.blendOpAlpha;
    if (!caps.hasSeparateAlphaBlend && !sameAlpha)
        return false;
    if (caps.hasBlendOps)
        return true;
    // Without blend operations only operation 0 is accepted, for both colour and alpha.
    return d.blendOp == 0 && d.blendOpAlpha == 0;
}

}   // namespace Tinctor
