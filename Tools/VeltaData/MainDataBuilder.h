#pragma once
// A "mainData" written from code, for tests.
#include <map>
#include <string>
#include <vector>

// A "mainData" written from code, for tests (the command builds from Content/, see
// ContentBuilder.h): every global manager of the manager table at local IDs 1 to 18 (slot i at
// local ID i + 1) and a first scene of one game object with a Transform after them. Tests use
// the switches to write broken variants.
struct MainDataOptions
{
    // The build settings' level list; entry 0 is the first scene.
    std::vector<std::string> levels = { "Scenes/Main.level" };
    // The script assemblies the script runtime loads from "Managed".
    std::vector<std::string> assemblyNames = { "VeltaEngine.dll" };
    std::string firstObjectName = "Main";
    // The player setting's orientation number: the game plays in landscape (3, landscape left).
    int defaultScreenOrientation = 3;
    // Slots whose manager is left out of the file.
    std::vector<int> omittedSlots;
    // Slots whose local ID holds an object of another class (slot -> class ID).
    std::map<int, int> replacedSlots;
    // Also write an empty "sharedassets0.assets".
    bool writeSharedAssets = true;
    // The script class of a behaviour on the first scene's object ("" for none), with its
    // assembly; the script manager lists its script.
    std::string firstObjectScript;
    std::string firstObjectScriptAssembly;
    // The sample behaviour's serialized fields, in its declaration order: a float, a string and
    // a reference to the first scene's Transform. The tool loads no scripts, so it writes them in
    // the script's layout itself; off for scripts without these fields.
    bool firstObjectSampleFields = false;
    // A game object "Main Camera" tagged "MainCamera" with a Transform and a Camera.
    bool firstSceneCamera = false;
    float sampleRate = 0;
    std::string sampleGreeting;
};

class Object;
class ScriptMapper;
class SerializedFileWriter;
// Lists every built-in shader in the script mapper, as references into the built-in resources
// file through stand-in shaders added to made (the caller destroys them).
void ListBuiltinShaders(ScriptMapper& mapper, SerializedFileWriter& writer, std::vector<Object*>& made);

// The sample's assemblies (the sample script assembly at entry 2) and its heartbeat behaviour
// on the first scene with its fields set, as Content/ gives them.
MainDataOptions SampleMainDataOptions();

// The local ID of the first scene's game object; its Transform follows it, then the behaviour's
// script and the behaviour when there is one.
enum { kFirstSceneGameObjectLocalID = 19, kFirstSceneTransformLocalID = 20, kFirstSceneScriptLocalID = 21, kFirstSceneBehaviourLocalID = 22 };
// The first scene's camera (when asked for): its game object, Transform and Camera.
enum { kFirstSceneCameraObjectLocalID = 23, kFirstSceneCameraTransformLocalID = 24, kFirstSceneCameraLocalID = 25 };

// Writes "mainData" (and "sharedassets0.assets") into the folder, creating it when needed. The
// engine's classes must be registered (they are when they are not yet). Every object made for
// the file is destroyed again. False with a reason in error.
bool BuildMainData(const std::string& dataFolder, std::string& error);
bool BuildMainData(const std::string& dataFolder, const MainDataOptions& options, std::string& error);
