// The runtime's tables: loaded assemblies, their images, and the class table.
#include "Runtime/Mono/MonoRuntimeTables.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <sys/stat.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Loads the script assemblies through Mono and answers lookups on them: images by index, classes
// and methods by name, managed classes and vtables by native class ID. LoadAssemblies turns a
// mask, usually from ChooseAssembliesToLoad, into images; InitializeCommonScriptingClasses
// resolves its classes from those images and so has to run after it. ClearTables drops the results
// again. The free functions at the end read whichever object g_ActiveTables points to. Lookups
// answer null, -1 or an empty string for what is absent.
const char* const kMonoManagerFile = "Runtime/Mono/MonoManager";

// Not owned. Activate stores the object here and its destructor takes it out, so readers have to
// allow for null.
MonoRuntimeTables* g_ActiveTables = nullptr;

// Absolute paths stay as they are, and so do relative ones while no base folder is set. With the
// base folder "/data", "Managed/a.dll" becomes "/data/Managed/a.dll".
std::string ResolveAgainstBaseFolder(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    const std::string& base = GetScriptingBaseFolder();
    if (base.empty())
        return path;
    return base + "/" + path;
}

bool IsRegularFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file counts, while a folder or a path
    // that cannot be queried does not.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Reads a whole file into a temporary block; null when it cannot be read in full.
char* ReadWholeFile(const std::string& path, uint32_t& size)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    // Null and -1 stand for failure until the steps below succeed, so a failure after fopen still
    // reaches the one fclose.
    char* data = nullptr;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    // The runtime takes a 32-bit length.
    if (length > 0 && (unsigned long)length <= 0xFFFFFFFFul && fseek(file, 0, SEEK_SET) == 0)
    {
        // The length is above 0 here, so an empty file ends as null like an unreadable one. The
        // option turns lack of memory into null as well. Whoever receives the block has to free it
        // with the same kMemSTLTemp label.
        data = static_cast<char*>(AllocateWithLabel((size_t)length, 16, kMemSTLTemp, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        // A short read, for example when the file shrank after its length was taken, discards the
        // block, so partly filled data is not returned.
        if (data != nullptr && fread(data, 1, (size_t)length, file) != (size_t)length)
        {
            FreeWithLabel(data, kMemSTLTemp);
            data = nullptr;
        }
    }
    fclose(file);
    size = data != nullptr ? (uint32_t)length : 0;
    return data;
}

// The names come from a data file: only a plain file name may pick a file, so a name cannot
// reach outside the Managed folder (or into a folder of it) for the code it loads.
bool IsPlainFileName(const std::string& name)
{
    // The test for an embedded zero matters because paths go to the system as c_str(), which ends
    // at the first zero: the file opened would have a shorter name than the one checked.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Opens the image from memory, then binds it to an assembly; a failure in either step gives null.
// Mono gets the absolute path as the name of both, while the failure messages print the relative
// one.
MonoImage* LoadAssemblyImage(const std::string& relativePath)
{
    std::string absolutePath = ResolveAgainstBaseFolder(relativePath);
    uint32_t size = 0;
    char* bytes = ReadWholeFile(absolutePath, size);
    if (bytes == nullptr)
        return nullptr;

    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoImage* image = mono_image_open_from_data_with_name(bytes, size, true, &status, false, absolutePath.c_str());
    // The runtime copied the bytes.
    FreeWithLabel(bytes, kMemSTLTemp);
    if (image == nullptr || status != MONO_IMAGE_OK)
    {
        PrintConsole("Failed loading assembly %s\n", relativePath.c_str());
        return nullptr;
    }

    PrintConsole("Loading %s into Velta Child Domain\n", absolutePath.c_str());
    status = MONO_IMAGE_OK;
    MonoAssembly* assembly = mono_assembly_load_from_full(image, absolutePath.c_str(), &status, false);
    if (assembly == nullptr || status != MONO_IMAGE_OK)
    {
        PrintConsole("Failed loading assembly '%s'\n", relativePath.c_str());
        return nullptr;
    }
    // The table stores the image that the assembly itself reports, because
    // GetAssemblyIndexFromImage compares images by pointer.
    return mono_assembly_get_image(assembly);
}

}

std::string AssemblyDisplayName(MonoImage* image)
{
    // The name the runtime keeps for the loaded assembly; an empty name parses to nothing.
    MonoAssembly* assembly = image != nullptr ? mono_image_get_assembly(image) : nullptr;
    MonoAssemblyName* name = assembly != nullptr ? mono_assembly_get_name(assembly) : nullptr;
    std::string result;
    if (name == nullptr)
        return result;
    // Mono allocates this text, so it is copied into result before mono_free releases it.
    if (char* text = mono_stringify_assembly_name(name))
    {
        result = text;
        mono_free(text);
    }
    return result;
}

MonoRuntimeTables::MonoRuntimeTables() { ClearCommonScriptingClasses(m_CommonClasses); }

// Keeps g_ActiveTables from pointing at a destroyed object.
MonoRuntimeTables::~MonoRuntimeTables() { Deactivate(); }

void MonoRuntimeTables::Activate() { g_ActiveTables = this; }

void MonoRuntimeTables::Deactivate()
{
    // The comparison keeps an object that is not active, or was replaced by another, from
    // switching off the other's tables.
    if (g_ActiveTables == this)
        g_ActiveTables = nullptr;
}

MonoRuntimeTables* MonoRuntimeTables::GetActive() { return g_ActiveTables; }

std::string MonoRuntimeTables::GetAssemblyPath(int index) const
{
    // An index outside the list gives an empty path. The name itself is not checked here;
    // ChooseAssembliesToLoad and LoadAssemblies do that before they touch the file.
    if (index < 0 || (size_t)index >= m_AssemblyNames.size())
        return std::string();
    return "Managed/" + m_AssemblyNames[(size_t)index];
}

MonoRuntimeTables::AssemblyMask MonoRuntimeTables::ChooseAssembliesToLoad() const
{
    // All bits start false and index 1 is not touched again, which keeps it unloaded. With four
    // names, where the file of index 2 exists and that of index 3 does not, the mask is true,
    // false, true, false.
    AssemblyMask mask(m_AssemblyNames.size(), false);
    if (mask.empty())
        return mask;
    // Requested without looking for the file, so a missing engine assembly surfaces in
    // ReportFailedAssemblies instead of being passed over.
    mask[0] = true;
    for (size_t i = 2; i < m_AssemblyNames.size(); ++i)
        mask[i] = IsPlainFileName(m_AssemblyNames[i]) && IsRegularFile(ResolveAgainstBaseFolder(GetAssemblyPath((int)i)));
    return mask;
}

// Brings the image list in line with the mask; names beyond the end of the mask count as not
// wanted. A wanted entry is loaded anew even if its slot holds an image. A failure leaves null in
// the slot and the loop goes on, so the caller learns of it by passing the same mask to
// ReportFailedAssemblies.
void MonoRuntimeTables::LoadAssemblies(const AssemblyMask& mask)
{
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        bool wanted = i < mask.size() && mask[i];
        if (!wanted)
        {
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        // Grows only as far as this entry needs and fills skipped slots with null. For the mask
        // true, false, true the size goes from 0 to 1, stays 1 and then becomes 3.
        if (m_AssemblyImages.size() < i + 1)
            m_AssemblyImages.resize(i + 1, nullptr);
        // Needed here too, because ChooseAssembliesToLoad sets bit 0 without checking that name.
        if (!IsPlainFileName(m_AssemblyNames[i]))
        {
            PrintConsole("Failed loading assembly %s: the name is not a file name\n", GetAssemblyPath((int)i).c_str());
            m_AssemblyImages[i] = nullptr;
            continue;
        }
        m_AssemblyImages[i] = LoadAssemblyImage(GetAssemblyPath((int)i));
    }
}

bool MonoRuntimeTables::ReportFailedAssemblies(const AssemblyMask& mask, int32_t contextInstanceID) const
{
    bool failed = false;
    for (size_t i = 0; i < mask.size() && i < m_AssemblyNames.size(); ++i)
    {
        if (!mask[i])
            continue;
        // An image list that ends before a requested index counts as a failure too, so the size
        // test must not turn into a loop bound.
        if (i < m_AssemblyImages.size() && m_AssemblyImages[i] != nullptr)
            continue;
        std::string text = "Loading script assembly \"" + GetAssemblyPath((int)i) + "\" failed!";
        LogReportString(text, 0, kMonoManagerFile, __LINE__, kLogModeLog | 0x40, contextInstanceID);
        failed = true;
    }
    return failed;
}

bool MonoRuntimeTables::IsEngineAssemblyLoaded() const { return !m_AssemblyImages.empty() && m_AssemblyImages[0] != nullptr; }

MonoImage* MonoRuntimeTables::GetAssemblyImage(int index) const
{
    if (index < 0 || (size_t)index >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[(size_t)index];
}

int MonoRuntimeTables::GetAssemblyIndexFromImage(MonoImage* image) const
{
    // Null would otherwise match the first slot whose assembly is not loaded.
    if (image == nullptr)
        return -1;
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        if (m_AssemblyImages[i] == image)
            return (int)i;
    }
    return -1;
}

// The first assembly that matches decides. If the class is not in it, the result is null and later
// assemblies are not tried.
MonoClass* MonoRuntimeTables::FindScriptClass(const std::string& className, const std::string& nameSpace, const std::string& assemblyName) const
{
    // The assembly is named by its file name or by its display name.
    MonoImage* image = nullptr;
    for (size_t i = 0; i < m_AssemblyImages.size() && image == nullptr; ++i)
    {
        if (m_AssemblyImages[i] == nullptr)
            continue;
        if ((i < m_AssemblyNames.size() && m_AssemblyNames[i] == assemblyName) || AssemblyDisplayName(m_AssemblyImages[i]) == assemblyName)
            image = m_AssemblyImages[i];
    }
    if (image == nullptr)
        return nullptr;
    return mono_class_from_name(image, nameSpace.c_str(), className.c_str());
}

// Searches the engine assembly alone. An engine image that is not loaded ends in the same null,
// and the same report, as a class missing from it.
MonoClass* MonoRuntimeTables::GetEngineClass(const char* name, bool optional) const
{
    MonoImage* engine = GetAssemblyImage(0);
    MonoClass* klass = engine != nullptr ? mono_class_from_name(engine, "VeltaEngine", name) : nullptr;
    if (klass == nullptr && !optional)
    {
        std::string text = std::string("Mono Class ") + name + " couldn't be found! This might lead to random crashes later on!";
        LogReportString(text, 0, kMonoManagerFile, __LINE__, kLogModeError, 0);
    }
    return klass;
}

// Searches in index order, so the engine assembly wins over a script assembly that declares the
// same full name. The name comes before the namespace here, the reverse of mono_class_from_name.
MonoClass* MonoRuntimeTables::FindClassInLoadedAssemblies(const char* name, const char* nameSpace) const
{
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

MonoMethod* MonoRuntimeTables::FindEngineMethod(const char* className, const char* methodName) const
{
    MonoClass* klass = FindClassInLoadedAssemblies(className, "VeltaEngine");
    // The count of -1 makes Mono match by name whatever the number of parameters, so this lookup
    // cannot pick a particular overload.
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
}

MonoMethod* MonoRuntimeTables::GetEngineMethod(const char* className, const char* methodName) const
{
    MonoMethod* method = FindEngineMethod(className, methodName);
    if (method == nullptr)
    {
        std::string text = std::string("Mono Class ") + className + " and method " + methodName +
                           " couldn't be found! This might lead to random crashes later on!";
        LogReportString(text, 0, kMonoManagerFile, __LINE__, kLogModeError, 0);
    }
    return method;
}

// Fills the record field by field through lambdas that share the complete flag. A miss does not
// end the run, so one call tries all fields. A missing method is at most reported; it does not
// make the result false.
bool MonoRuntimeTables::InitializeCommonScriptingClasses()
{
    CommonScriptingClasses& c = m_CommonClasses;
    ClearCommonScriptingClasses(c);
    bool complete = true;
    // Classes whose absence would leave a null that later code uses unchecked.
    auto required = [&](MonoClass*& member, const char* name) {
        member = GetEngineClass(name, false);
        if (member == nullptr)
            complete = false;
    };
    // A miss leaves null without a report and without clearing complete, so code that uses these
    // fields has to expect null.
    auto optional = [&](MonoClass*& member, const char* name) { member = GetEngineClass(name, true); };
    auto corlib = [&](MonoClass*& member, const char* nameSpace, const char* name) {
        member = GetCorlibClass(nameSpace, name);
        if (member == nullptr)
            complete = false;
    };
    auto reported = [&](MonoMethod*& member, const char* klass, const char* name) { member = GetEngineMethod(klass, name); };
    auto silent = [&](MonoMethod*& member, const char* klass, const char* name) { member = FindEngineMethod(klass, name); };
    const char* const kGameCenter = "VeltaEngine.SocialPlatforms.GameCenter";

    required(c.monoBehaviour, "MonoBehaviour");
    required(c.component, "Component");
    required(c.scriptableObject, "ScriptableObject");
    required(c.vector2, "Vector2");
    required(c.vector3, "Vector3");
    required(c.vector4, "Vector4");
    required(c.rect, "Rect");
    required(c.quaternion, "Quaternion");
    required(c.matrix4x4, "Matrix4x4");
    required(c.bounds, "Bounds");
    required(c.resolution, "Resolution");
    required(c.particle, "Particle");
    required(c.color, "Color");
    required(c.color32, "Color32");
    optional(c.raycastHit, "RaycastHit");
    optional(c.animationState, "AnimationState");
    optional(c.collider, "Collider");
    required(c.camera, "Camera");
    required(c.renderTexture, "RenderTexture");
    required(c.layerMask, "LayerMask");
    required(c.serializeField, "SerializeField");
    required(c.waitForSeconds, "WaitForSeconds");
    required(c.waitForFixedUpdate, "WaitForFixedUpdate");
    required(c.waitForEndOfFrame, "WaitForEndOfFrame");
    optional(c.www, "WWW");
    optional(c.mesh, "Mesh");
    required(c.coroutine, "Coroutine");
    optional(c.collision, "Collision");
    optional(c.contactPoint, "ContactPoint");
    optional(c.controllerColliderHit, "ControllerColliderHit");
    required(c.engineObject, "Object");
    required(c.event, "Event");
    required(c.serializePrivateVariables, "SerializePrivateVariables");
    required(c.hideInInspector, "HideInInspector");
    optional(c.rpc, "RPC");
    optional(c.hostData, "HostData");
    optional(c.bitStream, "BitStream");
    optional(c.networkPlayer, "NetworkPlayer");
    optional(c.networkViewID, "NetworkViewID");
    optional(c.networkMessageInfo, "NetworkMessageInfo");
    required(c.guiStyle, "GUIStyle");
    required(c.animationCurve, "AnimationCurve");
    required(c.boneWeight, "BoneWeight");
    optional(c.detailPrototype, "DetailPrototype");
    optional(c.treePrototype, "TreePrototype");
    optional(c.treeInstance, "TreeInstance");
    optional(c.splatPrototype, "SplatPrototype");
    required(c.animationEvent, "AnimationEvent");
    required(c.assetBundleRequest, "AssetBundleRequest");
    required(c.asyncOperation, "AsyncOperation");
    required(c.assetBundleCreateRequest, "AssetBundleCreateRequest");
    required(c.cacheIndex, "CacheIndex");
    optional(c.cachedFile, "CachedFile");
    required(c.keyframe, "Keyframe");
    // Resolves to the same managed class as c.event, since both are looked up as "Event".
    required(c.inputEvent, "Event");
    required(c.imageEffectOpaque, "ImageEffectOpaque");
    required(c.imageEffectTransformsToLDR, "ImageEffectTransformsToLDR");
    required(c.idList, "IDList");
    corlib(c.iEnumerator, "System.Collections", "IEnumerator");
    corlib(c.uInt16, "System", "UInt16");
    corlib(c.uInt32, "System", "UInt32");
    corlib(c.int16, "System", "Int16");
    corlib(c.int32, "System", "Int32");
    corlib(c.byteClass, "System", "Byte");
    corlib(c.string, "System", "String");
    corlib(c.floatSingle, "System", "Single");
    corlib(c.floatDouble, "System", "Double");
    reported(c.invokeMember, "SetupCoroutine", "InvokeMember");
    reported(c.invokeStatic, "SetupCoroutine", "InvokeStatic");
    reported(c.getRequiredComponents, "AttributeHelperEngine", "GetRequiredComponents");
    reported(c.checkIsEditorScript, "AttributeHelperEngine", "CheckIsEditorScript");
    reported(c.extractStackTrace, "StackTraceUtility", "ExtractStackTrace");
    reported(c.extractStringFromException, "StackTraceUtility", "ExtractStringFromExceptionInternal");
    reported(c.postprocessStacktrace, "StackTraceUtility", "PostprocessStacktrace");
    silent(c.setBeginGUIArguments, "GUIUtility", "SetBeginGUIArguments");
    silent(c.beginGUI, "GUIUtility", "BeginGUI");
    silent(c.endGUI, "GUIUtility", "EndGUI");
    silent(c.beginWindows, "GUI", "BeginWindows");
    silent(c.beginTabControlSearch, "GUIUtility", "BeginTabControlSearch");
    silent(c.endTabControlSearch, "GUIUtility", "EndTabControlSearch");
    reported(c.getKeyboardControl, "GUIUtility", "Internal_GetKeyboardControl");
    reported(c.setKeyboardControl, "GUIUtility", "Internal_SetKeyboardControl");
    silent(c.endWindows, "GUI", "EndWindows");
    silent(c.clearCachedLayouts, "GUILayoutUtility", "ClearCachedLayouts");
    silent(c.cullAllTerrains, "Terrain", "CullAllTerrains");
    silent(c.cullAllTerrainsShadowCaster, "Terrain", "CullAllTerrainsShadowCaster");
    c.enumClass = mono_get_enum_class();
    reported(c.callLogCallback, "Application", "CallLogCallback");
    // Has to follow the lookup of floatSingle, from which the class of float[] is made. MonoScript
    // checks the first parameter of OnAudioFilterRead against it.
    c.floatSingleArray = c.floatSingle != nullptr ? mono_array_class_get(c.floatSingle, 1) : nullptr;
    // GetEngineClass cannot find these because it fixes the namespace to VeltaEngine. Misses are
    // neither reported nor counted.
    c.gameCenterPlatform = FindClassInLoadedAssemblies("GameCenterPlatform", kGameCenter);
    c.gcAchievementData = FindClassInLoadedAssemblies("GcAchievementData", kGameCenter);
    c.gcAchievementDescriptionData = FindClassInLoadedAssemblies("GcAchievementDescriptionData", kGameCenter);
    c.gcScoreData = FindClassInLoadedAssemblies("GcScoreData", kGameCenter);
    c.gcUserProfileData = FindClassInLoadedAssemblies("GcUserProfileData", kGameCenter);
    if (c.enumClass == nullptr || c.floatSingleArray == nullptr)
        complete = false;

    if (MonoMethod* setProjectFolder = GetEngineMethod("StackTraceUtility", "SetProjectFolder"))
    {
        std::string folder = GetScriptingBaseFolder();
        // The slash is added only to a non-empty folder: "/data" is passed as "/data/", while an
        // unset folder stays empty instead of turning into the root "/".
        if (!folder.empty())
            folder += "/";
        void* arguments[] = { ScriptingStringNewFromCpp(folder) };
        CallStaticMonoMethod(setProjectFolder, arguments);
    }
    return complete;
}

// Indexes the native classes by ID, finds a managed class for each and then caches the vtables.
// Negative IDs are ignored, and of two entries with one ID the later wins.
void MonoRuntimeTables::RebuildClassIDToScriptingClass(const NativeClassInfo* classes, size_t count)
{
    std::unordered_map<int32_t, const NativeClassInfo*> byID;
    int32_t largest = -1;
    for (size_t i = 0; i < count; ++i)
    {
        if (classes[i].classID < 0)
            continue;
        byID[classes[i].classID] = &classes[i];
        if (classes[i].classID > largest)
            largest = classes[i].classID;
    }
    // One slot per ID up to the largest, with null in the gaps. IDs 0, 2 and 5 give six slots;
    // with no valid ID largest is still -1 and the table is empty.
    m_ClassIDToClass.assign((size_t)(largest + 1), nullptr);

    MonoClass* managedObject = FindClassInAnyAssembly("VeltaEngine", "Object");
    if (managedObject != nullptr)
    {
        for (const auto& entry : byID)
        {
            // The nearest class up the native hierarchy that has a managed twin stands for it.
            const NativeClassInfo* current = entry.second;
            // The step limit ends the walk should the base IDs form a loop; a proper chain has at
            // most count classes.
            for (size_t steps = 0; current != nullptr && steps <= count; ++steps)
            {
                const char* name = current->name != nullptr ? current->name : "";
                MonoClass* klass = FindClassInAnyAssembly("VeltaEngine", name);
                if (klass == nullptr)
                    klass = FindClassInAnyAssembly("VeltaEditor", name);
                // A class that merely shares the native name fails this test, and the walk goes on
                // to the base. If ID 5 has no usable class but its base 2 does, slot 5 gets the
                // class of 2.
                if (klass != nullptr && mono_class_is_subclass_of(klass, managedObject, true))
                {
                    m_ClassIDToClass[(size_t)entry.first] = klass;
                    break;
                }
                if (current->classID == 0 || current->baseClassID < 0)
                    break;
                auto base = byID.find(current->baseClassID);
                current = base != byID.end() ? base->second : nullptr;
            }
        }
    }

    // Sized like the class table, so an ID indexes both. Mono keeps vtables per domain: these
    // belong to the domain current now and need a rebuild after a switch to another.
    m_ClassIDToVTable.assign(m_ClassIDToClass.size(), nullptr);
    MonoDomain* domain = mono_domain_get();
    for (size_t i = 0; i < m_ClassIDToClass.size(); ++i)
    {
        if (m_ClassIDToClass[i] != nullptr)
            m_ClassIDToVTable[i] = mono_class_vtable(domain, m_ClassIDToClass[i]);
    }
}

MonoClass* MonoRuntimeTables::ClassIDToScriptingClass(int32_t classID) const
{
    if (classID < 0 || (size_t)classID >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[(size_t)classID];
}

MonoVTable* MonoRuntimeTables::ClassIDToVTable(int32_t classID) const
{
    if (classID < 0 || (size_t)classID >= m_ClassIDToVTable.size())
        return nullptr;
    return m_ClassIDToVTable[(size_t)classID];
}

MonoObject* MonoRuntimeTables::InstantiateScriptingClass(MonoClass* klass) const
{
    if (klass == nullptr)
        return nullptr;
    // Mono allocates the object zeroed and runs no constructor; that remains for the caller.
    return mono_object_new(mono_domain_get(), klass);
}

// Drops pointers only and unloads nothing from Mono. The names and the number of image slots stay,
// so LoadAssemblies can fill the same slots again.
void MonoRuntimeTables::ClearTables()
{
    for (MonoImage*& image : m_AssemblyImages)
        image = nullptr;
    m_ClassIDToClass.clear();
    m_ClassIDToVTable.clear();
    ClearCommonScriptingClasses(m_CommonClasses);
}

// The pointer leads into the active tables object and must not outlive it. Non-null does not mean
// that the record has been filled.
const CommonScriptingClasses* GetActiveCommonScriptingClasses()
{
    return g_ActiveTables != nullptr ? &g_ActiveTables->GetCommonClasses() : nullptr;
}

MonoImage* GetActiveEngineImage() { return g_ActiveTables != nullptr ? g_ActiveTables->GetAssemblyImage(0) : nullptr; }

MonoObject* InstantiateScriptingClassForClassID(int32_t classID)
{
    if (g_ActiveTables == nullptr)
        return nullptr;
    // Gives null for an ID out of range as well as for a slot without a class. As with
    // mono_object_new, no constructor runs on the new object.
    MonoVTable* vtable = g_ActiveTables->ClassIDToVTable(classID);
    return vtable != nullptr ? mono_object_new_specific(vtable) : nullptr;
}
