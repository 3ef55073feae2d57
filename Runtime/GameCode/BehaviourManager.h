#pragma once
// The behaviour managers, the update lists of enabled behaviours (update, fixed, late).
#include <cstdint>
#include <functional>
#include <map>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/LinkedList.h"

class Behaviour;

// One membership of a behaviour in one update list; the node points to its behaviour.
typedef ListNode<Behaviour> BehaviourListNode;

// An update list: members grouped by a signed key, smaller keys called first, and within a key
// in the order they joined. Members added since the last update wait in a pending list and are
// first called at the manager's next update; a member removed during a pass is not called
// afterwards in that pass. The managers are not engine objects. Main thread only, no lock.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager();
    // Unlinks every node of every list; the behaviours themselves are not touched.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // The per-pass entry point: calls the subclass's member operation on every member.
    virtual void Update() = 0;

    // Links the node at the end of the key's pending list (unlinking it from any list first).
    void AddBehaviour(BehaviourListNode& node, int32_t key);
    // Unlinks the node from whichever list holds it; nothing when it is in none.
    void RemoveBehaviour(BehaviourListNode& node);

    // The number of keys used so far (entries live as long as the manager).
    size_t GetKeyCount() const { return m_Lists.size(); }

protected:
    // Moves every pending member, in order, to the end of its key's called list.
    void IntegrateLists();
    void CommonUpdate(void (Behaviour::*memberOperation)());

private:
    struct Lists
    {
        List<Behaviour> called;
        List<Behaviour> pending;
    };
    typedef std::map<int32_t, Lists, std::less<int32_t>, STLAllocator<std::pair<const int32_t, Lists>, kMemSTL> > ListMap;
    ListMap m_Lists;
};

// Behaviour::Update, once per frame after the GUI input events and navigation.
class BehaviourManager : public BaseBehaviourManager
{
public:
    virtual void Update() override;
};

// Behaviour::FixedUpdate, once per fixed step before the physics step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    virtual void Update() override;
};

// Behaviour::LateUpdate, once per frame after animation, physics, networking and particles.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    virtual void Update() override;
};

// Behaviour::Update, once per frame after the queued script messages are delivered.
class UpdateManager : public BaseBehaviourManager
{
public:
    virtual void Update() override;
};

// The four process-wide managers. They exist from the post-initialise step of class Behaviour
// (CreateBehaviourManagers) to its clean-up step (DestroyBehaviourManagers); the reference
// getters need them to exist, the Ptr getters answer null before and after.
BaseBehaviourManager& GetBehaviourManager();
BaseBehaviourManager& GetFixedBehaviourManager();
BaseBehaviourManager& GetLateBehaviourManager();
BaseBehaviourManager& GetUpdateManager();
BaseBehaviourManager* GetBehaviourManagerPtr();
BaseBehaviourManager* GetFixedBehaviourManagerPtr();
BaseBehaviourManager* GetLateBehaviourManagerPtr();
BaseBehaviourManager* GetUpdateManagerPtr();

// Creates them in the order BehaviourManager, FixedBehaviourManager, LateBehaviourManager,
// UpdateManager (nothing when they exist); destroys them in the same order.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
