// Writing a "mainData" from code, for tests.
#include "Tools/VeltaData/MainDataBuilder.h"

#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/VeltaData/SerializedFileWriter.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include <cstring>

// The script mapper lists every built-in shader under its name, as references into the built-in
// resources file. The shaders named are stand-ins that only lend their instance IDs to the
// writer; they are destroyed with the other objects made for the file.
void ListBuiltinShaders(ScriptMapper& mapper, SerializedFileWriter& writer, std::vector<Object*>& made)
{
    // A slot loop step in BuildMainData calls this just before the mapper itself is added to the
    // writer, so the mapper's list is complete by then.
    size_t count = 0;
    const BuiltinResourceStore::Row* rows = BuiltinResourceStore::GetBuiltinRows(count);
    for (size_t i = 0; i < count; i++)
    {
        // The rows cover other resource classes too; only those whose class name is exactly
        // "Shader" belong in the mapper.
        if (std::strcmp(rows[i].className, "Shader") != 0)
            continue;
        Shader* shader = ObjectCast<Shader>(ProduceObject(Shader::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        if (shader == nullptr)
            continue;
        // Goes into made at once, so the caller's cleanup reaches it whatever happens to the rest
        // of the build.
        made.push_back(shader);
        writer.AddExternalObject(shader->GetInstanceID(), kBuiltinResourcesPath, rows[i].localID);
        mapper.AddShader(shader, rows[i].objectName);
    }
}

namespace
{

    // A tool never plays: behaviours whose script class is not loaded here stay quiet.
    class EditModeWorld : public GameObjectUtilityInterface
    {
    public:
        bool IsWorldPlaying() override { return false; }
    };

    // Produced and reset but not awakened: waking the script manager would load assemblies.
    Object* ProduceForFile(int32_t classID)
    {
        // Null when the class cannot be produced; the callers check for it and turn it into an
        // error text.
        Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (object != nullptr)
            object->Reset();
        return object;
    }

    // Lowest byte first whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
    void PutLE32(std::vector<UInt8>& out, UInt32 value)
    {
        for (int i = 0; i < 4; i++)
            out.push_back((UInt8)(value >> (8 * i)));
    }

    // The sample behaviour's fields as its script lays them out: the float, the string (length,
    // characters, padded to 4) and the reference as (m_FileID, m_PathID).
    std::vector<UInt8> SampleFieldBytes(const MainDataOptions& options, const SerializedFileWriter& writer, SInt32 anchorInstanceID)
    {
        std::vector<UInt8> bytes;
        UInt32 rate = 0;
        // Copies the float's bit pattern instead of converting its value: 72.5 becomes 0x42910000,
        // stored as 00 00 91 42.
        memcpy(&rate, &options.sampleRate, sizeof(rate));
        PutLE32(bytes, rate);
        PutLE32(bytes, (UInt32)options.sampleGreeting.size());
        bytes.insert(bytes.end(), options.sampleGreeting.begin(), options.sampleGreeting.end());
        // Rounds the whole buffer up to a multiple of 4, which pads the string correctly because
        // the 8 bytes before it are already aligned. The sample greeting has 19 characters, so 8 +
        // 19 = 27 bytes grow to 28 with one zero.
        bytes.resize((bytes.size() + 3) / 4 * 4, 0);
        SInt32 fileID = 0, pathID = 0;
        // Turns the instance ID into the pair stored in the file. The writer has to know the
        // anchor by now; BuildMainData adds the Transform under its local ID before it asks for
        // these bytes.
        writer.Translate(anchorInstanceID, fileID, pathID);
        PutLE32(bytes, (UInt32)fileID);
        PutLE32(bytes, (UInt32)pathID);
        return bytes;
    }

    void Configure(Object& object, const MainDataOptions& options)
    {
        // At most one branch applies to an object, and a manager of any other class keeps the
        // values Reset gave it. It runs before the object is added to the writer.
        if (BuildSettings* build = ObjectCast<BuildSettings>(&object))
            build->levels = options.levels;
        else if (MonoManager* mono = ObjectCast<MonoManager>(&object))
            mono->GetAssemblyNames() = options.assemblyNames;
        else if (PlayerSettings* player = ObjectCast<PlayerSettings>(&object))
            player->defaultScreenOrientation = options.defaultScreenOrientation;
    }
}

MainDataOptions SampleMainDataOptions()
{
    MainDataOptions options;
    // A player never loads entry 1. The tween engine is a script assembly of its own, so that
    // AddComponent by its class name finds it.
    options.assemblyNames = { "VeltaEngine.dll", "Unused.dll", "SampleScripts.dll", "DialectRuntime.dll", "VeltaScript.Lang.dll",
                              "TweenEngine.dll" };
    options.firstObjectScript = "Heartbeat";
    // Must match a name in the assembly list above; here it is entry 2.
    options.firstObjectScriptAssembly = "SampleScripts.dll";
    // Makes BuildMainData append the rate, the greeting and the Transform reference, so it may
    // only be set with a script that declares those three fields in that order.
    options.firstObjectSampleFields = true;
    options.sampleRate = 72.5f;
    options.sampleGreeting = "Hello from the data";
    options.firstSceneCamera = true;
    return options;
}

bool BuildMainData(const std::string& dataFolder, std::string& error)
{
    // Default options give a first scene with one object and its Transform, no behaviour and no
    // camera, plus the empty shared assets file.
    return BuildMainData(dataFolder, MainDataOptions(), error);
}

// Adds the managers first, then the first scene, then its optional behaviour and camera, and
// writes the files last. Each stage runs only while ok holds, and a failure after the physics
// start falls through to the cleanup at the end instead of returning early.
bool BuildMainData(const std::string& dataFolder, const MainDataOptions& options, std::string& error)
{
    // The game object's class record stands for the whole registration: when it is found, the
    // classes are taken as registered and are not registered twice.
    if (FindClassRecord(Velta::GameObject::GetClassIDStatic()) == nullptr)
    {
        RegisterAllClasses();
        InitializeAllClasses();
    }
    if (!IsDirectoryCreated(dataFolder) && !CreateDirectoryRecursive(dataFolder))
    {
        error = "Could not create the folder " + dataFolder;
        return false;
    }

    // The physics manager's settings live in the physics kit, so the kit runs while it is written.
    const bool startPhysics = PhysicsManager::GetSDK() == nullptr;
    // Only a kit that was not running is started, and the same flag decides the shutdown at the
    // end, so a kit the caller had running stays up.
    if (startPhysics)
        PhysicsManager::InitializeClass();

    SerializedFileWriter writer;
    std::vector<Object*> made;
    // Stays null when the script manager's slot is omitted or replaced by another class; the first
    // scene's script is then written without being registered.
    MonoManager* scriptManager = nullptr;
    bool ok = true;
    for (int slot = 0; slot < kGlobalManagerCount && ok; slot++)
    {
        // Skipping leaves a hole in the local IDs. The later managers keep theirs, since each ID
        // comes from the slot number and not from a running count.
        if (std::find(options.omittedSlots.begin(), options.omittedSlots.end(), slot) != options.omittedSlots.end())
            continue;
        auto replaced = options.replacedSlots.find(slot);
        // A replacement supplies its class ID directly; otherwise the manager table's class name
        // is looked up. -1 means no such class, and nothing is produced for it.
        const int32_t classID = replaced != options.replacedSlots.end() ? replaced->second : StringToClassID(GetManagerContextClassName(slot));
        Object* object = classID != -1 ? ProduceForFile(classID) : nullptr;
        if (object == nullptr)
        {
            // With -1 there is no class to name, so the text falls back to the manager's name from
            // the table.
            error = std::string("Could not create a ") + (classID != -1 ? ClassIDToString(classID) : GetManagerContextClassName(slot));
            ok = false;
            break;
        }
        made.push_back(object);
        Configure(*object, options);
        if (MonoManager* mono = ObjectCast<MonoManager>(object))
            scriptManager = mono;
        if (ScriptMapper* mapper = ObjectCast<ScriptMapper>(object))
            ListBuiltinShaders(*mapper, writer, made);
        // Local IDs start at 1: slot 0 is written as 1 and slot 17 as 18, just below the first
        // scene's game object at 19.
        ok = writer.AddObject(*object, slot + 1);
    }

    Velta::GameObject* first = nullptr;
    if (ok)
    {
        first = CreateGameObject(options.firstObjectName.c_str(), "Transform", nullptr);
        // Transform is the only component asked for, so it sits at index 0.
        Velta::Component* transform = first != nullptr ? first->GetComponentAtIndex(0) : nullptr;
        ok = transform != nullptr && writer.AddObject(*first, kFirstSceneGameObjectLocalID) &&
             writer.AddObject(*transform, kFirstSceneTransformLocalID);
        if (!ok)
            error = "Could not create the first scene";
    }
    if (ok && first != nullptr && !options.firstObjectScript.empty())
    {
        // The replacement lives on this block's stack, so the previous interface has to be put
        // back before the block ends. It is in force while the script and behaviour are produced
        // and attached.
        GameObjectUtilityInterface& previous = GetGameObjectUtilityInterface();
        EditModeWorld editMode;
        SetGameObjectUtilityInterface(&editMode);
        MonoScript* script = static_cast<MonoScript*>(ProduceForFile(MonoScript::GetClassIDStatic()));
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(ProduceForFile(MonoBehaviour::GetClassIDStatic()));
        if (script != nullptr)
        {
            // The script is a separate object that no game object owns, so it goes into made for
            // cleanup. The behaviour does not: it is attached to the first object below and goes
            // with it.
            made.push_back(script);
            script->SetName(options.firstObjectScript.c_str());
            script->SetClassName(options.firstObjectScript);
            script->SetAssemblyName(options.firstObjectScriptAssembly);
            if (scriptManager != nullptr)
                scriptManager->RegisterScript(script);
        }
        if (behaviour != nullptr && script != nullptr)
        {
            // The script is set before the behaviour joins the game object, so the behaviour
            // already knows its class when it is attached.
            behaviour->SetScript(PPtr<MonoScript>(script));
            first->AddComponentInternal(behaviour);
        }
        SetGameObjectUtilityInterface(&previous);
        std::vector<UInt8> fields;
        // Left empty when the switch is off, and the behaviour is then written without extra field
        // bytes.
        if (options.firstObjectSampleFields)
            fields = SampleFieldBytes(options, writer, first->GetComponentAtIndex(0)->GetInstanceID());
        ok = script != nullptr && behaviour != nullptr && writer.AddObject(*script, kFirstSceneScriptLocalID) &&
             writer.AddObject(*behaviour, kFirstSceneBehaviourLocalID, fields);
        if (!ok)
            error = "Could not create the first scene's behaviour";
    }

    Velta::GameObject* camera = nullptr;
    if (ok && options.firstSceneCamera)
    {
        camera = CreateGameObject("Main Camera", "Transform", "Camera", nullptr);
        // Both components must have been made: the calls below take index 0 as the Transform and
        // index 1 as the Camera.
        ok = camera != nullptr && camera->GetComponentCount() == 2;
        if (ok)
        {
            // Tagged before it is added to the writer, so that the tag is part of what is written.
            camera->SetTag(kMainCameraTag);
            ok = writer.AddObject(*camera, kFirstSceneCameraObjectLocalID) &&
                 writer.AddObject(*camera->GetComponentAtIndex(0), kFirstSceneCameraTransformLocalID) &&
                 writer.AddObject(*camera->GetComponentAtIndex(1), kFirstSceneCameraLocalID);
        }
        if (!ok)
            error = "Could not create the first scene's camera";
    }

    const std::string mainData = AppendPathName(dataFolder, "mainData");
    // Skipped after any earlier failure, so a build that could not create its objects does not
    // write a partial file here.
    if (ok && !writer.WriteToFile(mainData))
    {
        error = "Could not write " + mainData;
        ok = false;
    }
    if (ok && options.writeSharedAssets)
    {
        // A fresh writer with no objects gives the empty file. When this write fails the result is
        // false, although "mainData" has already been written.
        SerializedFileWriter shared;
        const std::string sharedPath = AppendPathName(dataFolder, "sharedassets0.assets");
        if (!shared.WriteToFile(sharedPath))
        {
            error = "Could not write " + sharedPath;
            ok = false;
        }
    }

    // Cleanup runs on success and failure alike, after the writing is over. The game objects go
    // first, while the script their behaviour refers to still exists.
    if (camera != nullptr)
        DestroyObjectImmediate(camera);
    if (first != nullptr)
        DestroyObjectImmediate(first);
    for (Object* object : made)
        DestroySingleObject(object);
    // Comes after the loop above, so the physics manager is destroyed while the kit is still
    // running.
    if (startPhysics)
        PhysicsManager::CleanupClass();
    return ok;
}
