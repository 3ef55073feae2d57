#include "Runtime/GameCode/DestroyDelayed.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"

namespace
{
    void PlainDestroyObject(Object* object, bool)
    {
        if (object == nullptr)
            return;
        if (Velta::GameObject* gameObject = ObjectCast<Velta::GameObject>(object))
        {
            gameObject->WillDestroyGameObject();
            for (int i = gameObject->GetComponentCount() - 1; i >= 0; i--)
            {
                Velta::Component* component = gameObject->GetComponentAtIndex(i);
                gameObject->RemoveComponentAtIndex(i);
                DestroySingleObject(component);
            }
            DestroySingleObject(gameObject);
            return;
        }
        if (Velta::Component* component = ObjectCast<Velta::Component>(object))
        {
            component->Deactivate(kWillDestroySingleComponentDeactivate);
            component->WillDestroyComponent();
            if (Velta::GameObject* owner = component->GetGameObjectPtr())
                owner->RemoveComponentAtIndex(owner->GetComponentIndex(component));
        }
        DestroySingleObject(object);
    }

    DestroyObjectImmediateFunction* g_DestroyObjectImmediate = &PlainDestroyObject;
}

void SetDestroyObjectImmediateFunction(DestroyObjectImmediateFunction* function)
{
    g_DestroyObjectImmediate = function != nullptr ? function : &PlainDestroyObject;
}

void DestroyDelayedCallback(Object* object, void*)
{
    g_DestroyObjectImmediate(object, false);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    CallDelayed(&DestroyDelayedCallback, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr,
                kDelayedCallFixedStep | kDelayedCallDynamicFrame);
}
