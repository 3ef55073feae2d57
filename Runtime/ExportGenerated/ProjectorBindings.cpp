// Internal calls of VeltaEngine.Projector. self is a projector (class 119); a missing one raises
// System.NullReferenceException. The setters store the value as given, with no other effect.
#include "Runtime/Camera/Projector.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Projector.nearClipPlane { set } -> m_NearClipPlane
void Projector_set_nearClipPlane(MonoObject* self, float value)
{
    if (Projector* projector = ScriptingSelf<Projector>(self))
        projector->SetNearClipPlane(value);
}

// Projector.farClipPlane { set } -> m_FarClipPlane
void Projector_set_farClipPlane(MonoObject* self, float value)
{
    if (Projector* projector = ScriptingSelf<Projector>(self))
        projector->SetFarClipPlane(value);
}

// Projector.orthographicSize { set } -> m_OrthographicSize
void Projector_set_orthographicSize(MonoObject* self, float value)
{
    if (Projector* projector = ScriptingSelf<Projector>(self))
        projector->SetOrthographicSize(value);
}

// Projector.orthographic { set } -> m_Orthographic
void Projector_set_orthographic(MonoObject* self, ScriptingBool value)
{
    if (Projector* projector = ScriptingSelf<Projector>(self))
        projector->SetOrthographic(value != 0);
}

// Projector.ignoreLayers { set } -> m_IgnoreLayers
void Projector_set_ignoreLayers(MonoObject* self, int mask)
{
    if (Projector* projector = ScriptingSelf<Projector>(self))
        projector->SetIgnoreLayers((UInt32)mask);
}

// Material Projector.material { get } -> the resolved m_Material
MonoObject* Projector_get_material(MonoObject* self)
{
    Projector* projector = ScriptingSelf<Projector>(self);
    return projector != nullptr ? ScriptingObjectResult(projector->GetMaterial()) : nullptr;
}

// Projector.material { set } -> m_Material (none for null)
void Projector_set_material(MonoObject* self, MonoObject* material)
{
    if (Projector* projector = ScriptingSelf<Projector>(self))
        projector->SetMaterial(ScriptingArgument<Velta::Material>(material));
}
}   // namespace

void RegisterProjectorBindings(InternalCallList& calls)
{
    calls.Add<&Projector_set_nearClipPlane>("VeltaEngine.Projector::set_nearClipPlane");
    calls.Add<&Projector_set_farClipPlane>("VeltaEngine.Projector::set_farClipPlane");
    calls.Add<&Projector_set_orthographicSize>("VeltaEngine.Projector::set_orthographicSize");
    calls.Add<&Projector_set_orthographic>("VeltaEngine.Projector::set_orthographic");
    calls.Add<&Projector_set_ignoreLayers>("VeltaEngine.Projector::set_ignoreLayers");
    calls.Add<&Projector_get_material>("VeltaEngine.Projector::get_material");
    calls.Add<&Projector_set_material>("VeltaEngine.Projector::set_material");
}
