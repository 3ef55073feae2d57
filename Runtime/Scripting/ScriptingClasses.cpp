// Enters the Scripting classes into the class registry.
void RegisterClass_TextAsset();

void RegisterScriptingClasses()
{
    RegisterClass_TextAsset();
}
