// The Input classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Input/InputManager.h"

IMPLEMENT_OBJECT_CLASS(InputManager)

void RegisterClass_TimeManager();

void RegisterInputClasses()
{
    RegisterClass_TimeManager();
    RegisterClass_InputManager();
}
