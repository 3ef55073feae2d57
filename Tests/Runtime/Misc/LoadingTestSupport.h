#pragma once
// Engine classes, fake preferences and recording services for the loading tests.
#include <map>
#include <string>
#include <vector>
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Misc/LoadingServices.h"
#include "Runtime/Utilities/Word.h"

// Registers the engine's classes once per test program (other fixtures of this program may
// have done it already).
inline void EnsureEngineClasses()
{
    if (FindClassRecord(129) != nullptr)
        return;
    RegisterAllClasses();
    InitializeAllClasses();
}

// An in-memory preference store.
struct FakePrefs : PlayerPrefsInterface
{
    std::map<std::string, int> values;
    int GetInt(const char* key, int defaultValue) override
    {
        auto found = values.find(key);
        return found != values.end() ? found->second : defaultValue;
    }
    bool SetInt(const char* key, int value) override { values[key] = value; return true; }
};

// Records what the settings push into the texture, LOD and screen systems.
struct RecordingServices : LoadingServicesInterface
{
    std::vector<std::string> calls;
    bool linear = false;
    bool lodGroupManager = true;
    void UploadTexturesLoadedInBackground() override { calls.push_back("Upload"); }
    void SetAnisotropicMode(int mode) override { calls.push_back(Format("Aniso:%d", mode)); }
    void SetGlobalMipLimit(int limit, bool reload) override { calls.push_back(Format("Mip:%d:%d", limit, reload)); }
    bool IsLinearColorSpaceSupported() override { return linear; }
    bool HasLODGroupManager() override { return lodGroupManager; }
    void SetLODBias(float bias) override { calls.push_back(Format("LODBias:%g", bias)); }
    void SetMaximumLODLevel(int level) override { calls.push_back(Format("MaxLOD:%d", level)); }
    void RequestResolution(int w, int h, bool full, int rate) override { calls.push_back(Format("Resolution:%d:%d:%d:%d", w, h, full, rate)); }
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& call : calls)
            n += call.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
};

// Destroys engine objects made by a test.
template<class T> void DestroyTestObject(T* object)
{
    if (object != nullptr)
        DestroySingleObject(object);
}

inline int CountOccurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        count++;
    return count;
}
