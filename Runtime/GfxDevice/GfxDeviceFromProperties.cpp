// The common part's state setters that take a pass's values as written in the
// shader: each value is resolved once here, then handed to the OpenGL ES
// device, the only device there is (GfxDevice is never used on its own).
#include "External/tinctor/Library/ShaderValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace
{
GfxDeviceGLES& AsGLES(GfxDevice& device) { return static_cast<GfxDeviceGLES&>(device); }
}   // namespace

void GfxDevice::SetFogFromProperties(int fogMode, const Tinctor::VectorVal& color, const Tinctor::FloatVal& start,
                                     const Tinctor::FloatVal& end, const Tinctor::FloatVal& density, const Tinctor::PropertySheet* props)
{
    GfxFogParams fog;
    fog.mode = fogMode;
    fog.color = color.Evaluate(props);
    fog.start = start.Evaluate(props);
    fog.end = end.Evaluate(props);
    fog.density = density.Evaluate(props);
    AsGLES(*this).SetFog(fog);
}

void GfxDevice::SetBlendStateFromProperties(const DeviceBlendState* state, const Tinctor::FloatVal& alphaRef,
                                            const Tinctor::PropertySheet* props)
{
    AsGLES(*this).SetBlendState(state, alphaRef.Evaluate(props));
}

void GfxDevice::SetColorFromProperty(const Tinctor::VectorVal& color, const Tinctor::PropertySheet* props)
{
    const Vector4f value = color.Evaluate(props);
    AsGLES(*this).SetColor(value.GetPtr());
}

void GfxDevice::SetMaterialFromProperties(const Tinctor::VectorVal& ambient, const Tinctor::VectorVal& diffuse,
                                          const Tinctor::VectorVal& specular, const Tinctor::VectorVal& emission,
                                          const Tinctor::FloatVal& shininess, const Tinctor::PropertySheet* props)
{
    const Vector4f a = ambient.Evaluate(props);
    const Vector4f d = diffuse.Evaluate(props);
    const Vector4f s = specular.Evaluate(props);
    const Vector4f e = emission.Evaluate(props);
    AsGLES(*this).SetMaterial(a.GetPtr(), d.GetPtr(), s.GetPtr(), e.GetPtr(), shininess.Evaluate(props));
}
