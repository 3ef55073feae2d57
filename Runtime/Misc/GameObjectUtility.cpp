// Game object building: components and their required components, adding and removing
// them, creating game objects and destroying hierarchies.
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
    // Adds components to game objects together with what they require, and removes or destroys
    // them again. Names resolve to an engine class or a script, then AddComponent checks the
    // rules, adds requirements recursively and hands over to AddComponentUnchecked, which produces
    // and awakens the component. Removal reads the same requirement table backwards to find
    // dependents. Callbacks may destroy objects during destruction, so that path keeps instance
    // IDs and looks objects up again. Script knowledge comes from the installed
    // ScriptComponentSupport.
    GameObjectUtilityInterface g_DefaultGameObjectUtilityInterface;
    GameObjectUtilityInterface* g_GameObjectUtilityInterface = &g_DefaultGameObjectUtilityInterface;
}

GameObjectUtilityInterface& GetGameObjectUtilityInterface() { return *g_GameObjectUtilityInterface; }
void SetGameObjectUtilityInterface(GameObjectUtilityInterface* implementation) { g_GameObjectUtilityInterface = implementation != nullptr ? implementation : &g_DefaultGameObjectUtilityInterface; }

#include <algorithm>
#include <cstdarg>
#include <map>
#include <set>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Installed and restored in the same way as the interface above: null brings this default back.
ScriptComponentSupport g_DefaultScriptComponentSupport;
ScriptComponentSupport* g_ScriptComponentSupport = &g_DefaultScriptComponentSupport;

const int32_t kComponentClassID = 2;
const int32_t kTransformClassID = 4;
const int32_t kMonoBehaviourClassID = 114;
const int32_t kAssetBundleClassID = 142;

const char* const kMultipleDestroyMessage = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

// The required lists are keyed by class ID, sorted and free of duplicates. A class missing from
// multipleInclusion may be on a game object once.
struct ComponentRequirements
{
    bool built = false;
    std::map<int32_t, std::vector<int32_t>> required;
    std::map<int32_t, bool> multipleInclusion;
};

// Made on first call, so code that registers rules early does not depend on the order in which
// globals are constructed.
ComponentRequirements& GetRequirements()
{
    static ComponentRequirements requirements;
    return requirements;
}

// Each row says that the first class needs the second, and it also applies to all classes derived
// from the first. Rules chain: FlareLayer needs Camera, and Camera needs Transform.
const char* const kRequiredComponentRules[][2] = {
    {"Renderer", "Transform"}, {"MeshFilter", "Transform"}, {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"}, {"WorldParticleCollider", "Transform"}, {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"}, {"Camera", "Transform"}, {"Light", "Transform"},
    {"Rigidbody", "Transform"}, {"GUIElement", "Transform"}, {"AudioSource", "Transform"},
    {"AudioListener", "Transform"}, {"AudioReverbZone", "Transform"}, {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"}, {"AudioDistortionFilter", "AudioBehaviour"}, {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"}, {"AudioChorusFilter", "AudioBehaviour"}, {"TextMesh", "Transform"},
    {"Collider", "Transform"}, {"Joint", "Rigidbody"}, {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"}, {"GUILayer", "Camera"}, {"Halo", "Transform"},
    {"Cloth", "Transform"}, {"ClothRenderer", "InteractiveCloth"}, {"SkinnedCloth", "SkinnedMeshRenderer"},
};

// Unlike the rules above, these names are not spread to derived classes; a derived class has to be
// listed itself.
const char* const kMultipleInclusionClasses[] = {
    "HingeJoint", "FixedJoint", "CharacterJoint", "ConfigurableJoint", "AudioSource", "Skybox", "MonoBehaviour", "NetworkView",
};

// Keeps the list sorted, which the binary search in CanRemoveComponent relies on. Inserting 4 into
// {2, 4, 9} changes nothing; inserting 5 gives {2, 4, 5, 9}.
void InsertSortedUnique(std::vector<int32_t>& list, int32_t value)
{
    std::vector<int32_t>::iterator at = std::lower_bound(list.begin(), list.end(), value);
    if (at == list.end() || *at != value)
        list.insert(at, value);
}

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

// An ID with no class record counts as not abstract; producing the object then decides whether it
// can be added.
bool IsAbstractClass(int32_t classID)
{
    const ClassRecord* record = FindClassRecord(classID);
    return record != nullptr && record->isAbstract;
}

// The game objects directly below the game object's Transform, in child order. Entries that do
// not resolve, or whose father is not this transform, are no children.
void CollectChildGameObjectIDs(Velta::GameObject& gameObject, std::vector<int32_t>& childIDs)
{
    Transform* transform = GetTransformOf(gameObject);
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        Transform* child = transform->GetChild(i);
        if (child == nullptr || child->GetParent() != transform)
            continue;
        // IDs are collected rather than pointers, since handling one child may destroy another
        // before its turn.
        if (Velta::GameObject* go = child->GetGameObjectPtr())
            childIDs.push_back(go->GetInstanceID());
    }
}

Velta::GameObject* LookupGameObject(int32_t instanceID)
{
    return ObjectCast<Velta::GameObject>(LookupObjectByInstanceID(instanceID));
}

// Parents before children. Each game object is visited once even if data lists it twice.
void AnnounceDestruction(Velta::GameObject& gameObject, std::set<int32_t>& visited)
{
    // An ID already in the set ends the recursion, so even a looped hierarchy finishes.
    if (!visited.insert(gameObject.GetInstanceID()).second)
        return;
    gameObject.WillDestroyGameObject();
    std::vector<int32_t> children;
    CollectChildGameObjectIDs(gameObject, children);
    // A notification may have destroyed a later sibling, and the lookup then gives null and skips
    // it.
    for (int32_t id : children)
        if (Velta::GameObject* child = LookupGameObject(id))
            AnnounceDestruction(*child, visited);
}

// Children before parents. Components are looked up by instance ID before each destruction, so
// entries that are gone, listed twice or of no component class are skipped.
void DestroyHierarchyObjects(Velta::GameObject& gameObject, std::set<int32_t>& visited)
{
    // The set is separate from the one used by AnnounceDestruction; sharing it would make every
    // object look already handled.
    if (!visited.insert(gameObject.GetInstanceID()).second)
        return;
    std::vector<int32_t> children;
    CollectChildGameObjectIDs(gameObject, children);
    for (int32_t id : children)
        if (Velta::GameObject* child = LookupGameObject(id))
            DestroyHierarchyObjects(*child, visited);

    // The IDs are copied out first, so the destruction loop does not walk the container while its
    // components are going away.
    std::vector<int32_t> components;
    const Velta::GameObject::Container& container = gameObject.GetComponentContainer();
    for (size_t i = 0; i < container.size(); i++)
        components.push_back(container[i].component.GetInstanceID());
    for (int32_t id : components)
        if (Velta::Component* component = ObjectCast<Velta::Component>(LookupObjectByInstanceID(id)))
            DestroySingleObject(component);
    // By now the children and components are gone, so the object that held them can follow.
    DestroySingleObject(&gameObject);
}
}

// This default refuses every script, and the paths differ only in the error text. A missing script
// and one rejected by the general check get their own reason; a script that passes gets the last
// message.
bool ScriptComponentSupport::CheckScriptCanBeAdded(Object* script, std::string& error)
{
    MonoScript* monoScript = ObjectCast<MonoScript>(script);
    if (monoScript == nullptr)
    {
        error = "Can't add script behaviour because the script couldn't be found.";
        return false;
    }
    if (!::CheckScriptCanBeAdded(*monoScript, error))
        return false;
    // A behaviour added now could not hold the script and would run nothing.
    error = Format("Can't add script behaviour %s. Script behaviours cannot hold a script yet.", monoScript->GetName());
    return false;
}

ScriptComponentSupport& GetScriptComponentSupport() { return *g_ScriptComponentSupport; }
void SetScriptComponentSupport(ScriptComponentSupport* implementation)
{
    // The implementation is only pointed to, so it has to stay alive until it is replaced.
    g_ScriptComponentSupport = implementation != nullptr ? implementation : &g_DefaultScriptComponentSupport;
}

// --- Component rules ---------------------------------------------------------------------------

void InitializeComponentRequirements()
{
    ComponentRequirements& requirements = GetRequirements();
    if (requirements.built)
        return;
    // Built once and then kept. The two clears drop anything registered earlier, so extra rules
    // have to be registered after this has run.
    requirements.built = true;
    requirements.required.clear();
    requirements.multipleInclusion.clear();
    for (const auto& rule : kRequiredComponentRules)
        RegisterRequiredComponent(rule[0], rule[1]);
    // Names are turned into IDs here, so the classes must be registered before the first build.
    for (const char* name : kMultipleInclusionClasses)
        requirements.multipleInclusion[StringToClassID(name)] = true;
}

void RegisterRequiredComponent(const char* className, const char* requiredClassName)
{
    // An unknown name gives -1. An unknown first class has no derived classes and its rule is
    // filed under -1; an unknown required class is stored as -1, which AddComponent passes over.
    const int32_t classID = StringToClassID(className);
    const int32_t requiredID = StringToClassID(requiredClassName);
    std::map<int32_t, std::vector<int32_t>>& table = GetRequirements().required;
    std::vector<int32_t> derived;
    if (classID != -1)
        FindAllDerivedClasses(classID, derived, false);
    // The class itself is left out here because it gets its entry after the loop, whether or not
    // the derived list contains it.
    for (int32_t id : derived)
        if (id != classID)
            InsertSortedUnique(table[id], requiredID);
    InsertSortedUnique(table[classID], requiredID);
}

// Returns a reference into the table, or to a shared empty list for a class without rules.
// Registering another rule can change the list behind the reference, so copy it if that may happen
// while it is in use.
const std::vector<int32_t>& FindRequiredComponents(int32_t classID)
{
    InitializeComponentRequirements();
    static const std::vector<int32_t> kNone;
    const std::map<int32_t, std::vector<int32_t>>& table = GetRequirements().required;
    std::map<int32_t, std::vector<int32_t>>::const_iterator found = table.find(classID);
    return found != table.end() ? found->second : kNone;
}

bool DoesComponentAllowMultipleInclusion(int32_t classID)
{
    InitializeComponentRequirements();
    // Indexing the map gives false for a class not listed and stores that entry, so one per game
    // object is the default.
    return GetRequirements().multipleInclusion[classID];
}

// --- Adding ------------------------------------------------------------------------------------

bool CheckCanAddRequiredComponent(Velta::GameObject& gameObject, int32_t classID, std::string& error)
{
    // A concrete class can be added automatically. An abstract one cannot, since nothing says
    // which derived class is wanted, so the user is told the choices instead.
    if (!IsAbstractClass(classID))
        return true;
    std::vector<int32_t> concrete;
    FindAllDerivedClasses(classID, concrete, true);
    // Sorting by ID keeps the wording the same from call to call. Two candidates A and B read "'A'
    // or 'B'".
    std::sort(concrete.begin(), concrete.end());
    std::string list;
    for (size_t i = 0; i < concrete.size(); i++)
    {
        if (i != 0)
            list += " or ";
        list += Format("'%s'", ClassIDToString(concrete[i]));
    }
    error = Format("Adding component failed. Add required component of type %s to the game object '%s' first.", list.c_str(), gameObject.GetName());
    return false;
}

// Checks run from the class itself to the game object, then to requirements and the script, and
// only then is the component made. The required components therefore exist before the new one is
// reset and awakened. Null means it was not added.
Velta::Component* AddComponent(Velta::GameObject& gameObject, int32_t classID, Object* script, std::string* error)
{
    const char* className = ClassIDToString(classID);
    if (!IsDerivedFromClassID(classID, kComponentClassID))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className));
        return nullptr;
    }
    // Derived components count too, so asking for a base class is refused when a derived one is
    // present, unless the base class allows several.
    if (gameObject.CountDerivedComponents(classID) > 0 && !DoesComponentAllowMultipleInclusion(classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the game object!", className, gameObject.GetName()));
        return nullptr;
    }
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & 8))
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.", className, gameObject.GetName()));
        return nullptr;
    }

    // A copy rather than a reference, so the loop does not depend on the table staying unchanged
    // during the nested AddComponent calls.
    const std::vector<int32_t> required = FindRequiredComponents(classID);
    for (int32_t requiredID : required)
    {
        // A rule naming no registered class never takes effect.
        if (requiredID < 0 || gameObject.CountDerivedComponents(requiredID) > 0)
            continue;
        std::string requiredError;
        // The recursion brings in requirements of requirements. FlareLayer on a game object with
        // no components first asks for Camera, whose own call adds Transform, so the order is
        // Transform, Camera, FlareLayer.
        if (!CheckCanAddRequiredComponent(gameObject, requiredID, requiredError) || AddComponent(gameObject, requiredID, nullptr, &requiredError) == nullptr)
        {
            // The reason is logged here and not written to error, so a caller can get null with
            // its error string unchanged.
            ErrorString(requiredError);
            return nullptr;
        }
    }

    if (classID == kMonoBehaviourClassID)
    {
        if (script == nullptr)
        {
            SetError(error, "Can't add script behaviour because the script couldn't be found.");
            return nullptr;
        }
        std::string scriptError;
        // The script is checked before its own required components are added, so a refused script
        // adds none of them.
        if (!GetScriptComponentSupport().CheckScriptCanBeAdded(script, scriptError))
        {
            SetError(error, scriptError);
            return nullptr;
        }
        GetScriptComponentSupport().AddComponentsRequiredByScript(gameObject, script);
    }

    if (IsAbstractClass(classID))
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.", className, className));
        return nullptr;
    }
    return AddComponentUnchecked(gameObject, classID, script, error);
}

// Skips all the rules, so callers must have checked them. The component is reset, attached, given
// its script, reset again and awakened, in that order.
Velta::Component* AddComponentUnchecked(Velta::GameObject& gameObject, int32_t classID, Object* script, std::string* error)
{
    Object* produced = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Velta::Component* component = ObjectCast<Velta::Component>(produced);
    if (component == nullptr)
    {
        // An object that was produced but is not a component belongs to nobody yet, so it is
        // destroyed here.
        if (produced != nullptr)
            DestroySingleObject(produced);
        SetError(error, Format("Can't add component because the component '%s' can't be produced.", ClassIDToString(classID)));
        return nullptr;
    }
    // Gives the component its default values before the game object gets to see it.
    component->Reset();
    gameObject.AddComponentInternal(component);
    if (classID == kMonoBehaviourClassID)
        GetScriptComponentSupport().SetScript(*component, script);
    // The second reset runs with the game object and any script in place. ResetFromAttachedData
    // can then read the neighbouring components, and waking comes last so that it sees the final
    // values.
    component->Reset();
    component->ResetFromAttachedData();
    component->AwakeAfterLoad(kAwakeFromDataCopy);
    return component;
}

Velta::Component* AddComponentByName(Velta::GameObject& gameObject, const char* className, std::string* error)
{
    std::string name = className != nullptr ? className : "";
    static const char kPrefix[] = "VeltaEngine.";
    // The array size counts the terminating zero, hence the minus one. "VeltaEngine.Camera"
    // becomes "Camera", and a name without the prefix stays whole.
    if (name.compare(0, sizeof(kPrefix) - 1, kPrefix) == 0)
        name.erase(0, sizeof(kPrefix) - 1);
    const int32_t classID = StringToClassID(name);
    // An engine component wins over a script of the same name.
    if (classID != -1 && IsDerivedFromClassID(classID, kComponentClassID))
        return AddComponent(gameObject, classID, nullptr, error);
    // Also reached when the name is an engine class that is no component, so a script with that
    // name can still be added.
    if (Object* script = GetScriptComponentSupport().FindScriptWithClassName(name.c_str()))
        return AddComponent(gameObject, kMonoBehaviourClassID, script, error);
    // Tells an unknown name from a known class of the wrong kind.
    if (classID == -1)
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", name.c_str()));
    else
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", name.c_str()));
    return nullptr;
}

void AddComponentsByNames(Velta::GameObject& gameObject, const char* const* names)
{
    // The array ends with a null pointer, and a null array means no components. A name that fails
    // is logged and the rest are still tried, so the game object may end up with fewer components
    // than asked for.
    for (const char* const* name = names; name != nullptr && *name != nullptr; name++)
    {
        std::string error;
        if (AddComponentByName(gameObject, *name, &error) == nullptr)
            ErrorString(error);
    }
}

Velta::GameObject* CreateGameObjectWithComponents(const char* name, const char* const* names)
{
    Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(ProduceObject(Velta::GameObject::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (gameObject == nullptr)
        return nullptr;
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeFromDataCopy);
    // The game object is awakened and activated first, so the components are added to an active
    // object, in the order given.
    gameObject->Activate();
    AddComponentsByNames(*gameObject, names);
    return gameObject;
}

Velta::GameObject* CreateGameObject(const char* name, ...)
{
    std::vector<const char*> names;
    va_list arguments;
    va_start(arguments, name);
    // The list must end with a null pointer; without it va_arg would read past the arguments. An
    // empty string does not end it.
    while (const char* component = va_arg(arguments, const char*))
        names.push_back(component);
    va_end(arguments);
    // The null that ended the arguments was not stored, so it is added again for
    // AddComponentsByNames.
    names.push_back(nullptr);
    return CreateGameObjectWithComponents(name, names.data());
}

// --- Removing and destroying -------------------------------------------------------------------

bool IsComponentOfScriptClass(Velta::Component& component, MonoClass* managedClass)
{
    // A null class matches nothing and the script support is not asked.
    return managedClass != nullptr && GetScriptComponentSupport().IsComponentOfScriptClass(component, managedClass);
}

std::string GetComponentOrScriptName(Velta::Component& component)
{
    if (component.GetClassID() == kMonoBehaviourClassID)
    {
        // A behaviour whose script is named Door gives "Door (Script)". Without a script name it
        // falls back to the class name.
        const std::string scriptName = GetScriptComponentSupport().GetScriptName(component);
        if (!scriptName.empty())
            return scriptName + " (Script)";
    }
    return component.GetClassName();
}

// Scans every component on the game object for ones that need this one, counting components of the
// same class on the way. Removal is allowed if nothing depends on it or another of its class stays
// behind.
bool CanRemoveComponent(Velta::Component& component, std::string* error)
{
    Velta::GameObject* gameObject = component.GetGameObjectPtr();
    // A component that is not attached is refused without any error text, so callers must allow
    // for an empty message.
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) < 0)
        return false;
    if (component.GetClassID() == kTransformClassID)
    {
        SetError(error, "Can't destroy Transform component. If you want to destroy the game object please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.");
        return false;
    }

    const int32_t classID = component.GetClassID();
    std::vector<std::string> dependents;
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); i++)
    {
        const int32_t entryClassID = gameObject->GetComponentClassIDAtIndex(i);
        const std::vector<int32_t>& required = FindRequiredComponents(entryClassID);
        // The lists are sorted, so a binary search works. Only the exact class ID counts as a
        // match.
        if (std::binary_search(required.begin(), required.end(), classID))
            dependents.push_back(ClassIDToString(entryClassID));
        Velta::Component* entry = gameObject->GetComponentAtIndex(i);
        // The script support can add dependents and change the count itself; when it returns true,
        // the entry is not counted again below.
        if (entry != nullptr && GetScriptComponentSupport().AppendScriptDependents(*entry, component, dependents, sameKind))
            continue;
        if (entryClassID == classID)
            sameKind++;
    }
    // The count includes the component itself, so above 1 means another remains. With one Camera
    // and a FlareLayer the dependents hold FlareLayer and the count is 1, so the Camera stays.
    if (dependents.empty() || sameKind > 1)
    {
        // Clears text left from an earlier call, so success always comes with an empty error.
        SetError(error, std::string());
        return true;
    }
    std::string joined;
    for (size_t i = 0; i < dependents.size(); i++)
    {
        if (i != 0)
            joined += ", ";
        joined += dependents[i];
    }
    SetError(error, Format("Can't remove %s because %s depends on it", GetComponentOrScriptName(component).c_str(), joined.c_str()));
    return false;
}

// Handles components, game objects and other objects in turn. Components are checked, deactivated,
// notified, detached and then destroyed; game objects go through DestroyGameObjectHierarchy.
void DestroyObjectImmediate(Object* object, bool skipRemovalCheck)
{
    // Tested before the null check, so even a null object reports the error, with ID 0.
    if (IsImmediateDestructionDisallowed())
    {
        ErrorStringObject("Destroying object immediately is not permitted during physics trigger and contact callbacks. You must use Destroy instead.", object != nullptr ? object->GetInstanceID() : 0);
        return;
    }
    if (object == nullptr)
        return;

    if (Velta::Component* component = ObjectCast<Velta::Component>(object))
    {
        if (component->GetClassID() == kMonoBehaviourClassID && GetScriptComponentSupport().IsScriptBehaviourBeingDestroyed(*component))
        {
            ErrorString(kMultipleDestroyMessage);
            return;
        }
        Velta::GameObject* gameObject = component->GetGameObjectPtr();
        // A component without a game object has nothing to be detached from and no dependents, so
        // it is notified and destroyed at once.
        if (gameObject == nullptr)
        {
            component->WillDestroyComponent();
            DestroySingleObject(component);
            return;
        }
        // The game object is already on its way out and will take its components along, so a
        // callback may not destroy them separately.
        if (gameObject->IsDestroying())
        {
            ErrorString(kMultipleDestroyMessage);
            return;
        }
        if (!skipRemovalCheck)
        {
            std::string error;
            if (!CanRemoveComponent(*component, &error))
            {
                // CanRemoveComponent may refuse without a reason, and then nothing is logged.
                if (!error.empty())
                    ErrorStringObject(error, component->GetInstanceID());
                return;
            }
        }
        // The component's callbacks may destroy it, or its game object.
        const int32_t componentID = component->GetInstanceID();
        const int32_t gameObjectID = gameObject->GetInstanceID();
        if (gameObject->IsActive())
        {
            component->Deactivate(kWillDestroySingleComponentDeactivate);
            // The pointer may dangle after the callback, so the saved ID is looked up before the
            // component is touched again.
            if (LookupObjectByInstanceID(componentID) == nullptr)
                return;
        }
        component->WillDestroyComponent();
        if (LookupObjectByInstanceID(componentID) == nullptr)
            return;
        // The game object is looked up again and the index is worked out only now, since callbacks
        // may have destroyed the object or changed its component list.
        gameObject = LookupGameObject(gameObjectID);
        const int index = gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
        // A missing entry is logged, but the component is still destroyed below.
        if (index < 0)
            ErrorString("Component Removing internal failure");
        else
            gameObject->RemoveComponentAtIndex(index);
        DestroySingleObject(component);
        return;
    }

    if (Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(object))
    {
        if (gameObject->IsDestroying())
            ErrorString(kMultipleDestroyMessage);
        else
            DestroyGameObjectHierarchy(*gameObject);
        return;
    }

    // Asset bundles are refused here; any other object that is neither a component nor a game
    // object is destroyed directly.
    if (object->IsDerivedFrom(kAssetBundleClassID))
    {
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset bundle.", object->GetInstanceID());
        return;
    }
    DestroySingleObject(object);
}

// Works in two passes: every game object is first told, parents before children, while the
// hierarchy still stands. Then the objects are destroyed, children before parents.
void DestroyGameObjectHierarchy(Velta::GameObject& gameObject)
{
    const int32_t rootID = gameObject.GetInstanceID();
    {
        std::set<int32_t> visited;
        AnnounceDestruction(gameObject, visited);
    }
    // The notifications may have destroyed the root itself, in which case nothing is left to do
    // here.
    Velta::GameObject* root = LookupGameObject(rootID);
    if (root == nullptr)
        return;
    // Unlinks the root from its parent, which lives on, before its transform is destroyed.
    if (Transform* transform = GetTransformOf(*root))
        transform->RemoveFromParent();
    // A fresh set is needed, because the one from the first pass already holds the root and the
    // second pass would stop at once.
    std::set<int32_t> visited;
    DestroyHierarchyObjects(*root, visited);
}
