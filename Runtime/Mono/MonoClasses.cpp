// The Mono classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Mono/MonoBehaviour.h"

IMPLEMENT_OBJECT_CLASS(MonoBehaviour)

void RegisterClass_MonoScript();
void RegisterClass_MonoManager();

void RegisterMonoClasses()
{
    RegisterClass_MonoScript();
    RegisterClass_MonoManager();
    RegisterClass_MonoBehaviour();
}
