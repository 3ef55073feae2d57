#pragma once
// The tween engine's component, known by class name as a player's data lists it: scripts that
// launch tweens add it by name. Script tests register it once before their first launch.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

inline void RegisterTweenEngineComponent()
{
    const int tweenAssembly = 4;
    if (TestScriptManager().FindScriptByClassName("TweenEngine") != nullptr)
        return;
    MonoClass* klass = mono_class_from_name(TestScriptManager().GetAssemblyImage(tweenAssembly), "", "TweenEngine");
    if (klass != nullptr)
        TestScriptManager().RegisterScript(CreateMonoScriptForClass(klass));
}
