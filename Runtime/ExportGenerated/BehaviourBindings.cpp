// Internal calls of VeltaEngine.Behaviour. self is a behaviour (class 8); a missing one raises
// System.NullReferenceException.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/GameCode/Behaviour.h"

namespace
{
// bool Behaviour.enabled { get } -> Behaviour::GetEnabled
ScriptingBool Behaviour_get_enabled(MonoObject* self)
{
    Behaviour* behaviour = ScriptingSelf<Behaviour>(self);
    return behaviour != nullptr ? ToScriptingBool(behaviour->GetEnabled()) : 0;
}

// Behaviour.enabled { set } -> Behaviour::SetEnabled, which enters or leaves the update lists at once
void Behaviour_set_enabled(MonoObject* self, ScriptingBool value)
{
    if (Behaviour* behaviour = ScriptingSelf<Behaviour>(self))
        behaviour->SetEnabled(FromScriptingBool(value));
}
}

void RegisterBehaviourBindings(InternalCallList& calls)
{
    calls.Add<&Behaviour_get_enabled>("VeltaEngine.Behaviour::get_enabled");
    calls.Add<&Behaviour_set_enabled>("VeltaEngine.Behaviour::set_enabled");
}
