// Internal calls of VeltaEngine.GUITexture. self is a GUI texture (class 131); a missing one
// raises System.NullReferenceException. Colours and rectangles cross in the engine's layout.
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
GUITexture* Self(MonoObject* self) { return ScriptingSelf<GUITexture>(self); }

// GUITexture.color { get } -> m_Color
void GUITexture_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    if (GUITexture* texture = Self(self))
        WriteScriptingValueResult(value, texture->GetColor());
}

// GUITexture.color { set } -> GUITexture::SetColor
void GUITexture_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    if (GUITexture* texture = Self(self))
        texture->SetColor(ScriptingValueArgument(value));
}

// GUITexture.texture { set } -> GUITexture::SetTexture (anything but a live texture is none)
void GUITexture_set_texture(MonoObject* self, MonoObject* value)
{
    if (GUITexture* texture = Self(self))
        texture->SetTexture(ScriptingArgument<Texture>(value));
}

// GUITexture.pixelInset { set } -> m_PixelInset
void GUITexture_INTERNAL_set_pixelInset(MonoObject* self, const Rectf* value)
{
    if (GUITexture* texture = Self(self))
        texture->SetPixelInset(ScriptingValueArgument(value));
}
}   // namespace

void RegisterGUITextureBindings(InternalCallList& calls)
{
    calls.Add<&GUITexture_INTERNAL_get_color>("VeltaEngine.GUITexture::INTERNAL_get_color");
    calls.Add<&GUITexture_INTERNAL_set_color>("VeltaEngine.GUITexture::INTERNAL_set_color");
    calls.Add<&GUITexture_set_texture>("VeltaEngine.GUITexture::set_texture");
    calls.Add<&GUITexture_INTERNAL_set_pixelInset>("VeltaEngine.GUITexture::INTERNAL_set_pixelInset");
}
