// The notification simulator holds nothing but the delegate: delivery is a direct call, as the
// platform calls the application delegate on the main thread.
#include "Kits/Services/NotificationKit.h"

namespace NotificationKit
{
namespace
{
struct NotificationState
{
    // Not owned: whoever registers a delegate must replace it or set null before destroying it.
    NotificationDelegate* delegate = nullptr;
};
NotificationState g_Notifications;
}

Value Value::Text(const std::string& text)
{
    Value value;
    value.m_Kind = kText;
    value.m_Text = text;
    return value;
}

Value Value::Number(double number)
{
    Value value;
    value.m_Kind = kNumber;
    value.m_Number = number;
    return value;
}

Value Value::Bool(bool flag)
{
    Value value;
    value.m_Kind = kBool;
    // Shares the number field, where GetBool reads it. The kind still keeps Bool(true) unequal to
    // Number(1).
    value.m_Number = flag ? 1 : 0;
    return value;
}

Value& Value::Set(const std::string& key, const Value& value)
{
    // Setting a key makes any value a dictionary, whatever its kind was before.
    m_Kind = kDictionary;
    // The search keeps keys unique, and a replaced value stays at its old position. Returning the
    // value itself lets calls be chained.
    for (auto& entry : m_Entries)
        if (entry.first == key)
        {
            entry.second = value;
            return *this;
        }
    m_Entries.emplace_back(key, value);
    return *this;
}

const Value* Value::Find(const std::string& key) const
{
    if (m_Kind != kDictionary)
        return nullptr;
    // The result points into the entry list, so a later Set that adds a key can invalidate it.
    for (const auto& entry : m_Entries)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

bool Value::operator==(const Value& other) const
{
    // Entries compare in order and recursively: two dictionaries with the same keys set in a
    // different order are unequal.
    return m_Kind == other.m_Kind && m_Text == other.m_Text && m_Number == other.m_Number && m_Entries == other.m_Entries;
}

void SetNotificationDelegate(NotificationDelegate* delegate) { g_Notifications.delegate = delegate; }
NotificationDelegate* GetNotificationDelegate() { return g_Notifications.delegate; }

void DeliverLocalNotification(const LocalNotification& notification)
{
    // Runs on the caller's stack, so the delegate has finished with the notification before this
    // returns.
    if (g_Notifications.delegate != nullptr)
        g_Notifications.delegate->DidReceiveLocalNotification(notification);
}

void DeliverRemoteNotification(const Value& payload)
{
    if (g_Notifications.delegate != nullptr)
        g_Notifications.delegate->DidReceiveRemoteNotification(payload);
}

void DeliverRegistrationToken(const DeviceToken& token)
{
    // Without a delegate the token is dropped, not queued; a delegate set later does not receive
    // it.
    if (g_Notifications.delegate != nullptr)
        g_Notifications.delegate->DidRegisterForRemoteNotifications(token);
}

void DeliverRegistrationFailure(const DeviceError& error)
{
    if (g_Notifications.delegate != nullptr)
        g_Notifications.delegate->DidFailToRegisterForRemoteNotifications(error);
}

// A namespace-scope constant has internal linkage by default; the extern declarations in the
// header are what make these visible to other sources.
const char* const kGregorianCalendar = "gregorian";
const char* const kBuddhistCalendar = "buddhist";
const char* const kChineseCalendar = "chinese";
const char* const kHebrewCalendar = "hebrew";
const char* const kIslamicCalendar = "islamic";
const char* const kIslamicCivilCalendar = "islamic-civil";
const char* const kJapaneseCalendar = "japanese";
const char* const kRepublicOfChinaCalendar = "roc";
const char* const kPersianCalendar = "persian";
const char* const kIndianCalendar = "indian";
const char* const kISO8601Calendar = "iso8601";
}
