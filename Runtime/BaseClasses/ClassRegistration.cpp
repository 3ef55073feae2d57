// The engine's one class-registration entry point: each area enters its own classes. Object and
// GlobalGameManager enter the registry through the register functions of their subclasses.
#include "Runtime/BaseClasses/ClassRegistry.h"

// Lists the engine's class registrations area by area, so that one call to RegisterAllClasses
// covers them. The RegisterClass_ functions only store each class's hooks in a table indexed by
// class ID; the class records are built later, when InitializeAllClasses runs the stored hooks.
// RegisterAllClasses therefore has to come before InitializeAllClasses.
void RegisterClass_GameObject();
void RegisterClass_Component();
void RegisterClass_LevelGameManager();
void RegisterClass_GameManager();
void RegisterClass_EditorExtension();
void RegisterClass_TagManager();
void RegisterClass_NamedObject();

void RegisterGameCodeClasses();
void RegisterGraphicsClasses();
void RegisterInputClasses();
void RegisterMiscClasses();
void RegisterMonoClasses();
void RegisterScriptingClasses();
void RegisterAudioClasses();
void RegisterFiltersClasses();
void RegisterCameraClasses();
void RegisterShadersClasses();
void RegisterDynamicsClasses();
void RegisterAnimationClasses();
void RegisterNavMeshClasses();
void RegisterNetworkClasses();
void RegisterTerrainClasses();

void RegisterBaseClassesClasses()
{
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_LevelGameManager();
    RegisterClass_GameManager();
    RegisterClass_EditorExtension();
    RegisterClass_TagManager();
    RegisterClass_NamedObject();
}

void RegisterAllClasses()
{
    // Fixes the width of the derivation matrix. With 221 the highest usable class ID is 220;
    // InitializeAllClasses raises a fatal error for a higher one.
    RegisterMaximumClassID(kPredefinedClassCount);
    RegisterBaseClassesClasses();
    RegisterGameCodeClasses();
    RegisterGraphicsClasses();
    RegisterInputClasses();
    RegisterMiscClasses();
    RegisterMonoClasses();
    RegisterScriptingClasses();
    RegisterAudioClasses();
    RegisterFiltersClasses();
    RegisterCameraClasses();
    RegisterShadersClasses();
    RegisterDynamicsClasses();
    RegisterAnimationClasses();
    RegisterNavMeshClasses();
    RegisterNetworkClasses();
    RegisterTerrainClasses();
}
