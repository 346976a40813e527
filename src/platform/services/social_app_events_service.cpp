/*
 * Logs social app events and imitates a client that starts asynchronously: Init posts the
 * completion to the main-thread queue.
 */
#include "platform/services/social_app_events_service.h"

#include "engine/main_thread_queue.h"

namespace platform {

void DesktopSocialAppEventsService::Init(std::function<void()> onInitComplete) {
    log_.Write("Init");
    if (initialized_ || starting_) {
        // Already started: the callback still comes, as the client would call it.
        std::weak_ptr<int> alive = alive_;
        // Captures no this, since only the callback is needed.
        engine::MainThreadQueue::Post([alive, onInitComplete] {
            if (alive.lock() && onInitComplete) onInitComplete();
        });
        return;
    }
    starting_ = true;
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive, onInitComplete] {
        // The token dies with the service, so this check must come before any member is touched.
        if (!alive.lock()) return;
        // Both flags change before the callback, so it already sees IsInitialized() as true.
        starting_ = false;
        initialized_ = true;
        if (onInitComplete) onInitComplete();
    });
}

void DesktopSocialAppEventsService::LogAppEvent(const std::string& eventName) {
    log_.Write("LogAppEvent", {{"name", eventName}, {"initialized", initialized_}});
}

void DesktopSocialAppEventsService::LogPurchase(double amount, const std::string& currency,
                                                const JsonDict& parameters) {
    // The amount is wrapped because a bare double would match Field's bool constructor, not the
    // JSON one.
    log_.Write("LogPurchase",
               {{"amount", JsonValue(amount)}, {"currency", currency}, {"parameters", parameters}});
}

}  // namespace platform
