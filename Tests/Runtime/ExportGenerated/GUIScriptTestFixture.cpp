// The fixtures of the GUI script tests: the GUI manager, a virtual clock, events sent, floats
// read back.
#include "Tests/Runtime/ExportGenerated/GUIScriptTestFixture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerGUIDispatchCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

// Sets up and takes down the GUI manager for two fixtures and carries events into managed code and
// floats back out. A manager is created only when none exists, and only then destroyed, so one
// that was already there survives. In the script fixture, events and repaints go through the
// manager to the registered behaviour, whose recorded floats are then fetched by a managed call.
void GUIManagerTest::SetUp()
{
    if (GetGUIManager() == nullptr)
    {
        GUIManager::Create();
        madeManager = true;
    }
}

void GUIManagerTest::TearDown()
{
    ResetGUIStyleGlobals();
    if (madeManager)
        GUIManager::Destroy();
}

void GUIScriptTest::SetUp()
{
    // Start the virtual clock at the real one, so the engine's real time stays small and exact.
    clock.SetTime(GetMonotonicTime());
    SetMonotonicClock(&clock);
    Call("Clear");
    behaviour = AddFixtureBehaviour(m_Fixture, "gui", m_Created);
    ASSERT_NE(nullptr, behaviour);
    m_MadeManager = GetGUIManager() == nullptr;
    if (m_MadeManager)
        GUIManager::Create();
    SetGUIDispatchCalls(&GetPlayerGUIDispatchCalls());
    GetGUIManager()->AddGUIScript(*behaviour);
}

void GUIScriptTest::TearDown()
{
    // SetUp can stop before a manager or behaviour exists, hence both checks. The script is
    // unregistered while its object is still alive, since the loop below destroys it.
    if (GUIManager* manager = GetGUIManager())
        if (behaviour != nullptr)
            manager->RemoveGUIScript(*behaviour);
    SetGUIDispatchCalls(nullptr);
    if (m_MadeManager)
        GUIManager::Destroy();
    // IDs are kept instead of pointers, so an object already destroyed is looked up as null and
    // skipped.
    for (int32_t instanceID : m_Created)
        if (Object* object = LookupObjectByInstanceID(instanceID))
            DestroyObjectImmediate(object);
    RunManagedMethod(m_Fixture, "Clear");
    // Drawn text leaves its meshes in the generator cache.
    TextMeshGenerator2::Flush();
    // The clock is a member of this fixture, so it must be uninstalled before the fixture dies.
    SetMonotonicClock(nullptr);
}

void GUIScriptTest::Send(int type, float x, float y, float deltaX, float deltaY)
{
    InputEvent event;
    event.type = type;
    event.mousePositionX = x;
    event.mousePositionY = y;
    event.deltaX = deltaX;
    event.deltaY = deltaY;
    GUIManager& manager = *GetGUIManager();
    manager.QueueEvent(event);
    manager.ProcessInputEvents();
}

void GUIScriptTest::Repaint() { GetGUIManager()->Repaint(); }

std::vector<float> GUIScriptTest::TakeFloats(const char* method)
{
    // A fatal assertion needs a void function, so a failure here is recorded and the code goes on.
    EXPECT_EQ("", RunManagedMethod(m_Fixture, method));
    MonoArray* array = reinterpret_cast<MonoArray*>(LastManagedResult());
    if (array == nullptr)
        return {};
    const float* values = ScriptingArrayElements<float>(array);
    // Copies the values out, so the result does not depend on the managed array staying alive.
    return std::vector<float>(values, values + mono_array_length(array));
}

void GUIScriptTest::Call(const char* method, void** arguments) { ASSERT_EQ("", RunManagedMethod(m_Fixture, method, arguments)); }
