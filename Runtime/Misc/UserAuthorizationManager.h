#pragma once
// The user authorization manager: which access modes the user granted, and requests.
#include <cstdint>
#include "Runtime/Misc/AsyncOperation.h"

class MonoBehaviour;

// Which modes of access (bits of an integer) the user granted, and the one request that may be
// pending. A request for modes already granted completes at once; otherwise it stays pending
// until the reply, while the GUI routes its events to a hidden dialog object.
class UserAuthorizationManager
{
public:
    // Done once the manager has no pending mode.
    class UserAuthorizationManagerOperation : public AsyncOperation
    {
    public:
        explicit UserAuthorizationManagerOperation(UserAuthorizationManager& manager) : m_Manager(manager) {}
        virtual bool IsDone() override { return m_Manager.GetUserAuthorizationRequestMode() == 0; }
        virtual float GetProgress() override { return 0.0f; }

    private:
        UserAuthorizationManager& m_Manager;
    };

    // Always done: a refused request or one for modes already granted.
    class UserAuthorizationManagerErrorOperation : public AsyncOperation
    {
    public:
        virtual bool IsDone() override { return true; }
        virtual float GetProgress() override { return 0.0f; }
    };

    UserAuthorizationManager();
    UserAuthorizationManager(const UserAuthorizationManager&) = delete;
    UserAuthorizationManager& operator=(const UserAuthorizationManager&) = delete;

    // Grants modes 1 and 2, drops the pending request (releasing its operation).
    void Reset();
    // The operation carries one reference for the caller (null only when memory runs out).
    AsyncOperation* RequestUserAuthorization(int32_t mode);
    void ReplyToUserAuthorizationRequest(bool granted);
    bool HasUserAuthorization(int32_t mode) const { return (mode & ~m_AuthorizedModes) == 0; }
    int32_t GetUserAuthorizationRequestMode() const { return m_PendingMode; }
    // The dialog's script component for the GUI's events, created on first use while a request
    // is pending; null when none is pending.
    MonoBehaviour* CreateDialogObject();

    int32_t GetDialogObjectInstanceID() const { return m_DialogObject; }

private:
    int32_t m_AuthorizedModes;
    int32_t m_PendingMode;
    UserAuthorizationManagerOperation* m_PendingOperation;
    int32_t m_DialogObject;
};

UserAuthorizationManager& GetUserAuthorizationManager();
