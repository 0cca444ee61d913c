// The daily reminder: when it is due, when it is not scheduled, and the
// local notification driver's file and launch intent.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "economy/GameUtils.h"
#include "platform/Clock.h"
#include "services/quorlan/NotificationHandler.h"

using platform::LocalDateTime;
using Quorlan::NotificationHandler;

namespace {

// Checks the daily reminder on three levels: the calculation of the next reminder time, the
// scheduling that NotificationInitialize does against a recording fake, and the local driver that
// keeps its data in notifications.json. Clock::SetLocal fixes the time the handler sees, and Reset
// gives the handler a fresh start before each test. TearDown hands back the clock and clears the
// launch notification, since both are set through global calls and would otherwise reach the next
// test.
class NotificationTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        NotificationHandler::Reset();
    }
    void TearDown() override {
        platform::Clock::Release();
        platform::SetLaunchNotification(std::nullopt);
        EngineTest::TearDown();
    }
};

// Compares calendar fields and not instants, so no time zone or clock change enters into the
// result.
bool Same(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

TEST_F(NotificationTest, TheReminderIsForTheNextHalfPastTenByTheCalendar) {
    struct Case {
        LocalDateTime now, fire;
    };
    // 10:30:00 itself already counts as past: at 10:29:59 the reminder is a second away, and at
    // 10:30:00 it moves to the next day. Later rows carry the day over the end of a year and of
    // February, which has 29 days in 2028 and 28 in 2027.
    const std::vector<Case> cases{
        {{2026, 6, 10, 10, 29, 0}, {2026, 6, 10, 10, 30, 0}},
        {{2026, 6, 10, 10, 29, 59}, {2026, 6, 10, 10, 30, 0}},
        {{2026, 6, 10, 10, 30, 0}, {2026, 6, 11, 10, 30, 0}},
        {{2026, 6, 10, 10, 30, 1}, {2026, 6, 11, 10, 30, 0}},
        {{2026, 6, 10, 0, 0, 0}, {2026, 6, 10, 10, 30, 0}},
        {{2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 10, 30, 0}},
        {{2028, 2, 28, 12, 0, 0}, {2028, 2, 29, 10, 30, 0}},
        {{2027, 2, 28, 12, 0, 0}, {2027, 3, 1, 10, 30, 0}},
        // The night the clocks go forward or back: still 10:30 the next morning.
        {{2026, 3, 28, 22, 0, 0}, {2026, 3, 29, 10, 30, 0}},
        {{2026, 10, 24, 22, 0, 0}, {2026, 10, 25, 10, 30, 0}},
    };
    for (const Case& c : cases) {
        LocalDateTime got = NotificationHandler::NextReminderTime(c.now);
        EXPECT_TRUE(Same(got, c.fire))
            << NotificationHandler::FormatTime(c.now) << " gave " << NotificationHandler::FormatTime(got);
    }
}

TEST_F(NotificationTest, StartUpReplacesThePendingReminderWithTheConfiguredTexts) {
    Quorlan::QuorGameConfig config;
    config.notificationTitle = "Hands ready?";
    config.notificationDesc = "A new room waits.";
    // Saved before the initialization, which takes the title and the text from these settings.
    Quorlan::GameUtils::SaveSDKSettings(config);
    platform::Clock::SetLocal({2026, 6, 10, 10, 29, 0});
    platform::LogCapture log;
    NotificationHandler::NotificationInitialize();
    ASSERT_EQ(fakes.notifications->scheduled.size(), 1u);
    const auto& n = fakes.notifications->scheduled[0];
    EXPECT_EQ(n.channel, "notify_daily_reminder");
    EXPECT_EQ(n.title, "Hands ready?");
    EXPECT_EQ(n.text, "A new room waits.");
    EXPECT_EQ(n.smallIcon, "notify_icon_small");
    EXPECT_TRUE(Same(n.fireTime, {2026, 6, 10, 10, 30, 0}));
    ASSERT_EQ(fakes.notifications->channels.size(), 1u);
    EXPECT_EQ(fakes.notifications->channels[0].name, "Daily Reminders");
    EXPECT_EQ(fakes.notifications->channels[0].importance, 3);
    EXPECT_TRUE(log.Contains("Delivery Time: 2026-06-10 10:30:00"));
    // Displayed and pending notifications are each cancelled once per start, so repeated starts do
    // not pile up reminders.
    EXPECT_EQ(fakes.notifications->displayedCancels, 1);
    EXPECT_EQ(fakes.notifications->scheduledCancels, 1);
}

TEST_F(NotificationTest, TheNotificationsPreferenceFalseInAnyCaseDisablesIt) {
    for (const char* value : {"false", "False", "FALSE", "fAlSe", "true", "0", ""}) {
        SCOPED_TRACE(value);
        // One fake serves the whole loop, so it is emptied to let the check below speak for this
        // value alone.
        fakes.notifications->scheduled.clear();
        platform::Prefs::SetString("notifications", value);
        NotificationHandler::NotificationInitialize();
        // The expectation is worked out apart from the handler's own comparison: among the values
        // listed, only the spellings of false have five characters and begin with an f. "0"
        // therefore leaves the reminder on.
        const bool disabled = std::string(value).size() == 5 && std::tolower(value[0]) == 'f';
        EXPECT_EQ(fakes.notifications->scheduled.empty(), disabled);
    }
}

TEST_F(NotificationTest, ALaunchFromTheReminderSchedulesNothingInThatRun) {
    platform::NotificationIntent intent;
    intent.id = 5;
    intent.channel = "notify_daily_reminder";
    // An intent in the fake stands for an app that was opened by tapping a notification.
    fakes.notifications->intent = intent;
    platform::LogCapture log;
    NotificationHandler::NotificationInitialize();
    EXPECT_TRUE(fakes.notifications->scheduled.empty());
    EXPECT_TRUE(log.Contains("notification_intent_data.Id: 5"));
    EXPECT_EQ(NotificationHandler::Handled_Ids, (std::vector<std::string>{"5"}));
    // The same intent a second time is already handled.
    NotificationHandler::NotificationInitialize();
    // The fake still returns intent 5, but its id is in Handled_Ids now, so this call schedules as
    // on an ordinary start.
    EXPECT_EQ(fakes.notifications->scheduled.size(), 1u);
}

TEST_F(NotificationTest, TheLocalDriverKeepsTheReminderInAFileAndOpensFromIt) {
    // The file driver takes the place of the fake, so from here on the checks read the file and
    // not fakes.notifications.
    platform::Services::Install(platform::MakeLocalNotifications());
    platform::Clock::SetLocal({2026, 6, 10, 11, 0, 0});
    NotificationHandler::NotificationInitialize();
    auto text = platform::Files::ReadAll(dataDir + "/notifications.json");
    ASSERT_TRUE(text);
    auto j = nlohmann::json::parse(*text);
    ASSERT_EQ(j["scheduled"].size(), 1u);
    // At 11:00 today's 10:30 has passed, so the reminder falls on the 11th.
    EXPECT_EQ(j["scheduled"][0]["fireTime"], "2026-06-11T10:30:00");
    const int id = j["scheduled"][0]["id"];

    // The next start, opened from that notification (--notification ID).
    platform::SetLaunchNotification(id);
    // A new driver and a reset handler stand for a new process: what is known about the old
    // reminder has to come from the file.
    platform::Services::Install(platform::MakeLocalNotifications());
    NotificationHandler::Reset();
    platform::LogCapture log;
    NotificationHandler::NotificationInitialize();
    EXPECT_TRUE(log.Contains("notification_intent_data.Channel: notify_daily_reminder"));
    EXPECT_TRUE(log.Contains("notification_intent_data.Notification: We miss you, hero"));
    j = nlohmann::json::parse(*platform::Files::ReadAll(dataDir + "/notifications.json"));
    EXPECT_EQ(j["scheduled"].size(), 1u) << "the old reminder stays; nothing new is scheduled";
}

TEST_F(NotificationTest, AnUnreadableReminderFileIsNamedAndStartedAfresh) {
    // Each row gives a name, the file's content and a part of the expected warning, which names
    // the faulty entry by its path, such as scheduled[0].id.
    const std::vector<testing_support::BadText> cases{
        {"not JSON", R"({"scheduled": [)", "notifications.json: not valid JSON"},
        {"a text id", R"({"scheduled": [{"id": "x"}]})",
         "notifications.json: scheduled[0].id: must be a whole number"},
        {"a numeric title", R"({"scheduled": [{"id": 3, "title": 5}]})",
         "notifications.json: scheduled[0].title: must be a string"},
        {"a numeric channel id", R"({"channels": [{"id": 1}], "scheduled": []})",
         "notifications.json: channels[0].id: must be a string"},
    };
    for (const testing_support::BadText& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::Files::WriteAtomic(dataDir + "/notifications.json", c.text));
        // The capture has to start before the driver is made, because the driver reads the file on
        // creation and warns then.
        platform::LogCapture log;
        platform::Services::Install(platform::MakeLocalNotifications());
        EXPECT_TRUE(log.ContainsSubstring(c.problem));
        // The driver works on: a channel and a reminder are written over the bad file.
        platform::Clock::SetLocal({2026, 6, 10, 11, 0, 0});
        NotificationHandler::Reset();
        NotificationHandler::NotificationInitialize();
        auto j = nlohmann::json::parse(*platform::Files::ReadAll(dataDir + "/notifications.json"));
        // Exactly one of each: the new entries replace the bad content and do not join it.
        EXPECT_EQ(j["scheduled"].size(), 1u);
        EXPECT_EQ(j["channels"].size(), 1u);
    }
}

}  // namespace
