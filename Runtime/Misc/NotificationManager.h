#pragma once
// The notification manager, which tells observers what happens to the objects they watch.
#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

// Calls observers back when something happens to a particular object, without the object knowing
// them. Its messages are the identifiers with the notification option (manager table slot 12).
class NotificationManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NotificationManager, GlobalGameManager, 52)
public:
    typedef void (*NotificationCallback)(Object* target, void* userData);

    // Numbers the notification messages by name and gives each an empty receiver set.
    NotificationManager(MemoryLabel label, ObjectCreationMode mode);

    // An entry under the target's instance ID (0 without target); several per target are allowed.
    void AddObserver(const MessageIdentifier& message, NotificationCallback callback, void* userData, Object* target);
    // Removes every entry of the message with that user data, whatever its target.
    bool RemoveObserver(const MessageIdentifier& message, void* userData);
    // Calls the earliest added entry of the message under the target's instance ID, if any.
    void PostNotification(const MessageIdentifier& message, Object* target);

protected:
    virtual ~NotificationManager() override {}

private:
    struct Receiver
    {
        void* userData;
        NotificationCallback callback;
    };
    typedef std::multimap<int32_t, Receiver, std::less<int32_t>, STLAllocator<std::pair<const int32_t, Receiver>, kMemBaseObject> > Receivers;

    // The receiver set of the message; null for a message that is no numbered notification.
    Receivers* GetReceivers(const MessageIdentifier& message);

    std::vector<Receivers, STLAllocator<Receivers, kMemBaseObject> > m_Receivers;
};

inline NotificationManager* GetNotificationManager()
{
    return static_cast<NotificationManager*>(GetManagerFromContext(kNotificationManagerSlot));
}
