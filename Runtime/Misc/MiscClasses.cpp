// Enters the Misc classes into the class registry.
void RegisterClass_QualitySettings();
void RegisterClass_NotificationManager();
void RegisterClass_PlayerSettings();
void RegisterClass_BuildSettings();
void RegisterClass_AssetBundle();
void RegisterClass_ResourceManager();
void RegisterClass_PreloadData();

// Each registration function is declared by hand above, so this list needs no class headers;
// another Misc class takes both a declaration there and a call here.
void RegisterMiscClasses()
{
    RegisterClass_QualitySettings();
    RegisterClass_NotificationManager();
    RegisterClass_PlayerSettings();
    RegisterClass_BuildSettings();
    RegisterClass_AssetBundle();
    RegisterClass_ResourceManager();
    RegisterClass_PreloadData();
}
