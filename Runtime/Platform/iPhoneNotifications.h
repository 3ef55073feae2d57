#pragma once
// Implemented by PlatformDependent/iPhonePlayer/iPhoneNotifications.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <cstdint>
#include <map>
#include <string>
#include "Kits/Services/NotificationKit.h"

// The engine's side of local and remote notifications: a received remote payload becomes a
// RemoteNotificationRecord, a received local notification is kept as a copy, and the device
// token and the error text of the last registration for remote notifications are kept for the
// process. The input layer stores the records (iPhoneInputImpl.h); nothing passes them to
// scripts. Main thread only.

struct RemoteNotificationRecord
{
    // The payload's "aps" entries: "alert" (a text, or a dictionary with "body" and
    // "show-view"), "badge" and "sound"; every other top-level entry goes into m_UserInfo.
    // Entries of another type than expected are ignored.
    explicit RemoteNotificationRecord(const NotificationKit::Value& payload);
    RemoteNotificationRecord(const RemoteNotificationRecord& other);
    RemoteNotificationRecord& operator=(const RemoteNotificationRecord& other);
    ~RemoteNotificationRecord();

    std::string m_AlertBody;
    bool m_HasAction = true;
    int32_t m_BadgeNumber = 0;
    std::string m_SoundName;
    // Every payload entry but "aps"; null when there is none. Owned.
    NotificationKit::Value* m_UserInfo = nullptr;
};

struct LocalNotificationEntry
{
    explicit LocalNotificationEntry(const NotificationKit::LocalNotification& notification) : m_Notification(notification) {}
    NotificationKit::LocalNotification m_Notification;
};

// Stores a copy of the token; the earlier one is released.
void SetRemoteDeviceToken(const NotificationKit::DeviceToken& token);
// Stores the error's localized description, or "unknown error" when it has none.
void SetRemoteRegistrationError(const DeviceError& error);
// Null until a registration succeeded.
const NotificationKit::DeviceToken* GetRemoteDeviceToken();
const std::string& GetRemoteRegistrationError();

// The two tables between calendar numbers (0 to 10) and the platform's calendar identifiers.
// Numbers 0 to 6 always; 7 to 10 when the device's OS version is at least "4.0". Built on first
// use from the host's device facts (the platform builds them before main).
struct CalendarTables
{
    std::map<int32_t, std::string> numberToIdentifier;
    std::map<std::string, int32_t> identifierToNumber;
};
const CalendarTables& GetCalendarTables();
CalendarTables BuildCalendarTables(const std::string& osVersion);
// Numeric comparison of version texts ("4.10" after "4.9"; missing parts count as 0): -1, 0, 1.
int CompareVersionTexts(const std::string& a, const std::string& b);

// Back to process start: no token, no error text, tables built again on next use.
void ResetNotificationStateForTests();
