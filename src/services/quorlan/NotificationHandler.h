// The daily reminder: at every start the pending reminder is replaced by one
// for the next 10:30 local time, unless the app was opened from a reminder or
// the player switched notifications off (preference "notifications").
#pragma once

#include <string>
#include <vector>

#include "platform/Clock.h"

namespace Quorlan {

class NotificationHandler {
  public:
    static inline std::vector<std::string> Handled_Ids;
    static inline const std::string _Channel_Id = "notify_daily_reminder";
    static inline const std::string _Channel_Title = "Daily Reminders";
    static inline const std::string _Channel_Description = "Get daily updates to see anything you missed.";
    static inline const std::string _Icon_Small = "notify_icon_small";
    static inline const std::string _Icon_Large = "notify_icon_large";
    static inline std::string m_Title = "We Miss You!";
    static inline std::string m_Desc = "Come Back! Come Back! Come Back!";

    static void NotificationInitialize();
    static void Setup_Notifications();
    static void Initialize();
    static void Schedule_Daily_Reminder();

    // The next 10:30:00 strictly after `now`, by the calendar.
    static platform::LocalDateTime NextReminderTime(const platform::LocalDateTime& now);
    static std::string FormatTime(const platform::LocalDateTime& t);
    // Forget the handled ids and the texts (tests).
    static void Reset();
};

}  // namespace Quorlan
