/*
 * Keeps notification channels and scheduled reminders in one JSON document on disk. Each change
 * loads the whole document, edits it and saves it; no copy stays in memory between calls. Load
 * answers for the types of the three top members, so the other methods index them without checks.
 * The load, edit and save hold no lock, so calls must not overlap, or the later save would drop
 * the earlier change.
 */
#include "platform/services/local_notification_service.h"

#include "engine/log.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/services/service_log.h"

namespace platform {
namespace {

// Must pass the type checks in Load, since the callers treat it like a document read from disk.
// Ids start at 1.
JsonValue EmptySchedule() {
    return JsonValue{{"nextId", 1}, {"channels", JsonValue::array()}, {"scheduled", JsonValue::array()}};
}

}  // namespace

const char* ToString(Importance importance) {
    switch (importance) {
        case Importance::None:
            return "None";
        case Importance::Low:
            return "Low";
        case Importance::Default:
            return "Default";
        case Importance::High:
            return "High";
    }
    // Reached only by a value outside the enumerators, such as 1, which the numbering skips.
    return "Default";
}

// Worked out anew on each call, so it follows the cache folder if that changes.
std::string DesktopLocalNotificationService::SchedulePath() {
    return Files::Join(ServiceLog::Folder(), "notifications.json");
}

// Const for its callers, yet it sets the mutable opened_, so the clean-up runs once per object.
JsonValue DesktopLocalNotificationService::Load() const {
    if (!opened_) {
        opened_ = true;
        // a temporary of a save cut short is never renamed in: nothing else would remove it
        if (const int stale = Files::RemoveStaleTemporaries(SchedulePath()); stale > 0)
            engine::Debug::LogWarning("[LocalNotifications] removed " + std::to_string(stale) +
                                      " temporary file(s) left by an interrupted save");
    }
    std::string error;
    const auto text = Files::ReadAllText(SchedulePath(), &error);
    if (!text) {
        // No text and no error message is taken as a first run and passes silently; only a
        // reported error is logged.
        if (!error.empty())
            engine::Debug::LogError("[LocalNotifications] cannot read " + SchedulePath() + ": " + error);
        return EmptySchedule();
    }
    const auto doc = TryParseDictionary(*text);
    // The null default makes a missing member fail its type test instead of throwing. A nextId of
    // "7" or 7.0 is refused as well, since neither is a JSON integer. The array elements are not
    // checked here.
    if (!doc || !doc->value("nextId", JsonValue()).is_number_integer() ||
        !doc->value("channels", JsonValue()).is_array() || !doc->value("scheduled", JsonValue()).is_array()) {
        engine::Debug::LogWarning("[LocalNotifications] unreadable schedule replaced: " + SchedulePath());
        return EmptySchedule();
    }
    return *doc;
}

void DesktopLocalNotificationService::Save(const JsonValue& schedule) const {
    // The indent is part of the comparison below, which is byte for byte: changing it makes every
    // existing file count as changed once.
    const std::string text = SerializeJSON(schedule, 2);
    // every start registers the channel and cancels: an unchanged schedule is not written again
    if (const auto held = Files::ReadAllText(SchedulePath()); held && *held == text) return;
    std::string error;
    // The folder must exist before the write, and a failure of either step ends in the same log
    // line. Callers are not told and carry on.
    if (!Files::CreateDirectory(ServiceLog::Folder(), &error) ||
        !Files::WriteAllTextAtomic(SchedulePath(), text, &error))
        engine::Debug::LogError("[LocalNotifications] cannot write " + SchedulePath() + ": " + error);
}

void DesktopLocalNotificationService::RegisterNotificationChannel(const NotificationChannel& channel) {
    JsonValue schedule = Load();
    const JsonValue entry{{"id", channel.id},
                          {"name", channel.name},
                          {"importance", ToString(channel.importance)},
                          {"description", channel.description}};
    // A reference into the document, so that the edits below are what Save writes.
    auto& channels = schedule["channels"];
    bool replaced = false;
    for (auto& c : channels)
        if (c.is_object() && c.value("id", std::string()) == channel.id) {
            // Overwriting in place keeps the channel's position, and registering the same id again
            // adds no second entry.
            c = entry;
            replaced = true;
        }
    if (!replaced) channels.push_back(entry);
    Save(schedule);
}

int32_t DesktopLocalNotificationService::SendNotification(const LocalNotification& notification,
                                                          const std::string& channelId) {
    JsonValue schedule = Load();
    const auto id = static_cast<int32_t>(schedule["nextId"].get<int64_t>());
    // Stored in the same save as the reminder, so a later run goes on from there: with nextId 5
    // this reminder gets 5 and the file then holds 6.
    schedule["nextId"] = static_cast<int64_t>(id) + 1;
    // An absolute UTC second, so it keeps its meaning after a restart: a delay of 60 at second
    // 1000 gives 1060.
    const int64_t fireTime = Clock::UtcNowSeconds() + notification.fireDelaySeconds;
    schedule["scheduled"].push_back(JsonValue{{"id", id},
                                              {"channel", channelId},
                                              {"title", notification.title},
                                              {"text", notification.text},
                                              {"fireDelay", notification.fireDelaySeconds},
                                              {"fireTime", fireTime},
                                              {"largeIcon", notification.largeIcon},
                                              {"smallIcon", notification.smallIcon}});
    Save(schedule);
    engine::Debug::Log("[LocalNotifications] scheduled " + std::to_string(id) + " on " + channelId + " in " +
                       std::to_string(notification.fireDelaySeconds) + " s: " + notification.title);
    return id;
}

void DesktopLocalNotificationService::CancelAllNotifications() {
    JsonValue schedule = Load();
    // Channels and nextId stay, so ids are not used again: after 1 to 3 are cancelled, the next is
    // 4.
    schedule["scheduled"] = JsonValue::array();
    Save(schedule);
}

}  // namespace platform
