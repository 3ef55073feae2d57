// The recording loader in place of Application.LoadLevelAsync's internal call, for every test
// of this program: registered after the engine's own calls, so the name resolves here.
#include "Tests/Game/FrontEnd/SceneLoadRecorder.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

std::vector<std::string>& RecordedSceneLoads()
{
    static std::vector<std::string> loads;
    return loads;
}

std::vector<std::string>& RecordedEngineCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

std::function<void(const std::string&)>& SceneLoadHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

namespace
{
// static AsyncOperation Application.LoadLevelAsync(string name, int index, bool additive, bool mustCompleteNextFrame)
MonoObject* RecordingLoadLevelAsync(MonoString* name, int32_t, ScriptingBool, ScriptingBool mustCompleteNextFrame)
{
    const std::string scene = ScriptingStringToCpp(name);
    const std::string load = scene + (FromScriptingBool(mustCompleteNextFrame) ? " next frame" : " background");
    if (SceneLoadHook())
        SceneLoadHook()(scene);
    RecordedSceneLoads().push_back(load);
    RecordedEngineCalls().push_back("load " + load);
    return nullptr;
}

void RegisterRecordingLoader()
{
    mono_add_internal_call("VeltaEngine.Application::LoadLevelAsync", reinterpret_cast<const void*>(&RecordingLoadLevelAsync));
}
BindingTestNatives g_Natives(&RegisterRecordingLoader);
}   // namespace
