#pragma once
// The device's notification service, simulated: notification payloads are small trees of values
// (dictionaries, texts, numbers, booleans) that tests or the host deliver to the one delegate,
// as the platform hands the application delegate received notifications and the results of the
// registration for remote notifications. Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "Kits/Services/DeviceError.h"
#include "Runtime/Allocator/STLAllocator.h"

namespace NotificationKit
{
class Value
{
public:
    enum Kind
    {
        kDictionary,
        kText,
        kNumber,
        kBool
    };
    typedef std::vector<std::pair<std::string, Value>, STLAllocator<std::pair<std::string, Value>, kMemDefault>> Entries;

    Value() : m_Kind(kDictionary) {}
    static Value Dictionary() { return Value(); }
    static Value Text(const std::string& text);
    static Value Number(double number);
    static Value Bool(bool value);

    Kind GetKind() const { return m_Kind; }
    bool IsDictionary() const { return m_Kind == kDictionary; }
    const std::string& GetText() const { return m_Text; }   // empty unless a text
    double GetNumber() const { return m_Number; }           // 0 unless a number (1 or 0 for a boolean)
    bool GetBool() const { return m_Number != 0; }

    // Dictionaries: entries in the order they were set; setting a present key replaces its value.
    Value& Set(const std::string& key, const Value& value);
    const Value* Find(const std::string& key) const;   // null when absent or not a dictionary
    const Entries& GetEntries() const { return m_Entries; }
    size_t Count() const { return m_Entries.size(); }

    bool operator==(const Value& other) const;

private:
    Kind m_Kind;
    std::string m_Text;
    double m_Number = 0;
    Entries m_Entries;
};

// A scheduled local notification as the platform keeps it.
struct LocalNotification
{
    double fireDate = 0;   // seconds of the host clock
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    int32_t applicationIconBadgeNumber = 0;
    Value userInfo;
};

typedef std::vector<uint8_t, STLAllocator<uint8_t, kMemDefault>> DeviceToken;

// The application delegate's notification callbacks.
class NotificationDelegate
{
public:
    virtual ~NotificationDelegate() = default;
    virtual void DidReceiveLocalNotification(const LocalNotification& notification) {}
    virtual void DidReceiveRemoteNotification(const Value& payload) {}
    virtual void DidRegisterForRemoteNotifications(const DeviceToken& token) {}
    virtual void DidFailToRegisterForRemoteNotifications(const DeviceError& error) {}
};

void SetNotificationDelegate(NotificationDelegate* delegate);
NotificationDelegate* GetNotificationDelegate();

// What tests (or the host) deliver; each reaches the delegate at once, nothing without one.
void DeliverLocalNotification(const LocalNotification& notification);
void DeliverRemoteNotification(const Value& payload);
void DeliverRegistrationToken(const DeviceToken& token);
void DeliverRegistrationFailure(const DeviceError& error);

// The platform's calendar identifiers.
extern const char* const kGregorianCalendar;
extern const char* const kBuddhistCalendar;
extern const char* const kChineseCalendar;
extern const char* const kHebrewCalendar;
extern const char* const kIslamicCalendar;
extern const char* const kIslamicCivilCalendar;
extern const char* const kJapaneseCalendar;
extern const char* const kRepublicOfChinaCalendar;
extern const char* const kPersianCalendar;
extern const char* const kIndianCalendar;
extern const char* const kISO8601Calendar;
}
