// Game objects and components: the component list, activation, the message handler matrix,
// serialized form and repairs after load.
#include "Runtime/BaseClasses/GameObject.h"

#include <set>
#include <vector>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The per-class handler records while the classes register, until the matrix is built.
MessageForwarders* g_WorkingForwarders = nullptr;
// Highest class ID derived from Component (abstract ones included) + 1, computed once.
int32_t g_ComponentClassBound = -1;

// Null until SetGameObjectChildrenFunction is called. Until then CollectHierarchyChildrenFirst
// finds no children and yields just the root.
Velta::GameObjectChildrenFunction g_ChildrenFunction = nullptr;

// The table is made on first use, so classes can register their handlers in any order without a
// setup call. A call after DiscardWorkingForwarders starts a new, empty table.
MessageForwarders& GetWorkingForwarders()
{
    if (g_WorkingForwarders == nullptr)
        g_WorkingForwarders = new (AllocateWithLabel(sizeof(MessageForwarders), 16, kMemPermanent, 0, __FILE__, __LINE__)) MessageForwarders();
    return *g_WorkingForwarders;
}

void DiscardWorkingForwarders()
{
    if (g_WorkingForwarders == nullptr)
        return;
    // The table was built by placement new in labelled memory, so it is destroyed by hand and its
    // memory given back under the same label; a plain delete would not match the allocation. The
    // null pointer then makes a second call do nothing.
    g_WorkingForwarders->~MessageForwarders();
    FreeWithLabel(g_WorkingForwarders, kMemPermanent);
    g_WorkingForwarders = nullptr;
}

// Gives the record of a class, growing the table to hold it; null for a negative ID. The pointer
// leads into a resizable table, so it must be used before another class is asked for, as that call
// may move the records.
MessageForwarder* GetWorkingForwarder(int32_t classID)
{
    if (classID < 0)
        return nullptr;
    // Runs on the first request only. If no component class were found, the bound would become -1
    // + 1 = 0, which is no longer negative, so the search is still not repeated.
    if (g_ComponentClassBound < 0)
    {
        std::vector<int32_t> components;
        FindAllDerivedClasses(Velta::Component::GetClassIDStatic(), components, false);
        int32_t highest = -1;
        for (int32_t id : components)
            highest = id > highest ? id : highest;
        g_ComponentClassBound = highest + 1;
    }
    MessageForwarders& forwarders = GetWorkingForwarders();
    // Takes the larger of the component bound and this class's own need. With a bound of 200,
    // class 20 asks for 200 records at once, while class 250 asks for 251, so an ID above the
    // bound still gets its record.
    size_t needed = (size_t)g_ComponentClassBound > (size_t)classID + 1 ? (size_t)g_ComponentClassBound : (size_t)classID + 1;
    if (forwarders.size() < needed)
        forwarders.resize(needed);
    return &forwarders[(size_t)classID];
}

// Levels below a game object that recursive activation reaches at most (loaded hierarchies
// may be deeper than the stack holds).
constexpr int kMaxActivationDepth = 2000;

// Children before parents, depth first in child order, the root last. Each game object is
// taken once, even when loaded data makes its hierarchy loop.
void CollectHierarchyChildrenFirst(Velta::GameObject& root, dynamic_array<Velta::GameObject*>& output, std::set<Velta::GameObject*>& seen, int depth)
{
    // An object already in the set ends the recursion here. That is what stops a looping hierarchy
    // and keeps an object reached by two paths from being listed twice.
    if (!seen.insert(&root).second)
        return;
    // The root has depth 0. An object at depth 2000 is still put in the output, but its children
    // are not visited.
    if (g_ChildrenFunction != nullptr && depth < kMaxActivationDepth)
    {
        dynamic_array<Velta::GameObject*> children(kMemBaseObjectTemp);
        g_ChildrenFunction(root, children);
        for (size_t i = 0; i < children.size(); i++)
            if (children[i] != nullptr)
                CollectHierarchyChildrenFirst(*children[i], output, seen, depth + 1);
    }
    // Added after the recursion, which gives the order. For a root A with children B and D, where
    // B has a child C, the output is C, B, D, A.
    output.push_back(&root);
}
}

// The lists are built at the first call, so they exist whenever a caller first needs them,
// whatever the order in which static objects are initialised.
ActiveGameObjectLists& GetActiveGameObjectLists()
{
    static ActiveGameObjectLists lists;
    return lists;
}

namespace Velta
{
// The hierarchy is known here only through this function, which fills an array with the direct
// children of a game object. Setting null limits recursive activation to the object it is called
// on.
void SetGameObjectChildrenFunction(GameObjectChildrenFunction function)
{
    g_ChildrenFunction = function;
}

// --- GameObject -------------------------------------------------------------------------------

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Component(kMemBaseObject), m_Layer(0), m_Tag(0), m_IsActive(false), m_IsDestroying(false),
      m_SupportedMessages(0), m_ActiveGONode(this)
{
}

GameObject::~GameObject()
{
    // The list node is a member of this object, so a node left linked would leave its list
    // pointing into freed memory.
    m_ActiveGONode.RemoveFromList();
}

// Runs for every mode alike. The mask depends on the components and the list on the tag and active
// flag, all of which loading may have changed, so both are worked out again.
void GameObject::AwakeAfterLoad(int mode)
{
    SetSupportedMessagesDirty();
    RelinkActiveNode();
}

// The component list passes through a temporary list of class ID and pointer pairs. Writing needs
// just that copy; reading and ID remapping must also carry the result back into m_Component.
template<class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    // A clone transfer leaves the component list out, so the receiving object keeps the list it
    // has. Component::Transfer leaves out the owner link in the same case.
    if ((transfer.GetFlags() & kPerformCloneTransfer) == 0)
    {
        typedef std::pair<SInt32, TaggedObjectPtr<Component>> Entry;
        std::vector<Entry, STLAllocator<Entry, kMemSerializationTemp>> entries;
        entries.reserve(m_Component.size());
        for (size_t i = 0; i < m_Component.size(); i++)
            entries.push_back(Entry(m_Component[i].classID, m_Component[i].component));
        transfer.Transfer(entries, "m_Component", 0x10041);
        if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        {
            ComponentPair empty;
            empty.classID = 0;
            empty.component.SetObject(nullptr);
            // The list takes the length that was read, and each slot gets its class ID and
            // instance ID without being resolved. Reading therefore loads no component; that waits
            // until an entry is first resolved.
            m_Component.resize_initialized(entries.size(), empty);
            for (size_t i = 0; i < entries.size() && i < m_Component.size(); i++)
            {
                m_Component[i].classID = entries[i].first;
                m_Component[i].component.SetInstanceID(entries[i].second.GetInstanceID());
            }
        }
        else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        {
            // Only entries whose ID really changed are written. The others keep what they hold,
            // which may be an address already resolved.
            for (size_t i = 0; i < entries.size() && i < m_Component.size(); i++)
                if (entries[i].second.GetInstanceID() != m_Component[i].component.GetInstanceID())
                    m_Component[i].component.SetInstanceID(entries[i].second.GetInstanceID());
        }
    }
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    // The flag is stored as one byte. It is copied back only when reading, where any value other
    // than 0 counts as active.
    UInt8 active = m_IsActive ? 1 : 0;
    transfer.Transfer(active, "m_IsActive");
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        m_IsActive = active != 0;
}

// Repairs run in phases so that none walks a list it changes: resolving a component may load
// it, and its own repair may add it to this list (a component naming this game object as owner).
// Entries are resolved first; the list is then judged from a copy, and the kept entries plus any
// added meanwhile replace it.
void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    RemoveUnloadableComponents();
    // Loading a component can run Component::CheckConsistency, which may append to this list. The
    // size is read again on each pass, so such additions are resolved too.
    for (size_t i = 0; i < m_Component.size(); i++)
        ResolveComponentAt(i);
    RepairComponents();

    // This has to follow the repairs, because they may drop an entry of class 4, for instance one
    // that belongs to another game object. Checked earlier, the object could end up without one.
    if (GetComponentExactClass(4) == nullptr)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        AddComponent(*this, 4, nullptr, nullptr);
    }
    SetSupportedMessagesDirty();
}

namespace
{
// Judges an entry by its instance ID alone: either the object is live already, or the ID is
// reported as available. The entry itself is not resolved.
bool IsComponentLoadable(const TaggedObjectPtr<Component>& entry)
{
    const int32_t instanceID = entry.GetInstanceID();
    return LookupObjectByInstanceID(instanceID) != nullptr || IsInstanceIDAvailable(instanceID);
}
}

// Entries that name no live object and nothing loadable go first, before anything resolves.
void GameObject::RemoveUnloadableComponents()
{
    // Nearly always every entry can be had: the list is rebuilt only from the first that cannot.
    size_t first = 0;
    while (first < m_Component.size() && IsComponentLoadable(m_Component[first].component))
        first++;
    if (first == m_Component.size())
        return;
    // Entries before the first bad one are copied without a second check. If entry 2 of 5 is the
    // first bad one, 0 and 1 are copied, 2 is reported and left out, and 3 and 4 are checked one
    // by one.
    Container kept(kMemBaseObject);
    kept.reserve(m_Component.size());
    for (size_t i = 0; i < first; i++)
        kept.push_back(m_Component[i]);
    for (size_t i = first; i < m_Component.size(); i++)
    {
        if (!IsComponentLoadable(m_Component[i].component))
            ErrorStringObject(Format("Component %s could not be loaded when loading game object. Cleaning up!", ClassIDToString(m_Component[i].classID)), GetInstanceID());
        else
            kept.push_back(m_Component[i]);
    }
    m_Component = kept;
}

void GameObject::RepairComponents()
{
    // The loop walks this copy because Resolve can add to m_Component, which could move the
    // entries under a loop that walked the list itself.
    const Container entries(m_Component);
    Container kept(kMemBaseObject);
    kept.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); i++)
    {
        ComponentPair entry = entries[i];
        Component* component = entry.component.Resolve();
        if (component == nullptr)
        {
            ErrorStringObject(std::string("Failed to load component (") + ClassIDToString(entry.classID) + ")! Removing it!", GetInstanceID());
            continue;
        }
        // Three cases follow. A component without an owner is adopted and kept; one owned by
        // another game object is dropped from this list but not destroyed; one that already names
        // this object is kept as it is.
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == nullptr)
        {
            component->SetGameObjectInternal(this);
            ErrorStringObject(std::string("Component (") + component->GetClassName() + ") has a broken GameObject reference. Fixing!", GetInstanceID());
        }
        else if (owner != this)
        {
            ErrorStringObject(std::string("Failed to load component (") + component->GetClassName() + ")! Removing it!", GetInstanceID());
            component->SetHideFlags(13);
            continue;
        }
        // Queries cast by the stored class ID: it must be the component's own.
        entry.classID = component->GetClassID();
        entry.component.SetObject(component);
        kept.push_back(entry);
    }
    // Entries added while the copy was judged (a component relisting itself) stay behind them.
    for (size_t i = entries.size(); i < m_Component.size(); i++)
        kept.push_back(m_Component[i]);
    m_Component = kept;
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = GetDefaultLayer();
    m_Tag = kUntagged;
}

// A null name is stored as an empty string.
void GameObject::SetName(const char* name)
{
    m_Name = name ? name : "";
}

void GameObject::ResetLinks()
{
    Super::ResetLinks();
    // Only the list is emptied. The components are neither destroyed nor told; each drops its own
    // side of the link in Component::ResetLinks.
    m_Component.clear();
}

// Only components already loaded are given the flags: this runs while a file is read (also on
// the loading thread), where resolving would load through the main thread's loader. A component
// read later from the same file gets the flags from its own read.
void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    const Container entries(m_Component);
    for (size_t i = 0; i < entries.size(); i++)
    {
        const TaggedObjectPtr<Component>& entry = entries[i].component;
        // A tagged entry holds an instance ID, which is looked up among live objects and gives
        // null if the component is not loaded. An untagged entry holds the address itself.
        Component* component = entry.IsTagged() ? ObjectCast<Component>(LookupObjectByInstanceID(entry.GetInstanceID()))
                                                : reinterpret_cast<Component*>(entry.GetRawField());
        if (component != nullptr)
            component->SetHideFlags(flags);
    }
}

// The index is not checked, so callers must pass 0 to GetComponentCount() - 1. The result is null
// when the entry cannot be resolved.
Component* GameObject::GetComponentAtIndex(int index) const
{
    return ResolveComponentAt((size_t)index);
}

Component* GameObject::ResolveComponentAt(size_t index) const
{
    // Works on a copy of the entry, since resolving may load the component and that may change or
    // reallocate the list. The raw value noted next shows afterwards whether the slot still holds
    // the same entry.
    TaggedObjectPtr<Component> entry = m_Component[index].component;
    const uintptr_t held = entry.GetRawField();
    Component* component = entry.Resolve();
    // Keep the resolved address only where the entry still holds what was resolved.
    if (index < m_Component.size() && m_Component[index].component.GetRawField() == held)
        const_cast<Container&>(m_Component)[index].component.SetObject(component);
    return component;
}

// Compares the stored class IDs, so entries of other classes are not loaded by the search. The
// first match decides: if it cannot be resolved the result is null, even when a later entry has
// the same class.
Component* GameObject::GetComponentExactClass(int32_t classID) const
{
    for (size_t i = 0; i < m_Component.size(); i++)
        if (m_Component[i].classID == classID)
            return ResolveComponentAt(i);
    return nullptr;
}

// Like GetComponentExactClass, but a stored class that derives from classID matches too. List
// order decides between several matches.
Component* GameObject::GetComponentDerivedFrom(int32_t classID) const
{
    for (size_t i = 0; i < m_Component.size(); i++)
        if (IsDerivedFromClassID(m_Component[i].classID, classID))
            return ResolveComponentAt(i);
    return nullptr;
}

// Counts by stored class ID without resolving, so an entry counts even if its component is not
// loaded.
int GameObject::CountDerivedComponents(int32_t classID) const
{
    int count = 0;
    for (size_t i = 0; i < m_Component.size(); i++)
        if (IsDerivedFromClassID(m_Component[i].classID, classID))
            count++;
    return count;
}

// Gives the position in the list, or -1 for null or a component that is not listed.
// Component::CheckConsistency relies on the -1 to see that its owner does not know it.
int GameObject::GetComponentIndex(const Component* component) const
{
    if (component == nullptr)
        return -1;
    // Compared without resolving: asking must not load the other components.
    const uintptr_t address = reinterpret_cast<uintptr_t>(component);
    const int32_t instanceID = component->GetInstanceID();
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        const TaggedObjectPtr<Component>& entry = m_Component[i].component;
        if (entry.IsTagged() ? entry.GetInstanceID() == instanceID : entry.GetRawField() == address)
            return (int)i;
    }
    return -1;
}

// The entry is listed and the owner set before the component wakes, so that while waking it can
// already reach its game object and be found there. Nothing here looks for an existing entry: the
// caller must know that the component is not listed yet.
void GameObject::AddComponentInternal(Component* component)
{
    if (component == nullptr)
        return;
    ComponentPair pair;
    pair.classID = component->GetClassID();
    pair.component.SetObject(component);
    m_Component.push_back(pair);

    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    component->AwakeAfterLoad(m_IsActive ? kAwakeFromActivation : kAwakeFromCreation);

    MessageData data;
    data.SetData(component, Component::GetClassIDStatic());
    SendMessage(kDidAddComponent, data);

    SetSupportedMessagesDirty();
}

// Takes the component off the list and clears its owner, but does not destroy or deactivate it. An
// index outside the list is ignored, and an entry that cannot be resolved is still erased.
void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || index >= GetComponentCount())
        return;
    Component* component = GetComponentAtIndex(index);
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    SetSupportedMessagesDirty();
}

void GameObject::Activate()
{
    if (m_IsActive)
        return;
    if (IsPrefabParent())
    {
        ErrorString(Format("Prefab GameObject's can not be made active! (%s)", GetName()));
        return;
    }
    if (IsPersistent())
    {
        ErrorString(Format("GameObjects stored in assets can not be made active! (%s)", GetName()));
        return;
    }

    // Set before the components wake, so that one asking during its own wake-up already sees an
    // active owner. The object joins the active list last, after its components.
    m_IsActive = true;
    // The count is read again each time: components added while activating are woken too.
    for (int i = 0; i < GetComponentCount(); i++)
    {
        Component* component = GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        // The owner is set again first because AwakeAfterLoad may ask for it.
        component->SetGameObjectInternal(this);
        component->AwakeAfterLoad(kAwakeFromActivation);
    }
    RelinkActiveNode();
}

void GameObject::Deactivate(int operation)
{
    if (!m_IsActive)
        return;
    // Cleared before the calls, so the components see an inactive owner while they shut down. It
    // also makes a nested call to Deactivate return at once.
    m_IsActive = false;
    for (int i = 0; i < GetComponentCount(); i++)
        if (Component* component = GetComponentAtIndex(i))
            component->Deactivate(operation);
    m_ActiveGONode.RemoveFromList();
}

void GameObject::SetActiveRecursively(bool active)
{
    if (IsPrefabParent())
    {
        ErrorString(Format("Prefab GameObject's can not be made active! (%s)", GetName()));
        return;
    }

    dynamic_array<GameObject*> hierarchy(kMemBaseObjectTemp);
    std::set<GameObject*> seen;
    // Collected in full before anything changes, so what the components do when called cannot
    // alter which objects are visited. Children come first, so a parent's components are called
    // after those of its descendants.
    CollectHierarchyChildrenFirst(*this, hierarchy, seen, 0);

    // The whole hierarchy reads as active (or inactive) before any component is called.
    for (size_t i = 0; i < hierarchy.size(); i++)
        hierarchy[i]->m_IsActive = active;

    for (size_t g = 0; g < hierarchy.size(); g++)
    {
        GameObject& go = *hierarchy[g];
        for (int i = 0; i < go.GetComponentCount(); i++)
        {
            Component* component = go.GetComponentAtIndex(i);
            if (component == nullptr)
                continue;
            if (active)
            {
                component->SetGameObjectInternal(&go);
                component->AwakeAfterLoad(kAwakeFromActivation);
            }
            else
                component->Deactivate(kNormalDeactivate);
        }
        // Linking goes through RelinkActiveNode, so an object stored in an asset file gets the
        // flag but stays out of the lists.
        if (active)
            go.RelinkActiveNode();
        else
            go.m_ActiveGONode.RemoveFromList();
    }
}

void GameObject::WillDestroyGameObject()
{
    // Set first, because from here on SetSupportedMessagesDirty stops early and no component is
    // told of mask changes during destruction.
    m_IsDestroying = true;
    Deactivate(kWillDestroyGameObjectDeactivate);
    // A separate pass, because Deactivate returns at once for an inactive object. Its components
    // must still hear that they are about to be destroyed.
    for (int i = 0; i < GetComponentCount(); i++)
        if (Component* component = GetComponentAtIndex(i))
            component->WillDestroyComponent();
}

void GameObject::SetLayer(uint32_t layer)
{
    // 31 is accepted; 32 is reported and the old layer stays. The value is unsigned, so a negative
    // number passed in becomes large and is refused as well.
    if (layer > 31)
    {
        ErrorStringObject("A game object can only be in one layer. The layer needs to be in the range [0...31]", GetInstanceID());
        return;
    }
    m_Layer = layer;
    SendMessage(kLayersChanged);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // The tag decides which active list the object belongs to, so a change to or from kUntagged
    // has to move it. The message is the same one SetLayer sends.
    RelinkActiveNode();
    SendMessage(kLayersChanged);
}

// Joins the masks of the components bit by bit: 0001 and 0100 give 0101. Without components the
// mask is 0. The result is also stored in m_SupportedMessages.
uint32_t GameObject::CalculateSupportedMessages()
{
    uint32_t mask = 0;
    for (int i = 0; i < GetComponentCount(); i++)
        if (Component* component = GetComponentAtIndex(i))
            mask |= component->GetSupportedMessages();
    m_SupportedMessages = mask;
    return mask;
}

void GameObject::SetSupportedMessagesDirty()
{
    // The old mask is saved before it is overwritten, because components are told only if the new
    // one differs. An inactive or dying object returns with kSupportedMessagesAll stored, and its
    // components are not asked.
    const uint32_t oldMask = m_SupportedMessages;
    m_SupportedMessages = kSupportedMessagesAll;
    if (m_IsDestroying || !m_IsActive)
        return;
    const uint32_t mask = CalculateSupportedMessages();
    if (mask == oldMask)
        return;
    for (int i = 0; i < GetComponentCount(); i++)
        if (Component* component = GetComponentAtIndex(i))
            component->SupportedMessagesDidChange(mask);
}

void GameObject::RelinkActiveNode()
{
    // Unlinking first keeps the node in at most one list, and takes it out altogether when the
    // checks below return early.
    m_ActiveGONode.RemoveFromList();
    // A game object stored in an asset file (a prefab) keeps its flag for its copies but never
    // joins the world: it is not found, and its components do not run or draw.
    if (!m_IsActive || IsPersistent())
        return;
    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    (m_Tag != kUntagged ? lists.tagged : lists.untagged).PushBack(m_ActiveGONode);
}

void GameObject::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    // A handler may destroy this game object at once, so after each one the send checks by
    // instance ID that it still exists before it reads its components again.
    const int32_t self = GetInstanceID();
    // The count is read again each time: components added by a handler are reached too.
    for (int i = 0; i < GetComponentCount(); i++)
    {
        const int32_t classID = m_Component[(size_t)i].classID;
        // Tested with the stored class ID before the component is resolved, so sending a message
        // does not load components whose class has no handler for it.
        if (!handler.HasMessageCallback(classID, message.messageID))
            continue;
        if (Component* component = GetComponentAtIndex(i))
        {
            handler.HandleMessage(component, classID, message.messageID, data);
            if (LookupObjectByInstanceID(self) != this)
                return;
        }
    }
}

void GameObject::SendMessage(const MessageIdentifier& message)
{
    MessageData data;
    SendMessage(message, data);
}

// Needs two answers: the class must have a callback for the message, and the component itself must
// then agree. The first component that does ends the search.
bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    const MessageHandler& handler = GetMessageHandler();
    for (int i = 0; i < GetComponentCount(); i++)
    {
        const int32_t classID = m_Component[(size_t)i].classID;
        if (!handler.HasMessageCallback(classID, message.messageID))
            continue;
        Component* component = GetComponentAtIndex(i);
        if (component != nullptr && handler.WillHandleMessage(component, classID, message.messageID))
            return true;
    }
    return false;
}

void GameObject::RegisterMessageHandler(int32_t classID, const MessageIdentifier& message, MessageHandlerFunction handler, int32_t declaredParameterClassID)
{
    // A message not yet numbered has no row in the matrix.
    if (message.messageID < 0)
    {
        ErrorString(Format("The message: %s was registered for the class with classID: %d before the messages were numbered.",
                           message.messageName ? message.messageName : "", (int)classID));
        return;
    }
    MessageForwarder* forwarder = GetWorkingForwarder(classID);
    if (forwarder == nullptr)
        return;
    // Both arrays grow together, so one message ID indexes both. Message 5 on an empty record
    // makes 6 slots, where 0 to 4 hold null handlers. Registering the same message again for the
    // class replaces the earlier handler.
    const size_t needed = (size_t)message.messageID + 1;
    if (forwarder->handlers.size() < needed)
    {
        forwarder->handlers.resize(needed, nullptr);
        forwarder->declaredParameters.resize(needed, 0);
    }
    forwarder->handlers[(size_t)message.messageID] = handler;
    forwarder->declaredParameters[(size_t)message.messageID] = declaredParameterClassID;
}

// Sets one handler for a whole class instead of one per message, along with the function that says
// which messages it can handle. A second call for the class replaces both.
void GameObject::RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction handler, CanHandleMessageFunction canHandle)
{
    MessageForwarder* forwarder = GetWorkingForwarder(classID);
    if (forwarder == nullptr)
        return;
    forwarder->allMessagesHandler = handler;
    forwarder->canHandle = canHandle;
}

// Turns the registered records into the final matrix. Classes must have registered their handlers
// before this call, since the working records are discarded at its end and later registrations do
// not reach the matrix built here.
void GameObject::InitializeMessageHandlers()
{
    std::vector<int32_t> concrete;
    FindAllDerivedClasses(Object::GetClassIDStatic(), concrete, true);
    int32_t highest = -1;
    for (int32_t id : concrete)
        highest = id > highest ? id : highest;
    const size_t classCount = (size_t)(highest + 1);

    MessageForwarders& forwarders = GetWorkingForwarders();
    if (forwarders.size() < classCount)
        forwarders.resize(classCount);
    // Bases are merged from the full records (an abstract base may lie above the last concrete ID).
    for (size_t i = 0; i < classCount; i++)
    {
        if (FindClassRecord((int32_t)i) == nullptr)
            continue;
        // Walks up from the class to its bases, nearest first, until the parent ID is 0. The step
        // limit ends the walk even if the parent IDs formed a loop.
        for (int32_t base = GetSuperClassID((int32_t)i), steps = 0; base != 0 && steps < kPredefinedClassCount; base = GetSuperClassID(base), steps++)
            if (base > 0 && (size_t)base < forwarders.size())
                forwarders[i].AddBaseMessages(forwarders[(size_t)base]);
    }
    // Cut only after merging. If the highest concrete ID is 200 and an abstract base has 210, the
    // table had at least 211 records while bases were merged and now keeps 201.
    forwarders.resize(classCount);
    GetMessageHandler().BuildHandlerMatrix(forwarders);
    DiscardWorkingForwarders();
}

// --- Component --------------------------------------------------------------------------------

Component::Component(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_GameObject(nullptr)
{
}

Component::~Component()
{
    // The manager may be null, and then nothing is posted. The parts of derived classes are
    // already destroyed here, so receivers can treat the pointer only as a plain Component.
    if (NotificationManager* manager = GetNotificationManager())
        manager->PostNotification(kDestroyedComponent, this);
}

template<class TransferFunction> void Component::Transfer(TransferFunction& transfer)
{
    if ((transfer.GetFlags() & kPerformCloneTransfer) == 0)
        TransferTaggedObjectPtr(transfer, m_GameObject, "m_GameObject", 0x10041);
}

// Repairs the link from the component's side: it names an owner whose list lacks it. A component
// without an owner is left alone; GameObject::RepairComponents adopts it if some game object lists
// it.
void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* owner = m_GameObject.Resolve();
    if (owner == nullptr || owner->GetComponentIndex(this) >= 0)
        return;
    ErrorStringObject(Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()), owner->GetInstanceID());
    // Does more than list the component: it also takes over the owner's hide flags, is woken, and
    // is announced to the owner's components.
    owner->AddComponentInternal(this);
}

// A component has no name of its own: it shows its game object's name, or its class name when it
// has no owner.
const char* Component::GetName() const
{
    GameObject* owner = m_GameObject.Resolve();
    return owner ? owner->GetName() : GetClassName();
}

// Renames the game object, so its other components show the new name too. Without an owner the
// name is dropped.
void Component::SetName(const char* name)
{
    if (GameObject* owner = m_GameObject.Resolve())
        owner->SetName(name);
}

void Component::ResetLinks()
{
    Super::ResetLinks();
    m_GameObject.SetObject(nullptr);
}

bool Component::IsGameObjectActive() const
{
    GameObject* owner = m_GameObject.Resolve();
    // The same test that RelinkActiveNode uses: an active flag on an object stored in an asset
    // file does not count as active.
    return owner != nullptr && owner->IsActive() && !owner->IsPersistent();
}

// Goes to the whole game object, so the sender receives the message too if its class handles it.
// Without an owner nothing is sent.
void Component::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* owner = m_GameObject.Resolve())
        owner->SendMessage(message, data);
}

void Component::SendMessage(const MessageIdentifier& message)
{
    MessageData data;
    SendMessage(message, data);
}
}

IMPLEMENT_VELTA_OBJECT_CLASS(GameObject)
IMPLEMENT_VELTA_OBJECT_CLASS(Component)
IMPLEMENT_OBJECT_SERIALIZE(Velta::GameObject)
IMPLEMENT_OBJECT_SERIALIZE(Velta::Component)
INSTANTIATE_TEMPLATE_TRANSFER(Velta::Component)
