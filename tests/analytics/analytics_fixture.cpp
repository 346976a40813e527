/*
 * Puts recording services in place of product analytics, social app events and link attribution,
 * so that a test can read back what the analytics code sent. InstallServices keeps each recorder
 * in a shared_ptr member and hands the same object to platform::Services, so deliveries show up
 * directly in the fixture's call lists. The query methods walk those lists in recorded order and
 * reduce them to names or properties. NewProcess installs fresh recorders, so a query after it
 * sees only what was sent since then.
 */
#include "analytics_fixture.h"

#include <filesystem>
#include <fstream>

#include "analytics/analytics_events.h"
#include "analytics/event_parameter_mapping.h"
#include "analytics/game_analytics_manager.h"
#include "analytics/game_analytics_event_tracker.h"
#include "engine/application.h"
#include "framework/hv_constants.h"
#include "framework/local_storage.h"
#include "platform/clock.h"
#include "platform/services/services.h"

namespace zvtest {

void AnalyticsFixture::SetUp() {
    ProfileFixture::SetUp();
    UseShippedResources();
    InstallServices();
}

void AnalyticsFixture::TearDown() {
    ProfileFixture::TearDown();
}

void AnalyticsFixture::InstallServices() {
    amplitude = std::make_shared<RecordingProductAnalyticsService>();
    social = std::make_shared<RecordingSocialAppEventsService>();
    link = std::make_shared<RecordingLinkAttributionService>();
    platform::Services::SetProductAnalytics(amplitude);
    platform::Services::SetSocialAppEvents(social);
    platform::Services::SetLinkAttribution(link);
}

void AnalyticsFixture::StartTracking() {
    // The name goes before the code here, while InitGame below takes the code first; both are
    // text, so swapped arguments would still compile.
    GameAnalyticsEventTracker::StartTracking(AnalyticsEvents::APP_NAME, AnalyticsEvents::APP_CODE,
                                             &AnalyticsEvents::GetParameterValue);
}

AnalyticsEvents* AnalyticsFixture::StartBothGames() {
    GameAnalyticsManager::InitGame(HVConstants::AppCode, HVConstants::PlatformAppName,
                                   &EventParameterMapping::GetParameterValue, nullptr);
    GameAnalyticsManager::InitGame(AnalyticsEvents::APP_CODE, AnalyticsEvents::APP_NAME,
                                   &AnalyticsEvents::GetParameterValue, nullptr);
    return AnalyticsEvents::Instance();
}

void AnalyticsFixture::NewProcess(double secondsLater) {
    // The old engine is gone before the statics are reset, and the new one is built only
    // afterwards, so it starts on cleared state. InstallServices comes after the reset of
    // platform::Services, which leaves the new recorders as the registered ones.
    engine_.reset();
    AnalyticsEvents::ResetForTests();
    LocalStorage::ResetForTests();
    platform::Services::ResetForTests();
    engine_ = std::make_unique<engine::Engine>();
    platform::Clock::Advance(secondsLater);
    InstallServices();
}

void AnalyticsFixture::WriteCachedDocument(const std::string& resourcePath, const std::string& text) const {
    const std::filesystem::path file = std::filesystem::path(cacheDir()) / resourcePath;
    // An output stream does not create missing folders, so a path such as Halvorn/Events needs its
    // parent made first.
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the text is on disk when the
    // method returns; an earlier copy is overwritten.
    std::ofstream(file) << text;
}

std::vector<std::string> AnalyticsFixture::AmplitudeEvents() const {
    std::vector<std::string> out;
    for (const auto& c : amplitude->calls()) {
        if (c.name != "LogEvent") continue;
        std::string e = c.args["name"].get<std::string>();
        const auto& props = c.args["properties"];
        // An event carrying the code reads like "ui_open/zq", one without it just "ui_open".
        if (props.contains("app_code")) e += "/" + props["app_code"].get<std::string>();
        out.push_back(e);
    }
    return out;
}

platform::JsonValue AnalyticsFixture::AmplitudeProps(const std::string& name) const {
    platform::JsonValue found;
    // The loop does not stop at a match, so a later event of the same name replaces an earlier
    // one.
    for (const auto& c : amplitude->calls())
        if (c.name == "LogEvent" && c.args["name"] == name) found = c.args["properties"];
    return found;
}

std::vector<std::string> AnalyticsFixture::SocialEvents() const {
    std::vector<std::string> out;
    for (const auto& c : social->calls())
        if (c.name == "LogAppEvent") out.push_back(c.args["name"].get<std::string>());
    return out;
}

std::vector<std::string> AnalyticsFixture::LinkEvents() const {
    std::vector<std::string> out;
    // Events with and without a map are recorded under different call names; both count, in the
    // order they were sent.
    for (const auto& c : link->calls())
        if (c.name == "Event" || c.name == "EventWithMap") out.push_back(c.args["name"].get<std::string>());
    return out;
}

}  // namespace zvtest
