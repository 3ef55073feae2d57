// The user authorization manager: granted modes, the pending request and its dialog object.
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The modes every player grants from the start.
const int32_t kDefaultAuthorizedModes = 3;
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    // Built on the first call and shared by all callers; C++ guarantees that the construction
    // happens once.
    static UserAuthorizationManager manager;
    return manager;
}

// The members are set first because Reset tests m_PendingOperation, which has to be null by then.
UserAuthorizationManager::UserAuthorizationManager() : m_AuthorizedModes(0), m_PendingMode(0), m_PendingOperation(nullptr), m_DialogObject(0)
{
    Reset();
}

void UserAuthorizationManager::Reset()
{
    m_AuthorizedModes = kDefaultAuthorizedModes;
    if (m_PendingOperation != nullptr)
    {
        // Only the manager's own reference is dropped. A caller still holding the operation sees
        // it done, since the pending mode becomes 0 below; the coroutine callback is not invoked.
        m_PendingOperation->Release();
        m_PendingOperation = nullptr;
    }
    m_PendingMode = 0;
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int32_t mode)
{
    if (m_PendingOperation != nullptr)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return new UserAuthorizationManagerErrorOperation();
    }
    // Any missing bit makes a request necessary. With modes 3 granted, asking for 2 completes at
    // once, while asking for 6 waits because bit 4 is missing.
    if (!HasUserAuthorization(mode))
    {
        UserAuthorizationManagerOperation* operation = new UserAuthorizationManagerOperation(*this);
        if (operation == nullptr)
            return nullptr;
        m_PendingMode = mode;
        m_PendingOperation = operation;
        // One reference for the manager, one for the caller.
        operation->Retain();
        return operation;
    }
    return new UserAuthorizationManagerErrorOperation();
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted)
{
    // Modes are added and never taken away here: 3 granted and 4 pending give 7. A refusal leaves
    // the granted modes unchanged.
    if (granted)
        m_AuthorizedModes |= m_PendingMode;
    // Cleared before the callback runs, so that the operation already reports itself done.
    m_PendingMode = 0;
    if (Object* dialog = PPtr<Object>::Dereference(m_DialogObject))
        DestroyObjectImmediate(dialog);
    if (m_PendingOperation != nullptr)
    {
        UserAuthorizationManagerOperation* operation = m_PendingOperation;
        // The member is cleared before the callback, so a script resumed by it can make a new
        // request without being refused as already pending. The local pointer keeps the manager's
        // reference until the callback returns.
        m_PendingOperation = nullptr;
        operation->InvokeCoroutineCallback();
        operation->Release();
    }
}

MonoBehaviour* UserAuthorizationManager::CreateDialogObject()
{
    if (m_PendingMode == 0)
        return nullptr;
    Velta::GameObject* dialog = ObjectCast<Velta::GameObject>(PPtr<Object>::Dereference(m_DialogObject));
    // A dialog that still exists is reused, so repeated GUI events reach the same object.
    if (dialog == nullptr)
    {
        dialog = CreateGameObject("", "Transform", "UserAuthorizationDialog", nullptr);
        if (dialog == nullptr)
            return nullptr;
        m_DialogObject = dialog->GetInstanceID();
        dialog->SetHideFlags(1);
    }
    return static_cast<MonoBehaviour*>(dialog->GetComponentDerivedFrom(MonoBehaviour::GetClassIDStatic()));
}
