// Internal calls of VeltaEngine.Skybox. self is a skybox (class 45); a missing one raises
// System.NullReferenceException. Anything but a live material is none.
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Material Skybox.material { get } -> Skybox::GetMaterial
MonoObject* Skybox_get_material(MonoObject* self)
{
    Skybox* skybox = ScriptingSelf<Skybox>(self);
    return skybox != nullptr ? ScriptingObjectResult(skybox->GetMaterial()) : nullptr;
}

// Skybox.material { set } -> Skybox::SetMaterial
void Skybox_set_material(MonoObject* self, MonoObject* material)
{
    if (Skybox* skybox = ScriptingSelf<Skybox>(self))
        skybox->SetMaterial(ScriptingArgument<Velta::Material>(material));
}
}   // namespace

void RegisterSkyboxBindings(InternalCallList& calls)
{
    calls.Add<&Skybox_get_material>("VeltaEngine.Skybox::get_material");
    calls.Add<&Skybox_set_material>("VeltaEngine.Skybox::set_material");
}
