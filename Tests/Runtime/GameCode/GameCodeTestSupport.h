/*
 * Gives the game-code tests a one-time engine start and a behaviour that writes down what is done
 * to it. A test calls EnsureGameCodeEngineInitialized first and then makes behaviours through
 * Create; when one is added to its manager, its nodes enter the lists it was made for. Updates
 * coming from those lists pass through Record into the log that BehaviourEvents keeps for the
 * whole process, and then on to the test's onCall hook.
 */
#pragma once
// Start-up and a recording behaviour for the behaviour and delayed-call tests.
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

// Start-up as far as behaviours, game objects and managers need it.
inline void EnsureGameCodeEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    EnsureEngineCoreInitialized();
    Velta::GameObject::InitializeMessageHandlers();
}

inline std::vector<std::string>& BehaviourEvents()
{
    // Nothing here empties the log, so a test that compares it has to clear what earlier tests
    // left.
    static std::vector<std::string> events;
    return events;
}

// A behaviour that enters the lists it is told to, with a key, and records every call; a test
// may give it work to do during its Update.
class ListedBehaviour : public Behaviour
{
public:
    // Bits, to be combined: 5 enters the update and the late list.
    enum { kUpdateList = 1, kFixedList = 2, kLateList = 4 };

    ListedBehaviour(const char* name, int lists, int32_t key)
        : Behaviour(kMemBaseObject, kCreateObjectDefault), m_Name(name), m_Lists(lists), m_Key(key),
          m_UpdateNode(this), m_FixedNode(this), m_LateNode(this) {}

    static ListedBehaviour* Create(const char* name, int lists = kUpdateList, int32_t key = 0)
    {
        // Memory comes from the engine's labelled allocator, hence the placement new in the next
        // step.
        void* memory = AllocateWithLabel(sizeof(ListedBehaviour), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        ListedBehaviour* behaviour = new (memory) ListedBehaviour(name, lists, key);
        Object::AssignNewInstanceID(behaviour);
        return behaviour;
    }

    virtual void Update() override { Record("U"); }
    virtual void FixedUpdate() override { Record("F"); }
    virtual void LateUpdate() override { Record("L"); }
    virtual void AddToManager() override
    {
        addCount++;
        if (m_Lists & kUpdateList) GetBehaviourManager().AddBehaviour(m_UpdateNode, m_Key);
        if (m_Lists & kFixedList) GetFixedBehaviourManager().AddBehaviour(m_FixedNode, m_Key);
        if (m_Lists & kLateList) GetLateBehaviourManager().AddBehaviour(m_LateNode, m_Key);
    }
    virtual void RemoveFromManager() override
    {
        removeCount++;
        // All three nodes are handed over whatever m_Lists says, including those that never
        // entered a list.
        GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
        GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
        GetLateBehaviourManager().RemoveBehaviour(m_LateNode);
    }

    // The key is read in AddToManager, so a new one counts from the next time the behaviour is
    // added.
    void SetKey(int32_t key) { m_Key = key; }
    bool IsInAnyList() const { return m_UpdateNode.IsInList() || m_FixedNode.IsInList() || m_LateNode.IsInList(); }

    int addCount = 0;
    int removeCount = 0;
    void (*onCall)(ListedBehaviour& self) = nullptr;

protected:
    // Being protected, it stops tests from deleting a behaviour directly or putting one on the
    // stack.
    virtual ~ListedBehaviour() override {}

private:
    void Record(const char* member)
    {
        // The event is written before the hook runs, so the log has it even if the hook removes
        // the behaviour.
        BehaviourEvents().push_back(m_Name + ":" + member);
        if (onCall != nullptr)
            onCall(*this);
    }
    std::string m_Name;
    int m_Lists;
    int32_t m_Key;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedNode;
    BehaviourListNode m_LateNode;
};
