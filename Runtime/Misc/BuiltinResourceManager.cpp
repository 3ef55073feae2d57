// The store of built-in resources: the built-in rows, registration and lookup by name.
#include "Runtime/Misc/BuiltinResourceManager.h"
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

// Turns a fixed table of rows into a sorted index that finds a built-in resource by name and
// class. RegisterBuiltinResources sets the path of the resource file, has RegisterResource ask the
// persistent manager for an instance ID for each row, and sorts the entries. FindResource then
// does a binary search and turns the instance ID it finds into an object; before registration it
// gives null. GetBuiltinResourceStore shares one store across the process, and the store takes no
// lock, so registration must not overlap with lookups.
const char* const kBuiltinResourcesFileName = "Library/velta default resources";
// The same name without the "Library/" folder. Instance IDs are requested under the longer path,
// so the two are not interchangeable.
const char* const kBuiltinResourcesDataFileName = "velta default resources";

namespace
{
// Registration reads localID, name and className from each row. The local ID is passed to the
// persistent manager together with the resource file's path, so it has to match the object in that
// file and cannot be renumbered here alone. Row order does not matter, because the entries are
// sorted afterwards: 10101 stands before 10001. A name may occur once for each class, as
// "Arial.ttf" does for a material, a font and a texture.
const BuiltinResourceStore::Row kBuiltinRows[] = {
    {1, "Normal-DiffuseFast.shader", "Shader", "Legacy Shaders/Diffuse Fast"},
    {2, "Normal-Bumped.shader", "Shader", "Bumped Diffuse"},
    {3, "Normal-Glossy.shader", "Shader", "Specular"},
    {4, "Normal-BumpSpec.shader", "Shader", "Bumped Specular"},
    {5, "Normal-DiffuseDetail.shader", "Shader", "Diffuse Detail"},
    {6, "Normal-VertexLit.shader", "Shader", "VertexLit"},
    {7, "Normal-Diffuse.shader", "Shader", "Diffuse"},
    {8, "Normal-Parallax.shader", "Shader", "Parallax Diffuse"},
    {9, "Normal-ParallaxSpec.shader", "Shader", "Parallax Specular"},
    {10, "Illumin-Diffuse.shader", "Shader", "Self-Illumin/Diffuse"},
    {11, "Illumin-Bumped.shader", "Shader", "Self-Illumin/Bumped Diffuse"},
    {12, "Illumin-Glossy.shader", "Shader", "Self-Illumin/Specular"},
    {13, "Illumin-BumpSpec.shader", "Shader", "Self-Illumin/Bumped Specular"},
    {14, "Illumin-VertexLit.shader", "Shader", "Self-Illumin/VertexLit"},
    {15, "Illumin-Parallax.shader", "Shader", "Self-Illumin/Parallax Diffuse"},
    {16, "Illumin-ParallaxSpec.shader", "Shader", "Self-Illumin/Parallax Specular"},
    {20, "Reflect-Diffuse.shader", "Shader", "Reflective/Diffuse"},
    {21, "Reflect-Bumped.shader", "Shader", "Reflective/Bumped Diffuse"},
    {22, "Reflect-Glossy.shader", "Shader", "Reflective/Specular"},
    {23, "Reflect-BumpSpec.shader", "Shader", "Reflective/Bumped Specular"},
    {24, "Reflect-VertexLit.shader", "Shader", "Reflective/VertexLit"},
    {25, "Reflect-BumpNolight.shader", "Shader", "Reflective/Bumped Unlit"},
    {26, "Reflect-BumpVertexLit.shader", "Shader", "Reflective/Bumped VertexLit"},
    {27, "Reflect-Parallax.shader", "Shader", "Reflective/Parallax Diffuse"},
    {28, "Reflect-ParallaxSpec.shader", "Shader", "Reflective/Parallax Specular"},
    {30, "Alpha-Diffuse.shader", "Shader", "Transparent/Diffuse"},
    {31, "Alpha-Bumped.shader", "Shader", "Transparent/Bumped Diffuse"},
    {32, "Alpha-Glossy.shader", "Shader", "Transparent/Specular"},
    {33, "Alpha-BumpSpec.shader", "Shader", "Transparent/Bumped Specular"},
    {34, "Alpha-VertexLit.shader", "Shader", "Transparent/VertexLit"},
    {35, "Alpha-Parallax.shader", "Shader", "Transparent/Parallax Diffuse"},
    {36, "Alpha-ParallaxSpec.shader", "Shader", "Transparent/Parallax Specular"},
    {50, "AlphaTest-VertexLit.shader", "Shader", "Transparent/Cutout/VertexLit"},
    {51, "AlphaTest-Diffuse.shader", "Shader", "Transparent/Cutout/Diffuse"},
    {52, "AlphaTest-Bumped.shader", "Shader", "Transparent/Cutout/Bumped Diffuse"},
    {53, "AlphaTest-Glossy.shader", "Shader", "Transparent/Cutout/Specular"},
    {54, "AlphaTest-BumpSpec.shader", "Shader", "Transparent/Cutout/Bumped Specular"},
    {60, "Shadow-ScreenBlur.shader", "Shader", "Hidden/Shadow-ScreenBlur"},
    {61, "Camera-DepthTexture.shader", "Shader", "Hidden/Camera-DepthTexture"},
    {62, "Camera-DepthNormalTexture.shader", "Shader", "Hidden/Camera-DepthNormalTexture"},
    {63, "Internal-PrePassLighting.shader", "Shader", "Hidden/Internal-PrePassLighting"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader", "Hidden/Internal-PrePassCollectShadows"},
    {65, "Internal-CombineDepthNormals.shader", "Shader", "Hidden/Internal-CombineDepthNormals"},
    {66, "Internal-BlitCopy.shader", "Shader", "Hidden/BlitCopy"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader", "Hidden/Shadow-ScreenBlurRotated"},
    {100, "Decal.shader", "Shader", "Decal"},
    {101, "Flare.shader", "Shader", "FX/Flare"},
    {102, "Internal-Flare.shader", "Shader", "Hidden/Internal-Flare"},
    {103, "skybox cubed.shader", "Shader", "RenderFX/Skybox Cubed"},
    {104, "skybox.shader", "Shader", "RenderFX/Skybox"},
    {105, "Internal-Halo.shader", "Shader", "Hidden/Internal-Halo"},
    {200, "Particle Add.shader", "Shader", "Particles/Additive"},
    {201, "Particle AddMultiply.shader", "Shader", "Particles/~Additive-Multiply"},
    {202, "Particle AddSmooth.shader", "Shader", "Particles/Additive (Soft)"},
    {203, "Particle Alpha Blend.shader", "Shader", "Particles/Alpha Blended"},
    {205, "Particle Multiply.shader", "Shader", "Particles/Multiply"},
    {206, "Particle MultiplyDouble.shader", "Shader", "Particles/Multiply (Double)"},
    {207, "Particle Premultiply Blend.shader", "Shader", "Particles/Alpha Blended Premultiply"},
    {208, "Particle VertexLit Blended.shader", "Shader", "Particles/VertexLit Blended"},
    {9000, "Internal-GUITextureClip.shader", "Shader", "Hidden/Internal-GUITextureClip"},
    {9001, "Internal-GUITextureClipText.shader", "Shader", "Hidden/Internal-GUITextureClipText"},
    {9002, "Internal-GUITexture.shader", "Shader", "Hidden/Internal-GUITexture"},
    {9003, "Internal-GUITextureBlit.shader", "Shader", "Hidden/Internal-GUITextureBlit"},
    {10101, "Font.shader", "Shader", "GUI/Text Shader"},
    {10001, "Soft.psd", "Texture2D", "Soft.psd"},
    {10100, "Arial.ttf", "Material", "Arial.ttf"},
    {10102, "Arial.ttf", "Font", "Arial.ttf"},
    {10103, "Arial.ttf", "Texture2D", "Arial.ttf"},
    {10200, "Sphere.fbx", "Mesh", "Sphere.fbx"},
    {10202, "Cube.fbx", "Mesh", "Cube.fbx"},
    {10203, "Cylinder.fbx", "Mesh", "Cylinder.fbx"},
    {10204, "Plane.fbx", "Mesh", "Plane.fbx"},
    {10205, "Capsule.fbx", "Mesh", "Capsule.fbx"},
    {10206, "New-Cylinder.fbx", "Mesh", "New-Cylinder.fbx"},
    {10207, "New-Sphere.fbx", "Mesh", "New-Sphere.fbx"},
    {10208, "New-Capsule.fbx", "Mesh", "New-Capsule.fbx"},
    {10209, "New-Plane.fbx", "Mesh", "New-Plane.fbx"},
    {10300, "Default-Particle.psd", "Texture2D", "Default-Particle.psd"},
    {10301, "Default-Particle.mat", "Material", "Default-Particle.mat"},
    {10302, "Default-Diffuse.mat", "Material", "Default-Diffuse.mat"},
    {10401, "EscToExit_back.png", "Texture2D", "EscToExit_back.png"},
    {10402, "EscToExit_text.png", "Texture2D", "EscToExit_text.png"},
    {10411, "WarningSign.psd", "Texture2D", "WarningSign.psd"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour", "GameSkin/GameSkin.guiskin"},
    {11001, "GameSkin/box.png", "Texture2D", "GameSkin/box.png"},
    {11002, "GameSkin/button active.png", "Texture2D", "GameSkin/button active.png"},
    {11003, "GameSkin/button hover.png", "Texture2D", "GameSkin/button hover.png"},
    {11004, "GameSkin/button on hover.png", "Texture2D", "GameSkin/button on hover.png"},
    {11005, "GameSkin/button on.png", "Texture2D", "GameSkin/button on.png"},
    {11006, "GameSkin/button.png", "Texture2D", "GameSkin/button.png"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D", "GameSkin/horizontal scrollbar thumb.png"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D", "GameSkin/horizontal scrollbar.png"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D", "GameSkin/horizontalslider.png"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D", "GameSkin/slider thumb active.png"},
    {11011, "GameSkin/slider thumb.png", "Texture2D", "GameSkin/slider thumb.png"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D", "GameSkin/slidert humb hover.png"},
    {11013, "GameSkin/toggle active.png", "Texture2D", "GameSkin/toggle active.png"},
    {11014, "GameSkin/toggle hover.png", "Texture2D", "GameSkin/toggle hover.png"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D", "GameSkin/toggle on hover.png"},
    {11016, "GameSkin/toggle on.png", "Texture2D", "GameSkin/toggle on.png"},
    {11017, "GameSkin/toggle on active.png", "Texture2D", "GameSkin/toggle on active.png"},
    {11018, "GameSkin/toggle.png", "Texture2D", "GameSkin/toggle.png"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D", "GameSkin/vertical scrollbar thumb.png"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D", "GameSkin/vertical scrollbar.png"},
    {11021, "GameSkin/verticalslider.png", "Texture2D", "GameSkin/verticalslider.png"},
    {11022, "GameSkin/window on.png", "Texture2D", "GameSkin/window on.png"},
    {11023, "GameSkin/window.png", "Texture2D", "GameSkin/window.png"},
    {11024, "GameSkin/textfield.png", "Texture2D", "GameSkin/textfield.png"},
    {11025, "GameSkin/textfield on.png", "Texture2D", "GameSkin/textfield on.png"},
    {11026, "GameSkin/textfield hover.png", "Texture2D", "GameSkin/textfield hover.png"},
    {11999, "UserAuthorizationDialog", "MonoScript", "UserAuthorizationDialog"},
    {12000, "Terrain", "MonoScript", "Terrain"},
    {12001, "GUISkin", "MonoScript", "GUISkin"},
};

// Names compare bytewise, then class IDs ascending.
bool EntryLess(const BuiltinResourceStore::Entry& a, const char* name, int32_t classID)
{
    // The sort and the binary search both go through this function, because a search under a
    // different order would miss entries. The class ID decides only between equal names, which
    // puts the "Arial.ttf" entries side by side. The key comes as two loose values, so a lookup
    // needs no Entry built for it.
    const int order = std::strcmp(a.name, name);
    if (order != 0)
        return order < 0;
    return a.classID < classID;
}
}

const BuiltinResourceStore::Row* BuiltinResourceStore::GetBuiltinRows(size_t& count)
{
    // Taken from the array itself, so a row added to the table is counted without another change.
    // The caller gets a pointer to static data and must not free it.
    count = sizeof(kBuiltinRows) / sizeof(kBuiltinRows[0]);
    return kBuiltinRows;
}

BuiltinResourceStore& GetBuiltinResourceStore()
{
    // Made on the first call, which C++ guarantees to happen once even with several threads. The
    // new store is still empty until RegisterBuiltinResources is called on it.
    static BuiltinResourceStore store;
    return store;
}

int32_t BuiltinResourceStore::RegisterResource(int32_t localID, const char* name, const char* className)
{
    Entry entry;
    // Only the pointer is kept, so the text must live as long as the entry. The string literals of
    // the built-in table do.
    entry.name = name;
    entry.classID = StringToClassID(className);
    entry.localID = localID;
    PersistentManager* manager = GetPersistentManagerPtr();
    // Without a persistent manager the entry is still added, with instance ID 0. It keeps that 0,
    // because a second RegisterBuiltinResources returns at once, so the manager has to exist
    // before the first registration.
    entry.instanceID = manager != nullptr ? manager->GetInstanceIDForPathAndLocalID(m_Path, localID) : 0;
    // Appended without regard to order; the sort that follows the registration loop is what makes
    // the entry findable by binary search.
    m_Entries.push_back(entry);
    return entry.instanceID;
}

void BuiltinResourceStore::RegisterBuiltinResources()
{
    if (m_Built)
        return;
    // Set before the loop, since RegisterResource asks for instance IDs under m_Path.
    m_Path = kBuiltinResourcesFileName;
    m_Built = true;
    size_t count = 0;
    const Row* rows = GetBuiltinRows(count);
    m_Entries.reserve(count);
    for (size_t i = 0; i < count; i++)
        RegisterResource(rows[i].localID, rows[i].name, rows[i].className);
    std::sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) { return EntryLess(a, b.name, b.classID); });
}

Object* BuiltinResourceStore::FindResource(int32_t classID, const std::string& name)
{
    if (!m_Built)
        return nullptr;
    // The 0 is a placeholder that the comparison ignores; the key is the captured name and class
    // ID. The search stops at the first entry not below that key. If one name had entries for
    // class IDs 10, 20 and 30, asking for 20 would stop at the second, while asking for 25 would
    // stop at the third and be turned down by the next test.
    Entries::const_iterator found = std::lower_bound(m_Entries.begin(), m_Entries.end(), 0,
        [&](const Entry& entry, int) { return EntryLess(entry, name.c_str(), classID); });
    // The search gives a position even when nothing matches, so the end, the name and the class
    // are checked in turn. The class must be equal: asking for a base class does not find an entry
    // registered under a derived one. A miss here is silent, unlike a failed load below.
    if (found == m_Entries.end() || name != found->name || found->classID != classID)
        return nullptr;
    Object* object = DereferenceInstanceID(found->instanceID);
    // The entry's class ID comes from the table's text and not from the object, so the object
    // itself is asked as well. A missing object and one of another class both end in the error
    // below.
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    ErrorString("The resource " + name + " could not be loaded from the resource file!");
    return nullptr;
}

void BuiltinResourceStore::ClearForTests()
{
    // Emptied together with the flag: RegisterResource appends, so lowering m_Built alone would
    // enter each row a second time at the next registration.
    m_Entries.clear();
    m_Path.clear();
    m_Built = false;
}
