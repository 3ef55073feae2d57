// The refusals of adding a script component, one per script state.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ObjectTransferSupport.h"

namespace
{
// Supplies scripts in a chosen state. They are made through objects, which keeps hold of them, so
// the tests pass the pointers on without deleting them.
class MonoScriptChecksTest : public ::testing::Test
{
protected:
    // A script named name, linked to the test assembly's class (left unlinked for null).
    MonoScript* Script(const char* name, const char* className)
    {
        MonoScript* script = objects.Produce<MonoScript>();
        script->SetName(name);
        // Skipping Rebuild is not the same as rebuilding with a class that was not found: the
        // first reads as not yet compiled, the second as not derived from MonoBehaviour.
        if (className != nullptr)
            script->Rebuild(TestScriptClass(className));
        return script;
    }
    
    ProducedObjects objects;
};
}

TEST_F(MonoScriptChecksTest, EachScriptStateHasItsRefusal)
{
    // An empty error marks the one row that passes. In .NET an interface also counts as abstract,
    // so the InterfaceScript row also fixes which of the two messages wins.
    const struct { const char* className; bool link; const char* error; } cases[] = {
        { "GoodBehaviour", true, "" },
        { nullptr, false, "Script S has not finished compilation yet. Please wait until compilation of the script has finished and try again." },
        { "NoSuchClass", true, "Can't add script behaviour S. The script needs to derive from MonoBehaviour!" },
        { "PlainClass", true, "Can't add script behaviour S. The script needs to derive from MonoBehaviour!" },
        { "DataAsset", true, "Can't add script behaviour S. The script needs to derive from MonoBehaviour!" },
        { "AbstractScript", true, "Can't add script behaviour S. The script class can't be abstract!" },
        { "InterfaceScript", true, "Can't add script behaviour S. The script can't be an interface!" },
        { "GenericScript`1", true, "Can't add script behaviour 'S'. Generic MonoBehaviours are not supported." },
    };
    for (const auto& c : cases)
    {
        MonoScript* script = Script("S", c.link ? c.className : nullptr);
        std::string error;
        // The return value and the text must agree: true goes with an empty error, false with a
        // message.
        EXPECT_EQ(c.error[0] == '\0', CheckScriptCanBeAdded(*script, error)) << (c.className ? c.className : "unlinked");
        EXPECT_EQ(c.error, error) << (c.className ? c.className : "unlinked");
    }
}

TEST_F(MonoScriptChecksTest, TheDefaultsNeverClaimAScriptBehaviourWasAdded)
{
    // Until behaviours can hold scripts, a script that passes its checks is still refused and
    // the game object is left as it was.
    Velta::GameObject* gameObject = CreateGameObject("g", "Transform", nullptr);
    ASSERT_NE(nullptr, gameObject);
    std::string error;
    // GoodBehaviour passes the checks, so this refusal comes from the step after them. The same
    // error string is used for the three calls, so each has to replace the text left by the one
    // before.
    EXPECT_EQ(nullptr, AddComponent(*gameObject, 114, Script("Good", "GoodBehaviour"), &error));
    EXPECT_EQ("Can't add script behaviour Good. Script behaviours cannot hold a script yet.", error);
    EXPECT_EQ(nullptr, AddComponent(*gameObject, 114, Script("Abstract", "AbstractScript"), &error));
    EXPECT_EQ("Can't add script behaviour Abstract. The script class can't be abstract!", error);
    // A text asset is an object but not a script, and gets the message for a script that was not
    // found.
    EXPECT_EQ(nullptr, AddComponent(*gameObject, 114, objects.Produce<TextAsset>(), &error));
    EXPECT_EQ("Can't add script behaviour because the script couldn't be found.", error);
    // The one component is the Transform from CreateGameObject; none of the three refused calls
    // left anything behind.
    EXPECT_EQ(1, gameObject->GetComponentCount());
    DestroyObjectImmediate(gameObject);

    // Whether a script has a class is the script's own answer.
    ScriptBehaviourQueries& queries = GetScriptBehaviourQueries();
    EXPECT_TRUE(queries.ScriptHasClass(Script("Good", "GoodBehaviour")));
    EXPECT_FALSE(queries.ScriptHasClass(Script("Unlinked", nullptr)));
    // Null counts as having no class, so callers can ask without checking the script first.
    EXPECT_FALSE(queries.ScriptHasClass(nullptr));
}
