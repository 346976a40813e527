// Where the game finds its outside services: the desktop versions unless a test installs others.
#pragma once

#include <memory>

namespace platform {

class PushNotificationService;
class LocalNotificationService;
class RewardedVideoService;
class InAppStore;
class AttributionService;
class LinkAttributionService;
class ProductAnalyticsService;
class SocialAppEventsService;
class SessionAnalyticsService;
class CrashReportingService;

// Main thread only. Each getter creates the desktop version on first use.
class Services {
  public:
    static std::shared_ptr<PushNotificationService> Push();
    static std::shared_ptr<LocalNotificationService> LocalNotifications();
    static std::shared_ptr<RewardedVideoService> Ads();
    static std::shared_ptr<InAppStore> Store();
    static std::shared_ptr<AttributionService> Attribution();          // the first attribution service
    static std::shared_ptr<LinkAttributionService> LinkAttribution();  // the second
    static std::shared_ptr<ProductAnalyticsService> ProductAnalytics();
    static std::shared_ptr<SocialAppEventsService> SocialAppEvents();
    static std::shared_ptr<SessionAnalyticsService> SessionAnalytics();
    static std::shared_ptr<CrashReportingService> CrashReporting();

    static void SetPush(std::shared_ptr<PushNotificationService> s);
    static void SetLocalNotifications(std::shared_ptr<LocalNotificationService> s);
    static void SetAds(std::shared_ptr<RewardedVideoService> s);
    static void SetStore(std::shared_ptr<InAppStore> s);
    static void SetAttribution(std::shared_ptr<AttributionService> s);
    static void SetLinkAttribution(std::shared_ptr<LinkAttributionService> s);
    static void SetProductAnalytics(std::shared_ptr<ProductAnalyticsService> s);
    static void SetSocialAppEvents(std::shared_ptr<SocialAppEventsService> s);
    static void SetSessionAnalytics(std::shared_ptr<SessionAnalyticsService> s);
    static void SetCrashReporting(std::shared_ptr<CrashReportingService> s);

    static void ResetForTests();  // drops every service; the next getter makes a fresh desktop one
};

}  // namespace platform
