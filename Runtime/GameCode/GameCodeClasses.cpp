// Enters the GameCode classes into the class registry.
void RegisterClass_Behaviour();
void RegisterClass_DelayedCallManager();

void RegisterGameCodeClasses()
{
    RegisterClass_Behaviour();
    RegisterClass_DelayedCallManager();
}
