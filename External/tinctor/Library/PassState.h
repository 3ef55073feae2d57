#pragma once
// The fixed-function render state of a pass.
#include <cstdint>
#include <vector>

#include "External/tinctor/Library/ShaderValues.h"

struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;

namespace Tinctor
{

class Program;
struct ParserState;

enum
{
    kPassProgramSlots = 3,
    kPassProgramVertex = 1,
    kPassProgramFragment = 2,
    // A pass silent about fog follows the render settings' mode.
    kPassFogGlobal = -1
};

// The fixed-function state a normal pass asked for. What never changes is
// the device's shared state objects, made once when the shader is built; what
// may name a material property is kept as a value and resolved every time the
// pass is applied. Grab passes keep the defaults.
struct PassState
{
    const DeviceBlendState* blendState = nullptr;
    const DeviceDepthState* depthState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    FloatVal alphaRef;
    FloatVal shininess;
    uint8_t lighting = 0;
    uint8_t alphaToMask = 0;
    VectorVal color = OpaqueBlack();
    VectorVal diffuse = OpaqueBlack();
    VectorVal ambient = OpaqueBlack();
    VectorVal specular = OpaqueBlack();
    VectorVal emission = OpaqueBlack();
    uint8_t separateSpecular = 0;
    FloatVal fogStart = Literal(0.0f);
    FloatVal fogEnd = Literal(1.0f);
    FloatVal fogDensity = Literal(1.0f);
    VectorVal fogColor;
    int fogMode = 0;
    // kFogSplitNear or kFogSplitFar: the pass draws that part of a fogged surface only.
    int fogSplit = 0;
    int colorMaterialMode = 0;
    // Slot 0 is unused by the language; each set slot holds one reference.
    Program* programs[kPassProgramSlots] = {nullptr, nullptr, nullptr};
    uint8_t unsupportedProgram = 0;

    PassState() = default;
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    // Stores a usable list (one more reference) and returns its flags; an
    // unusable one is not stored, marks the state and gives 0.
    int SetProgram(int slot, Program* program);
    // Whether the device can draw this blending (and the state holds no
    // unusable program).
    bool CanRunBlend() const;

    static FloatVal Literal(float value)
    {
        FloatVal v;
        v.value = value;
        return v;
    }
    static VectorVal OpaqueBlack()
    {
        VectorVal v;
        v.components[3].value = 1.0f;
        return v;
    }
};

// Fills a new pass's state from the parsed one, adding every property index it
// refers to to properties (each once, -1 never).
void BuildPassState(PassState& state, const ParserState& parsed, std::vector<int>& properties);

// The global fog mode a pass without its own follows: the render settings'
// mode while fog is on, 0 while it is off. Main thread only.
int GetGlobalFogMode();
void SetGlobalFogMode(int mode);

}   // namespace Tinctor
