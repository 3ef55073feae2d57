// What the component rules, the game-object queries and the cloning of objects ask of script
// components, answered by the script components themselves.
#include "Runtime/Mono/MonoBehaviour.h"

#include <cstring>
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Connects engine code that deals in components and class IDs to the script behaviours behind
// them. Four support classes without data of their own sit in one static object, and
// InstallMonoBehaviourSupport hands their addresses to the engine. Many answers first narrow a
// component by its exact class ID and then go on to its script, that script's class or its managed
// instance, any of which may be missing. The required types of a script class serve two purposes:
// adding the components a script needs, and finding the scripts that depend on a component being
// removed.
MonoBehaviour* AsScriptBehaviour(Velta::Component* component)
{
    return component != nullptr && component->GetClassID() == MonoBehaviour::GetClassIDStatic() ? static_cast<MonoBehaviour*>(component) : nullptr;
}


// The component types a script class requires ([RequireComponent] on it and its bases), in the
// order the managed attribute helper gives them; empty slots are left out.
std::vector<MonoClass*> RequiredTypesOfScriptClass(MonoClass* klass)
{
    std::vector<MonoClass*> types;
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    MonoMethod* method = common != nullptr ? common->getRequiredComponents : nullptr;
    // Without a class or the managed helper the list is empty, which callers can't tell from a
    // script that requires nothing.
    if (klass == nullptr || method == nullptr)
        return types;
    // The helper takes a managed Type object, so the class pointer is wrapped in one for the
    // current domain.
    void* arguments[] = { mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)) };
    MonoObject* exception = nullptr;
    MonoArray* array = reinterpret_cast<MonoArray*>(mono_runtime_invoke(method, nullptr, arguments, &exception));
    // An exception from the helper is logged and the class then counts as requiring nothing, so a
    // failing attribute lookup doesn't stop the caller.
    if (exception != nullptr)
    {
        LogManagedException(exception);
        return types;
    }
    const uintptr_t count = array != nullptr ? GetScriptingArraySize(array) : 0;
    for (uintptr_t i = 0; i < count; i++)
    {
        MonoReflectionType* type = mono_array_get(array, MonoReflectionType*, i);
        if (MonoClass* required = type != nullptr ? GetClassFromTypeObject(type) : nullptr)
            types.push_back(required);
    }
    return types;
}

// The engine component class a managed type of the engine's namespace stands for, or -1.
int32_t EngineComponentClassOfType(MonoClass* type)
{
    // The namespace is tested first so that a user script sharing its name with an engine
    // component isn't taken for the engine class.
    if (ScriptingClassNamespace(type) != "VeltaEngine")
        return -1;
    const int32_t classID = StringToClassID(ScriptingClassName(type));
    // A name can also belong to an engine class that isn't a component. The derivation test turns
    // that into -1 as well, because the result is used as a class to add to a game object.
    return classID != -1 && IsDerivedFromClassID(classID, Velta::Component::GetClassIDStatic()) ? classID : -1;
}

// Takes the class from the script, not from the managed instance, so it also works for a behaviour
// that has no instance. Engine components, behaviours without a script and scripts without a class
// give null.
MonoClass* ScriptClassOf(Velta::Component& component)
{
    MonoBehaviour* behaviour = AsScriptBehaviour(&component);
    MonoScript* script = behaviour != nullptr ? behaviour->GetScript() : nullptr;
    return script != nullptr ? script->GetClass() : nullptr;
}

class MonoBehaviourComponentSupport : public ScriptComponentSupport
{
public:
    Object* FindScriptWithClassName(const char* className) override
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr && className != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    }

    // Stops at the first failed test with its message in error; on success error is left as it
    // was.
    bool CheckScriptCanBeAdded(Object* object, std::string& error) override
    {
        MonoScript* script = ObjectCast<MonoScript>(object);
        if (script == nullptr)
        {
            error = "Can't add script behaviour because the script couldn't be found.";
            return false;
        }
        const char* name = script->GetName();
        // Only kScriptTypeMonoBehaviourDerived goes on to the class tests below; other script
        // types are refused here with a message that fits the cause.
        switch (script->GetScriptType())
        {
        case kScriptTypeMonoBehaviourDerived:
            break;
        case kScriptTypeClassNotFound:
            error = Format("Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!", name);
            return false;
        case kScriptTypeClassIsAbstract:
            error = Format("Can't add script behaviour %s. The script class can't be abstract!", name);
            return false;
        default:
            if (script->IsEditorScript())
                error = Format("Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.", name);
            else
                error = Format("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", name);
            return false;
        }
        // The script type alone doesn't guarantee a class, and the name test below reads from it,
        // so null has to be refused first.
        MonoClass* klass = script->GetClass();
        if (klass == nullptr)
        {
            error = Format("Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!", name);
            return false;
        }
        // Generic definitions and their instances carry the arity mark in their names.
        if (std::strchr(mono_class_get_name(klass), '`') != nullptr)
        {
            // A class declared as Foo<T> is named Foo`1 in its metadata, so the search finds the
            // mark and the script is refused.
            error = Format("Can't add script behaviour '%s'. Generic MonoBehaviours are not supported.", name);
            return false;
        }
        return true;
    }

    // A type is satisfied by any component that is of it; a missing engine type is added by its
    // engine class, a missing script type by the script the scripting manager knows for it.
    void AddComponentsRequiredByScript(Velta::GameObject& gameObject, Object* object) override
    {
        MonoScript* script = ObjectCast<MonoScript>(object);
        // The ID is taken while the object is known to exist. The reference may dangle after the
        // first added component, so the loop looks the object up by this ID on every pass and
        // doesn't touch the reference again.
        const int32_t gameObjectID = gameObject.GetInstanceID();
        for (MonoClass* type : RequiredTypesOfScriptClass(script != nullptr ? script->GetClass() : nullptr))
        {
            // Awake of a component added here may have destroyed the game object.
            Velta::GameObject* target = static_cast<Velta::GameObject*>(LookupObjectByInstanceID(gameObjectID));
            if (target == nullptr)
                return;
            // Components are scanned anew for each type because one added on an earlier pass may
            // satisfy this one too. With the required types Derived and then Base, adding Derived
            // makes Base present and nothing is added for it.
            bool present = false;
            for (int i = 0; i < target->GetComponentCount() && !present; i++)
                if (Velta::Component* component = target->GetComponentAtIndex(i))
                    present = IsComponentOfScriptClass(*component, type);
            if (present)
                continue;
            int32_t classID = EngineComponentClassOfType(type);
            Object* requiredScript = nullptr;
            if (classID == -1)
            {
                MonoManager* manager = GetMonoManager();
                requiredScript = manager != nullptr ? manager->FindScriptByClass(type) : nullptr;
                // With no script known for the type there is nothing to attach. The requirement is
                // passed over without a message and the remaining types are still tried.
                if (requiredScript == nullptr)
                    continue;
                classID = MonoBehaviour::GetClassIDStatic();
            }
            std::string error;
            // The add is attempted only if the check passes. Failure of either prints the text in
            // error and the loop goes on, so one requirement that can't be met doesn't hold back
            // the others.
            if (!CheckCanAddRequiredComponent(*target, classID, error) || AddComponent(*target, classID, requiredScript, &error) == nullptr)
                ErrorString(error);
        }
    }

    // Returns false if entry has no script class, leaving both outputs unchanged. Otherwise
    // dependents gets an item for each required type that removed satisfies, and sameKindCount
    // goes up if both run the same script class, which includes the case that entry is removed
    // itself.
    bool AppendScriptDependents(Velta::Component& entry, Velta::Component& removed, std::vector<std::string>& dependents, int& sameKindCount) override
    {
        MonoClass* klass = ScriptClassOf(entry);
        if (klass == nullptr)
            return false;
        const std::string name = ScriptingClassName(klass);
        for (MonoClass* type : RequiredTypesOfScriptClass(klass))
            if (IsComponentOfScriptClass(removed, type))
                dependents.push_back(name + " (Script)");
        // klass isn't null here, so a removed engine component, whose script class is null, can't
        // count as the same kind.
        if (ScriptClassOf(removed) == klass)
            sameKindCount++;
        return true;
    }

    void SetScript(Velta::Component& component, Object* script) override
    {
        if (MonoBehaviour* behaviour = AsScriptBehaviour(&component))
            behaviour->SetScript(PPtr<MonoScript>(ObjectCast<MonoScript>(script)));
    }

    bool IsScriptBehaviourBeingDestroyed(Velta::Component& component) override
    {
        MonoBehaviour* behaviour = AsScriptBehaviour(&component);
        return behaviour != nullptr && behaviour->IsDestroying();
    }

    std::string GetScriptName(Velta::Component& component) override
    {
        MonoBehaviour* behaviour = AsScriptBehaviour(&component);
        MonoScript* script = behaviour != nullptr ? behaviour->GetScript() : nullptr;
        return script != nullptr ? std::string(script->GetName()) : std::string();
    }

    // A script behaviour by its instance's class, any other component by its engine class's
    // managed class.
    bool IsComponentOfScriptClass(Velta::Component& component, MonoClass* managedClass) override
    {
        MonoBehaviour* behaviour = AsScriptBehaviour(&component);
        if (behaviour == nullptr)
        {
            MonoClass* engineClass = GetScriptingClassForClassID(component.GetClassID());
            // The last argument makes interfaces count, so managedClass may be an interface that
            // the class implements. A class also counts as a subclass of itself.
            return engineClass != nullptr && mono_class_is_subclass_of(engineClass, managedClass, 1);
        }
        // The live object's class decides here, so a behaviour without an instance matches no
        // type, even if its script has a class.
        MonoObject* instance = behaviour->GetInstance();
        return instance != nullptr && mono_class_is_subclass_of(mono_object_get_class(instance), managedClass, 1);
    }

    Object* GetScript(Velta::Component& component) override
    {
        MonoBehaviour* behaviour = AsScriptBehaviour(&component);
        return behaviour != nullptr ? behaviour->GetScript() : nullptr;
    }

    MonoObject* GetScriptInstance(Velta::Component& component) override
    {
        MonoBehaviour* behaviour = AsScriptBehaviour(&component);
        return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    }
};

class MonoBehaviourQueries : public ScriptBehaviourQueries
{
public:
    bool ScriptHasClass(MonoScript* script) override { return script != nullptr && script->GetClass() != nullptr; }

    // Unlike IsComponentOfScriptClass, this never matches an engine component: only a managed
    // instance is compared, and a missing instance, script or class gives false.
    bool IsInstanceOfScriptClass(Velta::Component* component, MonoScript* script) override
    {
        MonoBehaviour* behaviour = AsScriptBehaviour(component);
        MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        MonoClass* klass = script != nullptr ? script->GetClass() : nullptr;
        return instance != nullptr && klass != nullptr && mono_class_is_subclass_of(mono_object_get_class(instance), klass, 1);
    }

    std::string GetScriptFullClassName(Velta::Component* component) override
    {
        MonoBehaviour* behaviour = AsScriptBehaviour(component);
        return behaviour != nullptr ? behaviour->GetScriptFullClassName() : std::string();
    }
};

// A clone of a script behaviour runs the source's script.
class MonoBehaviourCloneSupport : public CloneScriptSupport
{
public:
    Object* GetScript(Velta::Component& component) override
    {
        MonoBehaviour* behaviour = AsScriptBehaviour(&component);
        return behaviour != nullptr ? behaviour->GetScript() : nullptr;
    }
};

// The collection of unused assets disables a script behaviour before unloading it, and gives one
// it keeps a new instance when the runtime collected the old one.
class MonoBehaviourCollectionSupport : public UnusedAssetCollectionInterface
{
public:
    // An object that isn't a script behaviour has nothing to disable and answers true; a behaviour
    // passes on its own result.
    bool CallDisableMethods(Object& object) override
    {
        MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(&object);
        return behaviour == nullptr || behaviour->CallDisableMethods();
    }

    void CreateScriptInstance(Object& object) override
    {
        if (MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(&object))
            behaviour->CreateScriptInstance(nullptr);
    }
};

struct SupportState
{
    MonoBehaviourCollectionSupport collection;
    MonoBehaviourComponentSupport components;
    MonoBehaviourQueries queries;
    MonoBehaviourCloneSupport clones;
};
// Static storage keeps the four objects at fixed addresses, which the pointers given out by
// InstallMonoBehaviourSupport rely on.
SupportState g_Support;
}

// Hands over plain pointers without giving up ownership: the objects are members of g_Support, so
// a receiver must not delete them.
void InstallMonoBehaviourSupport()
{
    SetScriptComponentSupport(&g_Support.components);
    SetScriptBehaviourQueries(&g_Support.queries);
    SetCloneScriptSupport(&g_Support.clones);
    SetUnusedAssetCollectionInterface(&g_Support.collection);
}
