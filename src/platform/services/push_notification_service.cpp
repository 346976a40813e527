/*
 * Holds the opened-notification handler and the initialized flag, and records each call in the
 * log. A second Init replaces the handler.
 */
#include "platform/services/push_notification_service.h"

namespace platform {

const char* ToString(InFocusDisplaying mode) {
    switch (mode) {
        case InFocusDisplaying::None:
            return "None";
        case InFocusDisplaying::InAppAlert:
            return "InAppAlert";
        case InFocusDisplaying::Notification:
            return "Notification";
    }
    return "None";
}

void DesktopPushNotificationService::Init(const std::string& appId, OpenedHandler onOpened) {
    // Moved before the log line, which therefore tests onOpened_ and not the emptied parameter.
    onOpened_ = std::move(onOpened);
    initialized_ = true;
    // The app id is a build setting and stays out of the record.
    log_.Append("Init", {{"appIdSet", !appId.empty()}, {"openedHandler", static_cast<bool>(onOpened_)}});
}

void DesktopPushNotificationService::SetInFocusDisplaying(InFocusDisplaying mode) {
    // The mode is recorded by name and not stored.
    log_.Append("SetInFocusDisplaying", {{"mode", ToString(mode)}});
}

}  // namespace platform
