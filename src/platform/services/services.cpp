/*
 * Keeps one shared object per outside service in a single process-wide record and hands it out
 * through static getters. A getter passes its slot to one template, which fills the slot with the
 * desktop class if it is empty and returns the shared pointer. A setter overwrites the slot, so
 * later getter calls return what was installed. No lock guards the record, so two threads asking
 * at once could race on the same slot.
 */
#include "platform/services/services.h"

#include "platform/services/attribution_service.h"
#include "platform/services/crash_reporting_service.h"
#include "platform/services/in_app_store.h"
#include "platform/services/link_attribution_service.h"
#include "platform/services/local_notification_service.h"
#include "platform/services/product_analytics_service.h"
#include "platform/services/push_notification_service.h"
#include "platform/services/rewarded_video_service.h"
#include "platform/services/session_analytics_service.h"
#include "platform/services/social_app_events_service.h"

namespace platform {
namespace {

// A null slot is the only sign that a service has yet to be made; there is no separate flag.
// Services may outlive the record, because callers share ownership of them.
struct Installed {
    std::shared_ptr<PushNotificationService> push;
    std::shared_ptr<LocalNotificationService> localNotifications;
    std::shared_ptr<RewardedVideoService> ads;
    std::shared_ptr<InAppStore> store;
    std::shared_ptr<AttributionService> attribution;
    std::shared_ptr<LinkAttributionService> linkAttribution;
    std::shared_ptr<ProductAnalyticsService> productAnalytics;
    std::shared_ptr<SocialAppEventsService> socialAppEvents;
    std::shared_ptr<SessionAnalyticsService> sessionAnalytics;
    std::shared_ptr<CrashReportingService> crashReporting;
};

// The record is built on the first call, so a static initialiser in another source file that asks
// for a service still finds it constructed.
Installed& Current() {
    static Installed installed;
    return installed;
}

// Desktop comes first because callers must name it, while Interface is deduced from the slot. The
// slot is taken by reference so that the new object stays in the record.
template <class Desktop, class Interface>
std::shared_ptr<Interface> Get(std::shared_ptr<Interface>& slot) {
    // Two calls to Push() in a row give the same object, but after SetPush(nullptr) the next
    // Push() builds a new desktop one.
    if (!slot) slot = std::make_shared<Desktop>();
    return slot;
}

}  // namespace

std::shared_ptr<PushNotificationService> Services::Push() {
    return Get<DesktopPushNotificationService>(Current().push);
}
std::shared_ptr<LocalNotificationService> Services::LocalNotifications() {
    return Get<DesktopLocalNotificationService>(Current().localNotifications);
}
std::shared_ptr<RewardedVideoService> Services::Ads() {
    return Get<DesktopRewardedVideoService>(Current().ads);
}
std::shared_ptr<InAppStore> Services::Store() {
    return Get<DesktopInAppStore>(Current().store);
}
std::shared_ptr<AttributionService> Services::Attribution() {
    return Get<DesktopAttributionService>(Current().attribution);
}
std::shared_ptr<LinkAttributionService> Services::LinkAttribution() {
    return Get<DesktopLinkAttributionService>(Current().linkAttribution);
}
std::shared_ptr<ProductAnalyticsService> Services::ProductAnalytics() {
    return Get<DesktopProductAnalyticsService>(Current().productAnalytics);
}
std::shared_ptr<SocialAppEventsService> Services::SocialAppEvents() {
    return Get<DesktopSocialAppEventsService>(Current().socialAppEvents);
}
std::shared_ptr<SessionAnalyticsService> Services::SessionAnalytics() {
    return Get<DesktopSessionAnalyticsService>(Current().sessionAnalytics);
}
std::shared_ptr<CrashReportingService> Services::CrashReporting() {
    return Get<DesktopCrashReportingService>(Current().crashReporting);
}

// Only the slot changes: code that kept the earlier pointer goes on using the old service, which
// is destroyed once its last holder lets go.
void Services::SetPush(std::shared_ptr<PushNotificationService> s) {
    Current().push = std::move(s);
}
void Services::SetLocalNotifications(std::shared_ptr<LocalNotificationService> s) {
    Current().localNotifications = std::move(s);
}
void Services::SetAds(std::shared_ptr<RewardedVideoService> s) {
    Current().ads = std::move(s);
}
void Services::SetStore(std::shared_ptr<InAppStore> s) {
    Current().store = std::move(s);
}
void Services::SetAttribution(std::shared_ptr<AttributionService> s) {
    Current().attribution = std::move(s);
}
void Services::SetLinkAttribution(std::shared_ptr<LinkAttributionService> s) {
    Current().linkAttribution = std::move(s);
}
void Services::SetProductAnalytics(std::shared_ptr<ProductAnalyticsService> s) {
    Current().productAnalytics = std::move(s);
}
void Services::SetSocialAppEvents(std::shared_ptr<SocialAppEventsService> s) {
    Current().socialAppEvents = std::move(s);
}
void Services::SetSessionAnalytics(std::shared_ptr<SessionAnalyticsService> s) {
    Current().sessionAnalytics = std::move(s);
}
void Services::SetCrashReporting(std::shared_ptr<CrashReportingService> s) {
    Current().crashReporting = std::move(s);
}

void Services::ResetForTests() {
    // Assigning an empty record releases the slots in declaration order, push first and
    // crashReporting last.
    Current() = Installed{};
}

}  // namespace platform
