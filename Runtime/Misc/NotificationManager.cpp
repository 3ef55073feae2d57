// The notification manager: observers by object and message, and posting to them.
#include "Runtime/Misc/NotificationManager.h"

#include <cstring>

NotificationManager::NotificationManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    SortedMessageIdentifiers notifications = GetSortedMessageIdentifiers(true);
    m_Receivers.resize(notifications.size());

    // The notification number of a message is its position in name order.
    for (size_t i = 0; i < GetRegisteredMessageIdentifierCount(); i++)
    {
        MessageIdentifier* identifier = GetRegisteredMessageIdentifier(i);
        if ((identifier->options & MessageIdentifier::kUseNotificationManager) == 0 || identifier->messageName == nullptr)
            continue;
        int32_t number = 0;
        for (SortedMessageIdentifiers::const_iterator n = notifications.begin(); n != notifications.end(); ++n, ++number)
            if (n->first == identifier->messageName)
            {
                identifier->messageID = number;
                break;
            }
    }
}

NotificationManager::Receivers* NotificationManager::GetReceivers(const MessageIdentifier& message)
{
    if ((message.options & MessageIdentifier::kUseNotificationManager) == 0)
        return nullptr;
    if (message.messageID < 0 || (size_t)message.messageID >= m_Receivers.size())
        return nullptr;
    return &m_Receivers[(size_t)message.messageID];
}

void NotificationManager::AddObserver(const MessageIdentifier& message, NotificationCallback callback, void* userData, Object* target)
{
    Receivers* receivers = GetReceivers(message);
    if (receivers == nullptr || callback == nullptr)
        return;
    Receiver receiver;
    receiver.userData = userData;
    receiver.callback = callback;
    // Entries of one key keep the order they were added in.
    receivers->insert(std::make_pair(target ? target->GetInstanceID() : 0, receiver));
}

bool NotificationManager::RemoveObserver(const MessageIdentifier& message, void* userData)
{
    Receivers* receivers = GetReceivers(message);
    if (receivers == nullptr)
        return false;
    bool removed = false;
    for (Receivers::iterator i = receivers->begin(); i != receivers->end();)
    {
        if (i->second.userData == userData)
        {
            i = receivers->erase(i);
            removed = true;
        }
        else
            ++i;
    }
    return removed;
}

void NotificationManager::PostNotification(const MessageIdentifier& message, Object* target)
{
    Receivers* receivers = GetReceivers(message);
    if (receivers == nullptr)
        return;
    // Equal keys are kept in insertion order: the lower bound is the earliest added entry.
    const int32_t key = target ? target->GetInstanceID() : 0;
    Receivers::iterator i = receivers->lower_bound(key);
    if (i == receivers->end() || i->first != key)
        return;
    // Copied first: the callback may remove its own entry.
    const Receiver receiver = i->second;
    receiver.callback(target, receiver.userData);
}

IMPLEMENT_OBJECT_CLASS(NotificationManager)
