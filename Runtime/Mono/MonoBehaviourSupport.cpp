// What the component rules, the game-object queries and the cloning of objects ask of script
// components, answered by the script components themselves.
#include "Runtime/Mono/MonoBehaviour.h"

#include <cstring>
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/Word.h"

namespace
{
MonoBehaviour* AsScriptBehaviour(Velta::Component* component)
{
    return component != nullptr && component->GetClassID() == MonoBehaviour::GetClassIDStatic() ? static_cast<MonoBehaviour*>(component) : nullptr;
}

class MonoBehaviourComponentSupport : public ScriptComponentSupport
{
public:
    Object* FindScriptWithClassName(const char* className) override
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr && className != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    }

    bool CheckScriptCanBeAdded(Object* object, std::string& error) override
    {
        MonoScript* script = ObjectCast<MonoScript>(object);
        if (script == nullptr)
        {
            error = "Can't add script behaviour because the script couldn't be found.";
            return false;
        }
        const char* name = script->GetName();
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
        MonoClass* klass = script->GetClass();
        if (klass == nullptr)
        {
            error = Format("Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!", name);
            return false;
        }
        // Generic definitions and their instances carry the arity mark in their names.
        if (std::strchr(mono_class_get_name(klass), '`') != nullptr)
        {
            error = Format("Can't add script behaviour '%s'. Generic MonoBehaviours are not supported.", name);
            return false;
        }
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

    bool IsComponentOfScriptClass(Velta::Component& component, MonoClass* managedClass) override
    {
        MonoBehaviour* behaviour = AsScriptBehaviour(&component);
        MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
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

struct SupportState
{
    MonoBehaviourComponentSupport components;
    MonoBehaviourQueries queries;
    MonoBehaviourCloneSupport clones;
};
SupportState g_Support;
}

void InstallMonoBehaviourSupport()
{
    SetScriptComponentSupport(&g_Support.components);
    SetScriptBehaviourQueries(&g_Support.queries);
    SetCloneScriptSupport(&g_Support.clones);
}
