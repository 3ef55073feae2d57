// Notification records. A payload is outside input: every entry is type-checked before it is
// read, and an entry of an unexpected type leaves the default, as a missing one does.
#include "Runtime/Platform/iPhoneNotifications.h"

#include <cmath>
#include <memory>
#include "Kits/Host/HostKit.h"

namespace
{
// Parses remote notification payloads into records and keeps the device token, the last
// registration error and the calendar tables in one shared state. A record's constructor walks the
// top-level entries: "aps" goes through ReadAps and ReadAlert to the readers that check types, and
// the other entries gather in the record's user info. The calendar tables are built from the
// system version at the first request and then reused.
const char* const kUnknownError = "unknown error";
const char* const kCalendarsOfOS4 = "4.0";

struct NotificationState
{
    std::unique_ptr<NotificationKit::DeviceToken> deviceToken;
    std::string registrationError;
    std::unique_ptr<CalendarTables> calendars;
};
NotificationState g_State;

// Numbers and booleans; a number outside int32 is clamped, not a number is ignored.
bool ReadInteger(const NotificationKit::Value* value, int32_t& out)
{
    if (value == nullptr || (value->GetKind() != NotificationKit::Value::kNumber && value->GetKind() != NotificationKit::Value::kBool))
        return false;
    const double number = value->GetNumber();
    // Tested before the range, because both comparisons below are false for it and the cast would
    // be undefined.
    if (std::isnan(number))
        return false;
    // Clamped before the cast, which is undefined for values outside int32. Fractions are cut
    // toward zero: 3.9 gives 3, and 3000000000 gives 2147483647.
    out = number >= 2147483647.0 ? INT32_MAX : (number <= -2147483648.0 ? INT32_MIN : (int32_t)number);
    return true;
}

bool ReadText(const NotificationKit::Value* value, std::string& out)
{
    if (value == nullptr || value->GetKind() != NotificationKit::Value::kText)
        return false;
    out = value->GetText();
    return true;
}

void ReadAlert(const NotificationKit::Value& alert, RemoteNotificationRecord& record)
{
    // An alert may be a plain text, which is then the body itself, or a dictionary that holds the
    // body and options.
    if (!alert.IsDictionary())
    {
        ReadText(&alert, record.m_AlertBody);
        return;
    }
    ReadText(alert.Find("body"), record.m_AlertBody);
    int32_t showView = 0;
    // Without a readable entry the record's default stands; 0 turns the action off and any other
    // integer turns it on.
    if (ReadInteger(alert.Find("show-view"), showView))
        record.m_HasAction = showView != 0;
}

void ReadAps(const NotificationKit::Value& aps, RemoteNotificationRecord& record)
{
    if (!aps.IsDictionary())
        return;
    if (const NotificationKit::Value* alert = aps.Find("alert"))
        ReadAlert(*alert, record);
    // The results are ignored on purpose: a failed read leaves the field as it was.
    ReadInteger(aps.Find("badge"), record.m_BadgeNumber);
    ReadText(aps.Find("sound"), record.m_SoundName);
}
}

RemoteNotificationRecord::RemoteNotificationRecord(const NotificationKit::Value& payload)
{
    for (const auto& entry : payload.GetEntries())
    {
        if (entry.first == "aps")
        {
            ReadAps(entry.second, *this);
            continue;
        }
        // Made only when there is an entry besides "aps", so null means the payload carried no
        // custom data.
        if (m_UserInfo == nullptr)
            m_UserInfo = new NotificationKit::Value();
        m_UserInfo->Set(entry.first, entry.second);
    }
}

// The user info is copied deeply, because each record deletes its own.
RemoteNotificationRecord::RemoteNotificationRecord(const RemoteNotificationRecord& other)
    : m_AlertBody(other.m_AlertBody), m_HasAction(other.m_HasAction), m_BadgeNumber(other.m_BadgeNumber), m_SoundName(other.m_SoundName),
      m_UserInfo(other.m_UserInfo != nullptr ? new NotificationKit::Value(*other.m_UserInfo) : nullptr)
{}

RemoteNotificationRecord& RemoteNotificationRecord::operator=(const RemoteNotificationRecord& other)
{
    if (this != &other)
    {
        // The copy is made before anything changes, so a failed allocation leaves this record
        // intact. After the swaps the old user info belongs to the copy and is deleted with it.
        RemoteNotificationRecord copy(other);
        std::swap(m_AlertBody, copy.m_AlertBody);
        m_HasAction = copy.m_HasAction;
        m_BadgeNumber = copy.m_BadgeNumber;
        std::swap(m_SoundName, copy.m_SoundName);
        std::swap(m_UserInfo, copy.m_UserInfo);
    }
    return *this;
}

RemoteNotificationRecord::~RemoteNotificationRecord() { delete m_UserInfo; }

void SetRemoteDeviceToken(const NotificationKit::DeviceToken& token)
{
    g_State.deviceToken = std::make_unique<NotificationKit::DeviceToken>(token);
}

void SetRemoteRegistrationError(const DeviceError& error)
{
    g_State.registrationError = error.hasDescription ? error.localizedDescription : kUnknownError;
}

// Null until a token has arrived. The next token replaces the object, so the pointer must not be
// kept across SetRemoteDeviceToken.
const NotificationKit::DeviceToken* GetRemoteDeviceToken() { return g_State.deviceToken.get(); }
const std::string& GetRemoteRegistrationError() { return g_State.registrationError; }

// Answers -1, 0 or 1. "4.10" is above "4.9" because "10" is longer than "9", and "4" equals "4.0"
// because a missing part and a zero both become empty. No part is converted to a number, so long
// ones cannot overflow.
int CompareVersionTexts(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size())
    {
        // Digits compare by value: leading zeros dropped, then length, then text.
        auto part = [](const std::string& text, size_t& at) {
            size_t start = at;
            while (at < text.size() && text[at] != '.')
                ++at;
            std::string digits = text.substr(start, at - start);
            if (at < text.size())
                ++at;
            size_t first = digits.find_first_not_of('0');
            return first == std::string::npos ? std::string() : digits.substr(first);
        };
        const std::string left = part(a, i), right = part(b, j);
        if (left.size() != right.size())
            return left.size() < right.size() ? -1 : 1;
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

CalendarTables BuildCalendarTables(const std::string& osVersion)
{
    // The position in this list is the calendar's number, so the order must not change, and the
    // calendars that depend on the version have to stay at the end.
    const char* const identifiers[] = {
        NotificationKit::kGregorianCalendar, NotificationKit::kBuddhistCalendar,        NotificationKit::kChineseCalendar,
        NotificationKit::kHebrewCalendar,    NotificationKit::kIslamicCalendar,         NotificationKit::kIslamicCivilCalendar,
        NotificationKit::kJapaneseCalendar,  NotificationKit::kRepublicOfChinaCalendar, NotificationKit::kPersianCalendar,
        NotificationKit::kIndianCalendar,    NotificationKit::kISO8601Calendar};
    const int32_t kAlwaysPresent = 7;
    // Version "3.2" gets the numbers 0 to 6 and "4.0" gets 0 to 10. Comparing by parts matters for
    // "10.0", which a plain text comparison would put before "4.0".
    const int32_t count = CompareVersionTexts(osVersion, kCalendarsOfOS4) >= 0 ? 11 : kAlwaysPresent;
    CalendarTables tables;
    for (int32_t number = 0; number < count; ++number)
    {
        tables.numberToIdentifier[number] = identifiers[number];
        tables.identifierToNumber[identifiers[number]] = number;
    }
    return tables;
}

// The reference holds until the state is reset for tests; a reset also makes the next call read
// the system version again.
const CalendarTables& GetCalendarTables()
{
    if (g_State.calendars == nullptr)
        g_State.calendars = std::make_unique<CalendarTables>(BuildCalendarTables(HostKit::Device().osVersion));
    return *g_State.calendars;
}

void ResetNotificationStateForTests() { g_State = NotificationState(); }
