// The behaviour managers: adding and removing behaviours and the common update.
#include "Runtime/GameCode/BehaviourManager.h"

#include "Runtime/GameCode/Behaviour.h"

namespace
{
    BaseBehaviourManager* g_BehaviourManager = nullptr;
    BaseBehaviourManager* g_FixedBehaviourManager = nullptr;
    BaseBehaviourManager* g_LateBehaviourManager = nullptr;
    BaseBehaviourManager* g_UpdateManager = nullptr;
}

BaseBehaviourManager::BaseBehaviourManager()
{
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (ListMap::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        it->second.called.Clear();
        it->second.pending.Clear();
    }
    m_Lists.clear();
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t key)
{
    // try_emplace builds both roots in place the first time a key is used; map nodes never move,
    // so the roots keep their addresses while members link to them.
    Lists& lists = m_Lists.try_emplace(key).first->second;
    lists.pending.PushBack(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (ListMap::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
        it->second.called.Append(it->second.pending);
}

namespace
{
const size_t kPrefetchedWalkFrom = 1024;
}

void BaseBehaviourManager::CommonUpdate(void (Behaviour::*memberOperation)())
{
    IntegrateLists();

    // A key created during the pass is inserted into the map in place and visited when the walk
    // reaches it; its called list is empty then, since new members wait in the pending list.
    for (ListMap::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        List<Behaviour>& called = it->second.called;
        // Every member waits in the iterator's list and goes back to the called list just before
        // its call, so a member that leaves during the pass is never reached.
        List<Behaviour> waiting;
        waiting.Swap(called);
        size_t walked = 0;
        while (!waiting.empty())
        {
            BehaviourListNode& current = waiting.front();
            called.PushBack(current);
            // Past a thousand members or so their objects no longer fit a core's cache and lie
            // all over memory: ask for the next member and the one after it while this one runs.
            // Before that the asking only costs. Prefetching reads nothing, so a member the call
            // removes is harmless.
            if (++walked > kPrefetchedWalkFrom && !waiting.empty())
            {
                BehaviourListNode* next = &waiting.front();
                const char* member = reinterpret_cast<const char*>(next->GetData());
                __builtin_prefetch(member);
                __builtin_prefetch(member + 64);
                __builtin_prefetch(next->GetNext());
            }
            (current.GetData()->*memberOperation)();
        }
    }
}

void BehaviourManager::Update() { CommonUpdate(&Behaviour::Update); }
void FixedBehaviourManager::Update() { CommonUpdate(&Behaviour::FixedUpdate); }
void LateBehaviourManager::Update() { CommonUpdate(&Behaviour::LateUpdate); }
void UpdateManager::Update() { CommonUpdate(&Behaviour::Update); }

BaseBehaviourManager& GetBehaviourManager() { return *g_BehaviourManager; }
BaseBehaviourManager& GetFixedBehaviourManager() { return *g_FixedBehaviourManager; }
BaseBehaviourManager& GetLateBehaviourManager() { return *g_LateBehaviourManager; }
BaseBehaviourManager& GetUpdateManager() { return *g_UpdateManager; }
BaseBehaviourManager* GetBehaviourManagerPtr() { return g_BehaviourManager; }
BaseBehaviourManager* GetFixedBehaviourManagerPtr() { return g_FixedBehaviourManager; }
BaseBehaviourManager* GetLateBehaviourManagerPtr() { return g_LateBehaviourManager; }
BaseBehaviourManager* GetUpdateManagerPtr() { return g_UpdateManager; }

void CreateBehaviourManagers()
{
    if (g_BehaviourManager == nullptr)
        g_BehaviourManager = new BehaviourManager();
    if (g_FixedBehaviourManager == nullptr)
        g_FixedBehaviourManager = new FixedBehaviourManager();
    if (g_LateBehaviourManager == nullptr)
        g_LateBehaviourManager = new LateBehaviourManager();
    if (g_UpdateManager == nullptr)
        g_UpdateManager = new UpdateManager();
}

void DestroyBehaviourManagers()
{
    delete g_BehaviourManager;
    g_BehaviourManager = nullptr;
    delete g_FixedBehaviourManager;
    g_FixedBehaviourManager = nullptr;
    delete g_LateBehaviourManager;
    g_LateBehaviourManager = nullptr;
    delete g_UpdateManager;
    g_UpdateManager = nullptr;
}
