/*
 * Decides at start-up whether to renew the daily reminder, and works out when it is next due.
 * NotificationInitialize loads the texts and checks the launch intent and the player's preference;
 * Setup_Notifications then registers the channel and schedules one notification. The texts and
 * handled ids are static, so they are shared by the whole process and stay until they are reset.
 */
#include "services/quorlan/NotificationHandler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "economy/GameUtils.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/services/Services.h"

namespace Quorlan {
namespace {

using platform::Log;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day is the last day of its year.
    y -= m <= 2;
    // Taking off 399 makes the division round down for negative years: year -1 falls in era -1,
    // not in era 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives 0, and 31 December gives (153 * 9 + 2) /
    // 5 + 30 = 305.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The shift puts day 0 at 1970-01-01: that date has era 4 and doe 135080, and 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Leap days are taken out before the division, so the last day of a leap year stays in it: doe
    // 1460 gives (1460 - 1) / 365 = 3, where a plain division would give year 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February move back to the following civil year, undoing the shift made in
    // DaysFromCivil.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// Going through a day number carries month and year ends: at 10:30:00 on 31 December the result is
// 10:30:00 on 1 January of the next year.
platform::LocalDateTime NotificationHandler::NextReminderTime(const platform::LocalDateTime& now) {
    platform::LocalDateTime fire{now.year, now.month, now.day, 10, 30, 0};
    const int nowSeconds = now.hour * 3600 + now.minute * 60 + now.second;
    const int fireSeconds = 10 * 3600 + 30 * 60;
    // The whole difference counts: 10:29:59 is still today, 10:30:00 is tomorrow.
    if (fireSeconds - nowSeconds <= 0) {
        // Tomorrow by the calendar, not now + 24 h (days of 23 or 25 hours).
        CivilFromDays(DaysFromCivil(now.year, now.month, now.day) + 1, fire.year, fire.month, fire.day);
    }
    return fire;
}

std::string NotificationHandler::FormatTime(const platform::LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

void NotificationHandler::NotificationInitialize() {
    Log::Message("NotificationManager: Start");
    const QuorGameConfig config = GameUtils::LoadSDKSettings();
    m_Title = config.notificationTitle;
    m_Desc = config.notificationDesc;
    auto& notifications = platform::Services::NotificationService();
    notifications.CancelAllDisplayed();
    if (auto intent = notifications.LastIntent()) {
        Log::Message("notification_intent_data.Id: " + std::to_string(intent->id));
        Log::Message("notification_intent_data.Channel: " + intent->channel);
        Log::Message("notification_intent_data.Notification: " + intent->notification.title);
        const std::string id = std::to_string(intent->id);
        // An id stops the set-up only the first time it is seen. If the same intent is reported
        // again in this process, the code goes on and schedules.
        if (std::find(Handled_Ids.begin(), Handled_Ids.end(), id) == Handled_Ids.end()) {
            Handled_Ids.push_back(id);
            return;  // opened from a reminder: nothing new is scheduled in this run
        }
    }
    Log::Message("notification_intent_data is null or already handled");
    // Just the word "false", in any letter case, switches reminders off; other text leaves them
    // on.
    if (Lower(platform::Prefs::GetString("notifications")) == "false") {
        Log::Message("Notifications Disabled");
        return;
    }
    Setup_Notifications();
}

void NotificationHandler::Setup_Notifications() {
    Log::Message("NotificationsManager: Setup_Notifications");
    Initialize();
    Schedule_Daily_Reminder();
}

void NotificationHandler::Initialize() {
    Log::Message("NotificationManager: Initialize");
    // Schedule_Daily_Reminder refers to this channel by its id, so the channel is registered
    // first.
    platform::Services::NotificationService().RegisterChannel(
        {_Channel_Id, _Channel_Title, _Channel_Description, 3});
}

void NotificationHandler::Schedule_Daily_Reminder() {
    Log::Message("NotificationManager: Schedule_Daily_Reminder");
    auto& notifications = platform::Services::NotificationService();
    // Cancelling first keeps a single reminder pending however many times the app is started.
    notifications.CancelAllScheduled();
    const platform::LocalDateTime fire = NextReminderTime(platform::Clock::LocalNow());
    Log::Message("Delivery Time: " + FormatTime(fire));
    platform::LocalNotification n;
    n.channel = _Channel_Id;
    n.title = m_Title;
    n.text = m_Desc;
    n.smallIcon = _Icon_Small;
    n.largeIcon = _Icon_Large;
    n.fireTime = fire;
    notifications.Schedule(n);
}

void NotificationHandler::Reset() {
    Handled_Ids.clear();
    m_Title = "We Miss You!";
    m_Desc = "Come Back! Come Back! Come Back!";
}

}  // namespace Quorlan
