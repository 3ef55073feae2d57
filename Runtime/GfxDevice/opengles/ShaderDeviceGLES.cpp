// The OpenGL ES device as the shader library drives it: the library's device interface
// (External/tinctor/Library/EngineInterface.h), each call forwarded to GfxDeviceGLES. One adapter
// lives while a device is installed.
#include "Runtime/GfxDevice/opengles/ShaderDeviceGLES.h"

#include "External/tinctor/Library/EngineInterface.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace
{

// Lets the shader library set state on, and create objects in, a GfxDeviceGLES it knows only
// through an abstract interface. Each override passes its arguments on unchanged and returns what
// the device returns; the adapter caches nothing and holds only a reference to the device.
// InstallShaderDevice owns the single adapter and hands it to the library, and replaces it when
// the device changes. The device must therefore stay alive until another device, or null, has been
// installed.
class ShaderDeviceGLES final : public Tinctor::ShaderDevice
{
public:
    // The base class is built before m_Device is set, so the built-in parameter values are taken
    // from the constructor's argument and not from the member.
    explicit ShaderDeviceGLES(GfxDeviceGLES& device) : ShaderDevice(device.GetBuiltinParamValues()), m_Device(device) {}

    // The state objects stay the device's: the library gets the pointer and later gives the same
    // one back through SetBlendStateFromProperties, SetDepthState or SetRasterState.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override { return m_Device.CreateBlendState(state); }
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override { return m_Device.CreateDepthState(state); }
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override { return m_Device.CreateRasterState(state); }

    void SetFogFromProperties(int fogMode, const Tinctor::VectorVal& color, const Tinctor::FloatVal& start, const Tinctor::FloatVal& end,
                              const Tinctor::FloatVal& density, const Tinctor::PropertySheet* props) override
    {
        m_Device.SetFogFromProperties(fogMode, color, start, end, density, props);
    }
    void DisableFog() override { m_Device.DisableFog(); }
    void SetFogSplit(int part) override { m_Device.SetFogSplit(part); }
    void SetLightingAndColorMaterial(bool lighting, bool separateSpecular, int colorMaterial) override
    {
        m_Device.SetLightingAndColorMaterial(lighting, separateSpecular, colorMaterial);
    }
    void SetMaterialFromProperties(const Tinctor::VectorVal& ambient, const Tinctor::VectorVal& diffuse, const Tinctor::VectorVal& specular,
                                   const Tinctor::VectorVal& emission, const Tinctor::FloatVal& shininess,
                                   const Tinctor::PropertySheet* props) override
    {
        m_Device.SetMaterialFromProperties(ambient, diffuse, specular, emission, shininess, props);
    }
    void SetColorFromProperty(const Tinctor::VectorVal& color, const Tinctor::PropertySheet* props) override
    {
        m_Device.SetColorFromProperty(color, props);
    }
    void SetBlendStateFromProperties(const DeviceBlendState* state, const Tinctor::FloatVal& alphaRef,
                                     const Tinctor::PropertySheet* props) override
    {
        m_Device.SetBlendStateFromProperties(state, alphaRef, props);
    }
    void SetDepthState(const DeviceDepthState* state) override { m_Device.SetDepthState(state); }
    void SetRasterState(const DeviceRasterState* state) override { m_Device.SetRasterState(state); }

    TextureCombinersGLES* CreateTextureCombiners(int count, const Tinctor::TextureStage* stages, const Tinctor::PropertySheet* props,
                                                 bool hasVertexColorOrLighting, bool usesAddSpecular) override
    {
        return m_Device.CreateTextureCombiners(count, stages, props, hasVertexColorOrLighting, usesAddSpecular);
    }
    // The pointer is passed by reference all the way, so a change the device makes to it reaches
    // the library's own variable.
    void DeleteTextureCombiners(TextureCombinersGLES*& combiners) override { m_Device.DeleteTextureCombiners(combiners); }
    void SetTextureCombiners(TextureCombinersGLES* combiners, const Tinctor::PropertySheet* props) override
    {
        m_Device.SetTextureCombiners(combiners, props);
    }
    void SetTexture(int unit, int texture, int dimension) override { m_Device.SetTexture(unit, texture, dimension); }
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float* matrix) override
    {
        m_Device.SetTextureTransform(unit, dimension, texGen, identity, matrix);
    }
    void SetTextureBias(int unit, float bias) override { m_Device.SetTextureBias(unit, bias); }

    GpuProgram* CreateGpuProgram(const char* source, Tinctor::ShaderErrors& errors) override
    {
        return m_Device.CreateGpuProgram(source, errors);
    }
    bool CanUseGpuPrograms() const override { return m_Device.CanUseGpuPrograms(); }
    void DestroySubProgram(Tinctor::SubProgram* program) override { m_Device.DestroySubProgram(program); }
    int GetRenderer() const override { return m_Device.GetRenderer(); }

    // Serves InstallShaderDevice, which compares addresses to see whether the adapter already
    // stands over the device it is given.
    GfxDeviceGLES& GetDevice() const { return m_Device; }

private:
    // A reference cannot be pointed at another object, which is why a change of device needs a new
    // adapter.
    GfxDeviceGLES& m_Device;
};

// Never freed at exit: shaders released by static destructors may still reach it.
ShaderDeviceGLES* g_Adapter = nullptr;

}   // namespace

// Installing the same device again changes nothing, so the library keeps the adapter it has. With
// null the old adapter goes and the library is left without a device; a null call with no adapter
// yet is harmless, as deleting null does nothing.
void InstallShaderDevice(GfxDeviceGLES* device)
{
    if (g_Adapter && device == &g_Adapter->GetDevice())
        return;
    // The library has to let go of the old adapter before it is deleted, or it would hold a
    // dangling pointer while the new one is built.
    Tinctor::SetShaderDevice(nullptr);
    delete g_Adapter;
    g_Adapter = device ? new ShaderDeviceGLES(*device) : nullptr;
    Tinctor::SetShaderDevice(g_Adapter);
}
