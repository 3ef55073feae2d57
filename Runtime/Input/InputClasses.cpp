// The Input classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Input/InputManager.h"

void RegisterClass_TimeManager();
void RegisterClass_InputManager();

void RegisterInputClasses()
{
    RegisterClass_TimeManager();
    RegisterClass_InputManager();
}
