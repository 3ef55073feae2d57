// The Mono classes' object-model side: registration. Each class's own file declares and
// implements it.
void RegisterClass_MonoBehaviour();
void RegisterClass_MonoScript();
void RegisterClass_MonoManager();

void RegisterMonoClasses()
{
    RegisterClass_MonoScript();
    RegisterClass_MonoManager();
    RegisterClass_MonoBehaviour();
}
