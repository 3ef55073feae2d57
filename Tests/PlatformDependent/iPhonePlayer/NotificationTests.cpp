// Received notifications as the application delegate hands them over: through the host functions
// into the input layer's lists, the registration results into the process-wide token and text.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cmath>

#include "Kits/Services/NotificationKit.h"
#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/iPhoneInputImpl.h"
#include "Runtime/Platform/iPhoneNotifications.h"

namespace
{
using NotificationKit::Value;

// The record the input layer built from the payload most recently received.
const RemoteNotificationRecord& Receive(const Value& payload)
{
    // Records pile up across the tests of this process, so the count is compared with the one
    // before and the newest record is read from the end. The list holds pointers, so the result
    // refers to the record itself and not to a slot in the list.
    const size_t before = GetReceivedRemoteNotifications().size();
    HostRemoteNotificationReceived(payload);
    EXPECT_EQ(GetReceivedRemoteNotifications().size(), before + 1);
    return *GetReceivedRemoteNotifications()[GetReceivedRemoteNotifications().size() - 1];
}

TEST(RemoteNotifications, TheApsEntriesFillTheRecordAndTheRestGoesToUserInfo)
{
    Value aps;
    aps.Set("alert", Value::Text("Your turn")).Set("badge", Value::Number(3));
    Value payload;
    payload.Set("aps", aps).Set("game", Value::Text("42"));
    const RemoteNotificationRecord& record = Receive(payload);
    EXPECT_EQ(record.m_AlertBody, "Your turn");
    // A plain text alert says nothing about an action, so the default of true stays. The sound is
    // missing too and stays empty.
    EXPECT_TRUE(record.m_HasAction);
    EXPECT_EQ(record.m_BadgeNumber, 3);
    EXPECT_EQ(record.m_SoundName, "");
    ASSERT_NE(record.m_UserInfo, nullptr);
    // The "aps" entry must not show up again in the user info, which holds just the remaining
    // keys.
    Value expected;
    expected.Set("game", Value::Text("42"));
    EXPECT_EQ(*record.m_UserInfo, expected);
}

TEST(RemoteNotifications, AnAlertDictionaryGivesBodyAndAction)
{
    struct Case
    {
        Value alert;
        const char* body;
        bool action;
    };
    Value withBody, withoutBody, shown;
    withBody.Set("body", Value::Text("Hi")).Set("show-view", Value::Bool(false));
    withoutBody.Set("show-view", Value::Bool(false));
    shown.Set("body", Value::Text("Yo")).Set("show-view", Value::Bool(true));
    // "show-view" counts even when the body is missing: the second case gives an empty body and
    // still turns the action off. The two false cases prove that the entry is read, since true is
    // also the default.
    const Case cases[] = {{withBody, "Hi", false}, {withoutBody, "", false}, {shown, "Yo", true}};
    for (const Case& c : cases)
    {
        Value aps, payload;
        // The sound sits beside the alert, not inside it, so the shape of the alert must not
        // affect it.
        aps.Set("alert", c.alert).Set("sound", Value::Text("ping.caf"));
        payload.Set("aps", aps);
        const RemoteNotificationRecord& record = Receive(payload);
        EXPECT_EQ(record.m_AlertBody, c.body);
        EXPECT_EQ(record.m_HasAction, c.action) << c.body;
        EXPECT_EQ(record.m_SoundName, "ping.caf");
        // Only "aps": no user info at all.
        EXPECT_EQ(record.m_UserInfo, nullptr);
    }
}

TEST(RemoteNotifications, WithoutApsEverythingIsUserInfoAndTheDefaultsStay)
{
    Value nested;
    nested.Set("level", Value::Number(7));
    Value payload;
    payload.Set("from", Value::Text("ann")).Set("data", nested).Set("urgent", Value::Bool(true));
    const RemoteNotificationRecord& record = Receive(payload);
    EXPECT_EQ(record.m_AlertBody, "");
    EXPECT_TRUE(record.m_HasAction);
    EXPECT_EQ(record.m_BadgeNumber, 0);
    ASSERT_NE(record.m_UserInfo, nullptr);
    // With no "aps" to take out, the user info equals the whole payload, nested dictionary
    // included.
    EXPECT_EQ(*record.m_UserInfo, payload);

    // The record owns a copy: copying the record copies the dictionary.
    RemoteNotificationRecord copy(record);
    // Different addresses with equal contents show a deep copy. Sharing the pointer would leave
    // two records owning one dictionary.
    ASSERT_NE(copy.m_UserInfo, record.m_UserInfo);
    EXPECT_EQ(*copy.m_UserInfo, payload);
}

TEST(RemoteNotifications, EntriesOfUnexpectedTypesAreIgnored)
{
    Value alertDictionary;
    alertDictionary.Set("body", Value::Number(5)).Set("show-view", Value::Text("no"));
    // A value of the wrong type is skipped, not converted: the text "3" does not become badge 3,
    // and the text "no" does not turn the action off. A badge that is not a number in the
    // floating-point sense leaves 0.
    const Value oddAps[] = {
        Value().Set("alert", Value::Number(12)).Set("badge", Value::Text("3")).Set("sound", Value::Bool(true)),
        Value().Set("alert", alertDictionary).Set("badge", Value::Number(std::nan(""))),
    };
    for (const Value& aps : oddAps)
    {
        // The payload is a temporary that is gone after this statement, so the record checked
        // below has to hold its own data.
        const RemoteNotificationRecord& record = Receive(Value().Set("aps", aps));
        EXPECT_EQ(record.m_AlertBody, "");
        EXPECT_TRUE(record.m_HasAction);
        EXPECT_EQ(record.m_BadgeNumber, 0);
        EXPECT_EQ(record.m_SoundName, "");
    }
    // "aps" that is no dictionary, and badges beyond 32 bits.
    EXPECT_EQ(Receive(Value().Set("aps", Value::Text("x"))).m_BadgeNumber, 0);
    // Badges out of range are clamped to the nearest 32-bit limit: 1e20 gives INT32_MAX and -1e20
    // gives INT32_MIN. Converting such a double directly to an integer would be undefined in C++.
    EXPECT_EQ(Receive(Value().Set("aps", Value().Set("badge", Value::Number(1e20)))).m_BadgeNumber, INT32_MAX);
    EXPECT_EQ(Receive(Value().Set("aps", Value().Set("badge", Value::Number(-1e20)))).m_BadgeNumber, INT32_MIN);
}

TEST(RemoteNotifications, LocalNotificationsAreKeptAsCopies)
{
    NotificationKit::LocalNotification notification;
    notification.alertBody = "Lives are full";
    notification.applicationIconBadgeNumber = 2;
    const size_t before = GetReceivedLocalNotifications().size();
    HostLocalNotificationReceived(notification);
    // Changed after the hand-over, so an entry that merely referred to the caller's object would
    // show the new text.
    notification.alertBody = "changed";
    ASSERT_EQ(GetReceivedLocalNotifications().size(), before + 1);
    // The count taken before the call is also the index of the entry it appended.
    const LocalNotificationEntry& entry = *GetReceivedLocalNotifications()[before];
    EXPECT_EQ(entry.m_Notification.alertBody, "Lives are full");
    EXPECT_EQ(entry.m_Notification.applicationIconBadgeNumber, 2);
}

TEST(RemoteNotifications, TheLastRegistrationResultIsKept)
{
    // Token and error text are process-wide, so the test starts from a known state and clears it
    // again at the end for whatever runs next.
    ResetNotificationStateForTests();
    EXPECT_EQ(GetRemoteDeviceToken(), nullptr);
    EXPECT_EQ(GetRemoteRegistrationError(), "");
    HostRemoteNotificationsRegistered({1, 2, 3});
    // A second registration replaces the token; the bytes are not appended to the first ones.
    HostRemoteNotificationsRegistered({9, 8});
    ASSERT_NE(GetRemoteDeviceToken(), nullptr);
    EXPECT_EQ(*GetRemoteDeviceToken(), (NotificationKit::DeviceToken{9, 8}));

    HostRemoteNotificationsFailed(DeviceError::WithDescription(3010, "no valid aps-environment"));
    EXPECT_EQ(GetRemoteRegistrationError(), "no valid aps-environment");
    // An error with a code but no description still has to give a text, and it replaces the one
    // from the failure before.
    DeviceError bare;
    bare.code = 3000;
    HostRemoteNotificationsFailed(bare);
    EXPECT_EQ(GetRemoteRegistrationError(), "unknown error");
    // A failure leaves the token alone.
    EXPECT_EQ(*GetRemoteDeviceToken(), (NotificationKit::DeviceToken{9, 8}));
    ResetNotificationStateForTests();
}

TEST(CalendarTables, TheLaterCalendarsComeWithOS4)
{
    struct Case
    {
        const char* version;
        size_t count;
    };
    // What matters is whether the version reaches 4, compared part by part as numbers. "3.10.9"
    // stays below because 3 < 4, "04.0.0" equals 4 despite its leading zero, and "10.1" is above
    // although its text sorts before "4".
    const Case cases[] = {{"3.2", 7}, {"3.10.9", 7}, {"4", 11}, {"4.0", 11}, {"04.0.0", 11}, {"10.1", 11}, {"", 7}};
    for (const Case& c : cases)
    {
        const CalendarTables tables = BuildCalendarTables(c.version);
        EXPECT_EQ(tables.numberToIdentifier.size(), c.count) << c.version;
        EXPECT_EQ(tables.identifierToNumber.size(), c.count) << c.version;
    }
    // The two tables are inverses of each other, and both are probed at early and late entries,
    // since a shift in one would break the numbers callers pass in.
    const CalendarTables all = BuildCalendarTables("5.1");
    EXPECT_EQ(all.numberToIdentifier.at(0), NotificationKit::kGregorianCalendar);
    EXPECT_EQ(all.numberToIdentifier.at(6), NotificationKit::kJapaneseCalendar);
    EXPECT_EQ(all.numberToIdentifier.at(10), NotificationKit::kISO8601Calendar);
    EXPECT_EQ(all.identifierToNumber.at(NotificationKit::kIslamicCivilCalendar), 5);
    EXPECT_EQ(all.identifierToNumber.at(NotificationKit::kPersianCalendar), 8);
    // 10 is greater than 9 as a number, while a text comparison would say the opposite. In the
    // next check the missing part counts as zero.
    EXPECT_EQ(CompareVersionTexts("4.10", "4.9"), 1);
    EXPECT_EQ(CompareVersionTexts("4.0", "4"), 0);
    // The second part is too long for a signed 64-bit integer. It must not disturb the result,
    // which the first parts settle: 3 < 4.
    EXPECT_EQ(CompareVersionTexts("3.99999999999999999999", "4.0"), -1);
}
}   // namespace
