// Internal calls of VeltaEngine.GUIText. self is a GUI text (class 132); a missing one raises
// System.NullReferenceException.
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Material GUIText.material { get }: the text's own copy of its material (or of the built-in
// "Font.mat"), made on the first read and stored on the text, so later reads return it.
MonoObject* GUIText_get_material(MonoObject* self)
{
    GUIText* text = ScriptingSelf<GUIText>(self);
    if (text == nullptr)
        return nullptr;
    Font* font = nullptr;
    Velta::Material* material = nullptr;
    if (!text->GetFontAndMaterial(font, material) || material == nullptr)
        material = GetBuiltinResourceStore().GetResource<Velta::Material>("Font.mat");
    Velta::Material* copy = Velta::Material::GetInstantiatedMaterial(material, text, false);
    if (copy != material)
        text->SetMaterial(copy);
    return ScriptingObjectResult(copy);
}
}   // namespace

void RegisterGUITextBindings(InternalCallList& calls) { calls.Add<&GUIText_get_material>("VeltaEngine.GUIText::get_material"); }
