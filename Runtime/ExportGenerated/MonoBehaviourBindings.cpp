// Internal calls of VeltaEngine.MonoBehaviour. self is a script component (class 114); a
// missing one raises System.NullReferenceException.
#include <cstdlib>
#include <cstring>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
// MonoBehaviour() -> nothing: the engine makes and links the instances, never this constructor
void MonoBehaviour_ctor(MonoObject* self)
{
}

// void MonoBehaviour.Invoke(string methodName, float time) -> MonoBehaviour::InvokeDelayed, no repeat
void MonoBehaviour_Invoke(MonoObject* self, MonoString* methodName, float time)
{
    MonoBehaviour* behaviour = ScriptingSelf<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return;
    behaviour->InvokeDelayed(ScriptingStringArgument(methodName).c_str(), time, 0.0f);
}

// void MonoBehaviour.InvokeRepeating(string methodName, float time, float repeatRate) -> MonoBehaviour::InvokeDelayed
void MonoBehaviour_InvokeRepeating(MonoObject* self, MonoString* methodName, float time, float repeatRate)
{
    MonoBehaviour* behaviour = ScriptingSelf<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return;
    behaviour->InvokeDelayed(ScriptingStringArgument(methodName).c_str(), time, repeatRate);
}

// Coroutine MonoBehaviour.StartCoroutine_Auto(IEnumerator routine) -> MonoBehaviour::StartCoroutineFromEnumerator
MonoObject* MonoBehaviour_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
{
    // The routine is tested before self is reached.
    if (routine == nullptr)
    {
        ScheduleNullException("(null)");
        return nullptr;
    }
    MonoBehaviour* behaviour = ScriptingSelf<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return nullptr;
    return behaviour->StartCoroutineFromEnumerator(routine);
}

// Coroutine MonoBehaviour.StartCoroutine(string methodName, object value) -> MonoBehaviour::StartCoroutineByName
MonoObject* MonoBehaviour_StartCoroutine(MonoObject* self, MonoString* methodName, MonoObject* value)
{
    MonoBehaviour* behaviour = ScriptingSelf<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return nullptr;
    return CreateManagedCoroutine(behaviour->StartCoroutineByName(ScriptingStringArgument(methodName).c_str(), value));
}

// void MonoBehaviour.StopCoroutine(string methodName) -> MonoBehaviour::StopCoroutine
void MonoBehaviour_StopCoroutine(MonoObject* self, MonoString* methodName)
{
    MonoBehaviour* behaviour = ScriptingSelf<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return;
    behaviour->StopCoroutine(ScriptingStringArgument(methodName).c_str());
}

// MonoBehaviour.useGUILayout { set } -> MonoBehaviour::SetUseGUILayout
void MonoBehaviour_set_useGUILayout(MonoObject* self, ScriptingBool value)
{
    MonoBehaviour* behaviour = ScriptingSelf<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return;
    behaviour->SetUseGUILayout(value != 0);
}
}

void RegisterMonoBehaviourBindings(InternalCallList& calls)
{
    calls.Add<&MonoBehaviour_ctor>("VeltaEngine.MonoBehaviour::.ctor");
    calls.Add<&MonoBehaviour_Invoke>("VeltaEngine.MonoBehaviour::Invoke");
    calls.Add<&MonoBehaviour_InvokeRepeating>("VeltaEngine.MonoBehaviour::InvokeRepeating");
    calls.Add<&MonoBehaviour_StartCoroutine_Auto>("VeltaEngine.MonoBehaviour::StartCoroutine_Auto");
    calls.Add<&MonoBehaviour_StartCoroutine>("VeltaEngine.MonoBehaviour::StartCoroutine");
    calls.Add<&MonoBehaviour_StopCoroutine>("VeltaEngine.MonoBehaviour::StopCoroutine");
    calls.Add<&MonoBehaviour_set_useGUILayout>("VeltaEngine.MonoBehaviour::set_useGUILayout");
}
