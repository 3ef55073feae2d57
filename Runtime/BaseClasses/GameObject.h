#pragma once
// The game object and its components, the base of every component class.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

// Bits of a game object's supported-messages mask: what its components ask for.
enum
{
    kSupportsCollisionStay = 1 << 0,
    kSupportsCollisionEnterExit = 1 << 1,
    kSupportsTransformChanged = 1 << 3,
    kSupportsWillRenderObject = 1 << 4,
    kSupportedMessagesAll = 0xFFFFFFFFu
};

// Operation codes of Component::Deactivate.
enum DeactivateOperation
{
    kNormalDeactivate = 0,
    kDeprecatedDeactivateToggleForLevelLoad = 1,
    kWillDestroySingleComponentDeactivate = 2,
    kWillDestroyGameObjectDeactivate = 3
};

namespace Velta
{
class Component;

// A scene object: an ordered list of components, a layer, a tag, a name and an active flag.
class GameObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(GameObject, EditorExtension, 1)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct ComponentPair
    {
        int32_t classID;
        TaggedObjectPtr<Component> component;
    };
    typedef dynamic_array<ComponentPair> Container;

    GameObject(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    // Repairs the component list after loading.
    virtual void CheckConsistency() override;
    virtual void Reset() override;
    virtual const char* GetName() const override { return m_Name.c_str(); }
    virtual void SetName(const char* name) override;
    virtual void ResetLinks() override;
    virtual void SetHideFlags(int flags) override;

    // The component list.
    int GetComponentCount() const { return (int)m_Component.size(); }
    int32_t GetComponentClassIDAtIndex(int index) const { return m_Component[(size_t)index].classID; }
    // The index must be below GetComponentCount.
    Component* GetComponentAtIndex(int index) const;
    const Container& GetComponentContainer() const { return m_Component; }
    Container& GetComponentContainerInternal() { return m_Component; }
    Component* GetComponentExactClass(int32_t classID) const;
    Component* GetComponentDerivedFrom(int32_t classID) const;
    int CountDerivedComponents(int32_t classID) const;
    int GetComponentIndex(const Component* component) const;
    template<class T> T* QueryComponent() const { return static_cast<T*>(GetComponentDerivedFrom(T::GetClassIDStatic())); }

    // Appends without applying the component rules; the rules are the caller's.
    void AddComponentInternal(Component* component);
    // Erases the entry; the component loses its owner but is not destroyed.
    void RemoveComponentAtIndex(int index);

    // Activation.
    void Activate();
    void Deactivate(int operation);
    void SetActiveRecursively(bool active);
    void WillDestroyGameObject();
    bool IsActive() const { return m_IsActive; }
    bool IsDestroying() const { return m_IsDestroying; }

    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);

    bool IsStatic() const { return false; }
    bool IsStaticBatchable() const { return false; }
    void SetStatic(bool) {}

    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    uint32_t CalculateSupportedMessages();
    void SetSupportedMessagesDirty();

    void RelinkActiveNode();
    ListNode<GameObject>& GetActiveListNode() { return m_ActiveGONode; }

    // Messages to the components.
    void SendMessage(const MessageIdentifier& message, MessageData& data);
    void SendMessage(const MessageIdentifier& message);
    bool WillHandleMessage(const MessageIdentifier& message);

    // Handler registration (post-initialise functions of the classes) and the matrix build
    // (once, after them).
    static void RegisterMessageHandler(int32_t classID, const MessageIdentifier& message, MessageHandlerFunction handler, int32_t declaredParameterClassID);
    static void RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction handler, CanHandleMessageFunction canHandle);
    static void InitializeMessageHandlers();

protected:
    virtual ~GameObject() override;

private:
    // The component is loaded where it is not yet, and a load may change this list: the
    // entry is resolved from a copy.
    Component* ResolveComponentAt(size_t index) const;
    void RemoveUnloadableComponents();
    void RepairComponents();

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    bool m_IsDestroying;
    uint32_t m_SupportedMessages;
    std::string m_Name;
    ListNode<GameObject> m_ActiveGONode;
};

// The base of everything a game object is made of.
class Component : public EditorExtension
{
    DECLARE_OBJECT_CLASS(Component, EditorExtension, 2)
    DECLARE_OBJECT_SERIALIZE()
public:
    Component(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override {}
    // Gives the component back to the game object that it names but that does not list it.
    virtual void CheckConsistency() override;
    virtual const char* GetName() const override;
    virtual void SetName(const char* name) override;
    virtual void ResetLinks() override;

    // Slots 20 to 23.
    virtual uint32_t GetSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(uint32_t mask) {}
    virtual void WillDestroyComponent() {}
    virtual void Deactivate(int operation) {}

    GameObject* GetGameObjectPtr() const { return m_GameObject.Resolve(); }
    GameObject& GetGameObject() const { return *m_GameObject.Resolve(); }
    bool IsGameObjectActive() const;
    // For the game object and the loaders, which keep the list and the owner consistent.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject.SetObject(gameObject); }
    TaggedObjectPtr<GameObject>& GetGameObjectLinkInternal() { return m_GameObject; }

    void SendMessage(const MessageIdentifier& message, MessageData& data);
    void SendMessage(const MessageIdentifier& message);

protected:
    // Posts "OnDestroyedComponent" for this component.
    virtual ~Component() override;

private:
    TaggedObjectPtr<GameObject> m_GameObject;
};

// The game objects directly below a game object's Transform, in child order, for recursive
// activation; the transform hierarchy installs it. Without one, game objects have no children.

// The links between objects keep their in-memory form while they are written or described:
// the transfer sees a copy. Reading stores the tagged form of the ID read; remapping stores the
// tagged form of a changed ID.
template<class TransferFunction, class T>
void TransferTaggedObjectPtr(TransferFunction& transfer, TaggedObjectPtr<T>& field, const char* name, UInt32 metaFlags)
{
    TaggedObjectPtr<T> copy = field;
    const int32_t before = copy.GetInstanceID();
    transfer.Transfer(copy, name, metaFlags);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        field.SetInstanceID(copy.GetInstanceID());
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        if (copy.GetInstanceID() != before)
            field.SetInstanceID(copy.GetInstanceID());
    }
}

// The same for a "vector" of links; reading resizes the array to the count read.
template<class TransferFunction, class T>
void TransferTaggedObjectPtrArray(TransferFunction& transfer, dynamic_array<TaggedObjectPtr<T>>& field, const char* name, UInt32 metaFlags)
{
    std::vector<TaggedObjectPtr<T>, STLAllocator<TaggedObjectPtr<T>, kMemSerializationTemp>> copy(field.begin(), field.end());
    transfer.Transfer(copy, name, metaFlags);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        field.resize_initialized(copy.size(), TaggedObjectPtr<T>());
        for (size_t i = 0; i < copy.size() && i < field.size(); i++)
            field[i].SetInstanceID(copy[i].GetInstanceID());
    }
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        for (size_t i = 0; i < copy.size() && i < field.size(); i++)
            if (copy[i].GetInstanceID() != field[i].GetInstanceID())
                field[i].SetInstanceID(copy[i].GetInstanceID());
    }
}

typedef void (*GameObjectChildrenFunction)(GameObject& parent, dynamic_array<GameObject*>& children);
void SetGameObjectChildrenFunction(GameObjectChildrenFunction function);
}

// The two lists of active game objects: tagged (tag not 0) and untagged, in link order.
struct ActiveGameObjectLists
{
    List<Velta::GameObject> tagged;
    List<Velta::GameObject> untagged;
};
ActiveGameObjectLists& GetActiveGameObjectLists();

// The first component of the game object whose class derives from classID, or null (for example
// the Camera of a GUI layer's game object).
inline Velta::Component* GetComponentOfClass(const Velta::GameObject& gameObject, int32_t classID)
{
    return gameObject.GetComponentDerivedFrom(classID);
}
