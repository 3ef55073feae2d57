#pragma once
// What the shader library asks of the engine it runs in: the graphics device's state objects and
// the state a pass sets (ShaderDevice), what it reads of the textures it binds, and the grab pass.
// The library declares them and the runtime implements them, so the library includes nothing of
// the runtime above its foundation: the device adapter in
// Runtime/GfxDevice/opengles/ShaderDeviceGLES.cpp, the textures and the grab pass in
// Runtime/Shaders/ShaderEngineServices.cpp and Runtime/Shaders/GrabPass.cpp. The vocabulary both
// sides share (property names, keywords, the device's state descriptions, the built-in
// parameters, the capabilities) is declared in this folder too and implemented by the runtime.
#include <cstdint>

#include "External/tinctor/Library/BuiltinShaderParams.h"
#include "External/tinctor/Library/GfxDeviceTypes.h"
#include "External/tinctor/Library/TextureID.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/LinkedList.h"

class GpuProgram;
class Texture;
struct TextureCombinersGLES;

namespace Tinctor
{

class PropertySheet;
class ShaderErrors;
class SubProgram;
class TexEnv;
struct FloatVal;
struct TextureStage;
struct VectorVal;

// The graphics device as the library drives it: one virtual call per state the library makes or
// sets. The built-in parameter values are read on every property lookup, so they are reached
// without one: the device's block, given when the adapter is made.
class ShaderDevice
{
public:
    virtual ~ShaderDevice() {}

    // One object per distinct description, alive as long as the device.
    virtual const DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual const DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual const DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;

    // A pass's state values resolved against the sheet and set on the device.
    virtual void SetFogFromProperties(int fogMode, const VectorVal& color, const FloatVal& start, const FloatVal& end,
                                      const FloatVal& density, const PropertySheet* props) = 0;
    virtual void DisableFog() = 0;
    // After the pass's fog: which part of a fogged surface the pass draws (GfxDeviceTypes.h's
    // FogSplitPart), kFogSplitNone for all of it.
    virtual void SetFogSplit(int part) = 0;
    virtual void SetLightingAndColorMaterial(bool lighting, bool separateSpecular, int colorMaterial) = 0;
    virtual void SetMaterialFromProperties(const VectorVal& ambient, const VectorVal& diffuse, const VectorVal& specular,
                                           const VectorVal& emission, const FloatVal& shininess, const PropertySheet* props) = 0;
    virtual void SetColorFromProperty(const VectorVal& color, const PropertySheet* props) = 0;
    virtual void SetBlendStateFromProperties(const DeviceBlendState* state, const FloatVal& alphaRef, const PropertySheet* props) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;

    // A pass's texture stages: null when they cannot run here.
    virtual TextureCombinersGLES* CreateTextureCombiners(int count, const TextureStage* stages, const PropertySheet* props,
                                                         bool hasVertexColorOrLighting, bool usesAddSpecular) = 0;
    virtual void DeleteTextureCombiners(TextureCombinersGLES*& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombinersGLES* combiners, const PropertySheet* props) = 0;
    // One texture unit (units outside 0-7 change nothing); matrix may be null when identity.
    virtual void SetTexture(int unit, int texture, int dimension) = 0;
    virtual void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float* matrix) = 0;
    virtual void SetTextureBias(int unit, float bias) = 0;

    // Program texts: the device program made from one (null when none), and a variant destroyed
    // with its device program.
    virtual GpuProgram* CreateGpuProgram(const char* source, ShaderErrors& errors) = 0;
    virtual bool CanUseGpuPrograms() const = 0;
    virtual void DestroySubProgram(SubProgram* program) = 0;
    virtual int GetRenderer() const = 0;

    BuiltinShaderParamValues& GetBuiltinParamValues() const { return *m_BuiltinParamValues; }

protected:
    explicit ShaderDevice(BuiltinShaderParamValues& values) : m_BuiltinParamValues(&values) {}

private:
    BuiltinShaderParamValues* m_BuiltinParamValues;
};

// The device installed with the engine's graphics device; null while there is none.
ShaderDevice* GetShaderDevice();
void SetShaderDevice(ShaderDevice* device);

// What the library reads of a texture it binds: its device name and sampled dimension, its UV
// scale and mip bias, and its texel size (1/width, 1/height, width, height of the device image).
struct TextureDescription
{
    TextureID id = 0;
    int dimension = kTexDimNone;
    float uvScaleX = 1.0f;
    float uvScaleY = 1.0f;
    float mipBias = 0.0f;
    Vector4f texelSize;
};
TextureDescription DescribeTexture(const Texture& texture);
// The texture keeps the environment among its users, which it updates when it changes.
void AddTextureUser(Texture& texture, ListNode<TexEnv>& node);
// The device name of the default texture of a dimension (the built-in grey and its kin).
uint32_t GetDefaultTextureID(int dimension);
// Whether render textures can be made here (a grab pass needs one).
bool AreRenderTexturesEnabled();

// A grab pass: copies the current camera's rectangle of the framebuffer into a temporary render
// texture and publishes it as the global texture named grabTextureName (-1: "_GrabTexture"),
// projected through the camera. Nothing happens outside a camera's rendering.
void GrabCurrentCamera(int grabTextureName);

}   // namespace Tinctor
