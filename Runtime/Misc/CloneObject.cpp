// Instantiate: cloning an object or a hierarchy, remapping references among the clones,
// then naming, placing and waking them.
#include "Runtime/Misc/CloneObject.h"
#include <algorithm>
#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/AfterLoadQueue.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
// Clones in separate passes tied together by a table of (source ID, clone ID) pairs. ProduceClones
// first creates empty objects for the source, or for its whole hierarchy, and fills the table;
// CloneObjectImpl then copies each source's data through a memory stream and redirects references
// between the copied objects. Naming and placing come next, and AwakeClonedObjects runs last, when
// every clone has its data. The table stays sorted by source ID throughout, because each lookup is
// a binary search.
enum
{
    kGameObjectClassID = 1,
    kTransformClassID = 4,
    kMonoBehaviourClassID = 114,
    kReservedPairs = 64
};

CloneScriptSupport g_DefaultScriptSupport;
// Never null: SetCloneScriptSupport puts the default back when given null.
CloneScriptSupport* g_ScriptSupport = &g_DefaultScriptSupport;

bool SourceLess(const std::pair<SInt32, SInt32>& entry, SInt32 source) { return entry.first < source; }

// Inserts at the sorted position, and the first pair for a source wins. With sources 10 and 30
// present, 20 goes between them, while a second 10 is dropped.
void AddPair(TempRemapTable& table, SInt32 source, SInt32 clone)
{
    TempRemapTable::iterator at = std::lower_bound(table.begin(), table.end(), source, SourceLess);
    if (at != table.end() && at->first == source)
        return;
    table.insert(at, std::make_pair(source, clone));
}

// Returns 0 for a source without a clone; callers use that as "not cloned".
SInt32 FindClone(const TempRemapTable& table, SInt32 source)
{
    TempRemapTable::const_iterator at = std::lower_bound(table.begin(), table.end(), source, SourceLess);
    return at != table.end() && at->first == source ? at->second : 0;
}

// A new object of the source's class; a script behaviour gets the source's script.
Object* ProduceCloneOf(Object& source)
{
    Object* clone = ProduceObject(source.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    if (clone != nullptr && clone->IsDerivedFrom(kMonoBehaviourClassID))
    {
        Velta::Component& behaviour = static_cast<Velta::Component&>(*clone);
        // The script is attached here, before CloneObjectImpl reads the source's data into the
        // behaviour.
        GetScriptComponentSupport().SetScript(behaviour, g_ScriptSupport->GetScript(static_cast<Velta::Component&>(source)));
    }
    return clone;
}

// If no object can be produced the table stays empty, and CloneObjectImpl finds no clone for the
// source.
void ProduceSingleClone(Object& source, TempRemapTable& table)
{
    if (Object* clone = ProduceCloneOf(source))
        AddPair(table, source.GetInstanceID(), clone->GetInstanceID());
}

// The hierarchy below a game object, its components in order and its children in order. The
// new transform, or null when the game object has none. Component and child entries that do
// not resolve are left out: there is nothing to copy for them. The walk is recursive, so it
// must never meet a game object twice.
Transform* ProduceHierarchy(Velta::GameObject& gameObject, Transform* transform, TempRemapTable& table)
{
    Velta::GameObject* clone = static_cast<Velta::GameObject*>(ProduceObject(kGameObjectClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (clone == nullptr)
        return nullptr;
    // Recorded before the children are visited, so a link leading back to this game object is
    // recognized and not followed.
    AddPair(table, gameObject.GetInstanceID(), clone->GetInstanceID());

    Velta::GameObject::Container& components = clone->GetComponentContainerInternal();
    components.reserve((size_t)gameObject.GetComponentCount());
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        Velta::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        Velta::Component* componentClone = static_cast<Velta::Component*>(ProduceCloneOf(*component));
        if (componentClone == nullptr)
            continue;
        Velta::GameObject::ComponentPair entry;
        entry.classID = gameObject.GetComponentClassIDAtIndex(i);
        // Both directions are linked by hand: the container entry points to the component, and
        // SetGameObjectInternal points the component back to its new owner.
        entry.component.SetObject(componentClone);
        components.push_back(entry);
        componentClone->SetGameObjectInternal(clone);
        AddPair(table, component->GetInstanceID(), componentClone->GetInstanceID());
    }
    // Null here means only that there is nothing to attach to a parent; the game object and its
    // components are already in the table and will still be filled and woken.
    if (transform == nullptr)
        return nullptr;

    Transform* transformClone = static_cast<Transform*>(clone->GetComponentExactClass(kTransformClassID));
    if (transformClone == nullptr)
        return nullptr;
    // Links read from data may disagree or loop: a child counts only when its father is this
    // transform, and a game object already cloned is not entered again.
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        Transform* child = transform->GetChild(i);
        // For example, if A lists B as a child but B names C as its father, B is skipped under A.
        Velta::GameObject* childObject = child != nullptr && child->GetParent() == transform ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr || FindClone(table, childObject->GetInstanceID()) != 0)
            continue;
        if (Transform* childClone = ProduceHierarchy(*childObject, child, table))
            childClone->SetParent(transformClone);
    }
    return transformClone;
}

// A component as source clones its entire game object with all children, not the component alone.
// A component without a game object, like an asset, is cloned singly.
void ProduceClones(Object& source, TempRemapTable& table)
{
    table.reserve(kReservedPairs);
    Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(&source);
    if (gameObject == nullptr)
        if (Velta::Component* component = ObjectCast<Velta::Component>(&source))
            gameObject = component->GetGameObjectPtr();
    if (gameObject != nullptr)
        ProduceHierarchy(*gameObject, static_cast<Transform*>(gameObject->GetComponentExactClass(kTransformClassID)), table);
    else
        ProduceSingleClone(source, table);
    // Pairs are inserted in order already; kept sorted for the searches that follow.
    std::sort(table.begin(), table.end());
}

// The game object to name and place for a result, or null for an asset.
Velta::GameObject* PlacedGameObject(Object& result)
{
    if (Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(&result))
        return gameObject;
    if (Velta::Component* component = ObjectCast<Velta::Component>(&result))
        return component->GetGameObjectPtr();
    return nullptr;
}

// Appends on every call, so cloning "Cube(Clone)" gives "Cube(Clone)(Clone)". Has to come after
// the data copy, which would otherwise bring the source's name back.
void NameClone(Object& result)
{
    const std::string name = std::string(result.GetName()) + "(Clone)";
    result.SetName(name.c_str());
}
}

// Redirects references inside the copied set and keeps those to anything else. With the pair (100,
// -12), 100 becomes -12, while 250 stays 250 and a null reference stays 0.
SInt32 RemapFunctorTempRemapTable::GenerateInstanceID(SInt32 instanceID, UInt32)
{
    const SInt32 clone = FindClone(m_Table, instanceID);
    return clone != 0 ? clone : instanceID;
}

CloneScriptSupport& GetCloneScriptSupport() { return *g_ScriptSupport; }

void SetCloneScriptSupport(CloneScriptSupport* support) { g_ScriptSupport = support != nullptr ? support : &g_DefaultScriptSupport; }

// Returns the clone matching the source itself, so a component gives the component's clone. The
// clones are filled but not awake: the caller must pass the same table to AwakeClonedObjects.
Object* CloneObjectImpl(Object& source, TempRemapTable& table)
{
    ProduceClones(source, table);

    BlockMemoryCacheWriter blocks(kMemSerialization);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapTransfer remap(kPerformCloneTransfer, true);
    remap.SetGenerateIDFunctor(&functor);

    // Every clone exists by now, so a reference can be remapped even when its target is filled
    // later in this loop.
    for (const std::pair<SInt32, SInt32>& pair : table)
    {
        Object* original = DereferenceInstanceID(pair.first);
        Object* clone = DereferenceInstanceID(pair.second);
        if (original == nullptr || clone == nullptr)
            continue;

        BinaryWriteTransfer writeTransfer(kPerformCloneTransfer);
        CachedStreamWriter& writer = writeTransfer.GetCachedWriter();
        writer.InitWrite(blocks);
        original->VirtualTransferWrite(writeTransfer);
        const size_t length = writer.GetPosition();
        writer.CompleteWriting();

        // Only game objects end with that flag. The length test keeps length - 1 from wrapping
        // around on an empty stream.
        if (clone->GetClassID() == kGameObjectClassID && length != 0)
        {
            // A clone is always active: the game object's clone form ends with its active flag.
            UInt8** data = blocks.GetCacheBlocks();
            // Finds the last byte in the block list. If blocks held 256 bytes, a length of 300
            // would mean byte 299: block 1, offset 43.
            data[(length - 1) / BlockMemoryCacheWriter::kBlockSize][(length - 1) % BlockMemoryCacheWriter::kBlockSize] = 1;
        }

        MemoryCacherReadBlocks cacher(blocks.GetCacheBlocks(), length, BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer readTransfer(kPerformCloneTransfer);
        readTransfer.GetCachedReader().InitRead(cacher, 0, length);
        clone->VirtualTransferRead(readTransfer);
        readTransfer.GetCachedReader().End();

        // Must follow the read, which has just stored the source's own references in the clone;
        // remapping earlier would be overwritten.
        clone->VirtualTransferRemap(remap);
    }
    return DereferenceInstanceID(FindClone(table, source.GetInstanceID()));
}

Object* CloneObjectAtPosition(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table)
{
    Object* result = CloneObjectImpl(source, table);
    if (result == nullptr)
        return nullptr;
    Velta::GameObject* gameObject = PlacedGameObject(*result);
    // For a component the name goes to its game object; only objects without one are named
    // themselves.
    NameClone(gameObject != nullptr ? *static_cast<Object*>(gameObject) : *result);
    if (gameObject != nullptr)
    {
        if (Transform* transform = static_cast<Transform*>(gameObject->GetComponentExactClass(kTransformClassID)))
        {
            // Set before the clones wake, so awake code already sees the final placement. Children
            // carry their copied data and are not placed separately.
            transform->SetPosition(position);
            transform->SetRotation(rotation);
        }
    }
    return result;
}

// Queues all clones before waking any, so none wakes while another is still outside the queue.
// Hide flags are cleared first, and IDs that no longer resolve are skipped.
void AwakeClonedObjects(TempRemapTable& table)
{
    AfterLoadQueue queue;
    queue.Reserve(table.size());
    for (const std::pair<SInt32, SInt32>& pair : table)
    {
        if (Object* clone = DereferenceInstanceID(pair.second))
        {
            clone->SetHideFlags(0);
            queue.Add(*clone);
        }
    }
    queue.AwakeAll(kAwakeFromDataCopy);
}

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    Object* result = CloneObjectImpl(source, table);
    if (result != nullptr)
    {
        Velta::GameObject* gameObject = PlacedGameObject(*result);
        NameClone(gameObject != nullptr ? *static_cast<Object*>(gameObject) : *result);
    }
    // Runs even without a result: if only the source component's clone could not be made, the
    // table still holds the game object and its other parts, which need waking.
    AwakeClonedObjects(table);
    return result;
}

// Position and rotation have no effect on an asset, which is only cloned, named and woken.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* result = CloneObjectAtPosition(source, position, rotation, table);
    AwakeClonedObjects(table);
    return result;
}
