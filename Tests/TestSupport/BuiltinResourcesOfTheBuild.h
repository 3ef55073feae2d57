#pragma once
// The built-in resources the build wrote into its Data folder (beside the test programs' folder),
// read through a path-name persistent manager as the player reads them, for tests that draw with
// the GUI's shaders, skin or font.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"

// The Data folder the build writes beside the test programs' folder.
inline std::string BuiltDataFolder()
{
    char path[4096] = {0};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string exe(path, length > 0 ? (size_t)length : 0);
    exe = exe.substr(0, exe.rfind('/'));
    return exe.substr(0, exe.rfind('/')) + "/Data";
}

// Installs the manager and registers the built-in table read from the build's resources file.
inline void InstallBuiltinResourcesOfTheBuild(PathNamePersistentManager& manager)
{
    InstallPersistentManager(&manager);
    manager.SetPathRemap(kBuiltinResourcesFileName, BuiltDataFolder() + "/velta default resources");
    BuiltinResourceStore& store = GetBuiltinResourceStore();
    store.ClearForTests();
    store.RegisterBuiltinResources();
    GUIText::ForgetBuiltinFont();
}

// The data builder leaves the font's own material unset: the test gives it the built-in font
// material over the atlas, as the font asset is meant to carry.
inline void GiveTheBuiltinFontItsMaterial()
{
    BuiltinResourceStore& store = GetBuiltinResourceStore();
    Font* builtinFont = store.GetResource<Font>("Arial.ttf");
    Velta::Material* fontMaterial = store.GetResource<Velta::Material>("Arial.ttf");
    Texture2D* atlas = ObjectCast<Texture2D>(store.FindResource(Texture2D::GetClassIDStatic(), "Arial.ttf"));
    ASSERT_NE(nullptr, builtinFont);
    ASSERT_NE(nullptr, fontMaterial);
    ASSERT_NE(nullptr, atlas);
    fontMaterial->SetTexture(FastPropertyName("_MainTex"), atlas);
    builtinFont->SetMaterial(PPtr<Velta::Material>(fontMaterial));
}

// Destroys what the built-in table loaded, empties it and uninstalls the persistent manager.
inline void ForgetBuiltinResourcesOfTheBuild()
{
    BuiltinResourceStore& store = GetBuiltinResourceStore();
    for (const BuiltinResourceStore::Entry& entry : store.GetEntries())
        if (Object* object = LookupObjectByInstanceID(entry.instanceID))
            DestroySingleObject(object);
    store.ClearForTests();
    GUIText::ForgetBuiltinFont();
    InstallPersistentManager(nullptr);
}
