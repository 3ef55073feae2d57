// The text of a GameLiterals constant by its name, for the game tests.
#include "Tests/Game/GameState/GameTestSupport.h"

#include <gtest/gtest.h>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// The name goes to the managed lookup as its one argument, and the text is taken from
// LastManagedResult straight after that call.
std::string GameLiteral(const std::string& name)
{
    void* arguments[] = {mono_string_new(mono_domain_get(), name.c_str())};
    const std::string failure = RunManagedMethod("GameLiteralTexts", "Get", arguments);
    MonoObject* text = LastManagedResult();
    // A failed call and a null result end alike: ADD_FAILURE records it without stopping the test.
    if (!failure.empty() || text == nullptr)
    {
        ADD_FAILURE() << "GameLiterals has no text " << name << " " << failure;
        return std::string();
    }
    return ScriptingStringToCpp(reinterpret_cast<MonoString*>(text));
}
