// Events logged during play over kept dictionaries: a step or screen event of a shape already seen
// allocates nothing on the calling thread, down to the service files, and a kept dictionary ends
// and reaches the providers exactly as a fresh one would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analytics/analytics_event_manager.h"
#include "analytics/analytics_events.h"
#include "analytics/game_analytics_manager.h"
#include "analytics_fixture.h"
#include "platform/files.h"
#include "platform/services/service_log.h"
#include "platform/services/services.h"
#include "support/counting_new.h"

namespace zvtest {
namespace {

using platform::JsonValue;
using E = AnalyticsEvents;
const std::string kGame = E::APP_NAME;

class KeptEvents : public AnalyticsFixture {
  protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        facade = StartBothGames();
        ASSERT_NE(facade, nullptr);
    }
    static std::string ServiceText(const std::string& file) {
        return platform::Files::ReadAllText(platform::Files::Join(platform::ServiceLog::Folder(), file))
            .value_or("");
    }
    E* facade = nullptr;
};

TEST_F(KeptEvents, AStepOrScreenEventOfAShapeSeenBeforeAllocatesNothing) {
    platform::Services::ResetForTests();  // the desktop services, writing their files
    log_.reset();                         // the test's own log capture would allocate its lines
    struct Case {
        const char* what;
        std::function<void()> first, again;
        bool writes;  // the second call writes lines
    };
    const std::string firstStep = "text_hold_your_finger", nextStep = "text_hold_your_thumb";
    const std::vector<Case> cases = {
        {"a step's event", [&] { facade->LogFTUE(4, firstStep); }, [&] { facade->LogFTUE(5, nextStep); },
         true},
        {"a step already logged", [&] { facade->LogFTUEvent(4, firstStep); },
         [&] { facade->LogFTUEvent(4, firstStep); }, false},
        {"a screen's event",
         [] {
             E::ui_name = "action_phase";
             E::Instance()->LogUIOpened();
         },
         [] {
             E::ui_name = "game_over";
             E::Instance()->LogUIOpened();
         },
         true},
    };
    for (const Case& c : cases) {
        c.first();
        const size_t written = ServiceText("analytics.jsonl").size();
        const uint64_t before = counting_new::Count();
        c.again();
        EXPECT_EQ(counting_new::Count() - before, 0u) << c.what;
        EXPECT_EQ(ServiceText("analytics.jsonl").size() > written, c.writes) << c.what;
    }
    // what the two steps wrote, as the lines of today
    const std::string text = ServiceText("analytics.jsonl");
    EXPECT_NE(text.find(R"({"call":"LogEvent","name":"ftue","properties":{"ftue_step_no":5,)"
                        R"("ftue_step_name":"zq_ftue_05_text_hold_your_thumb","ftue_version":0.1,)"
                        R"("app_code":"zq","level":1,"event_src":"client"}})"
                        "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"({"call":"LogEvent","name":"ui_open","properties":{"ui_type":"screen",)"
                        R"("ui_name":"game_over","app_code":"zq","level":1,"event_src":"client"}})"
                        "\n"),
              std::string::npos)
        << text;
}

// The same calls made over a kept dictionary and over fresh ones: each provider gets the same
// parameters and the caller's dictionary ends the same, whatever the shape before it.
TEST_F(KeptEvents, AKeptDictionaryEndsAndArrivesAsAFreshOne) {
    auto spy = std::make_shared<SpyProvider>("Amplitude");
    AnalyticsEventManager::SetProviderForTests("Amplitude", spy);
    struct Call {
        const char* event;
        JsonValue own;  // the caller's members, in order
    };
    const std::vector<Call> calls = {
        {"xp_level_up", {{"econ_action", "Sink"}, {"gc", 0}}},     // gc is configured too: the caller's wins
        {"xp_level_up", {{"econ_action", "Source"}, {"gc", 4}}},   // the same shape again
        {"xp_level_up", {{"econ_action", "Sink"}}},                // fewer own members
        {"xp_level_up", JsonValue::object()},                      // none: the dictionary stays empty
        {"ui_open", {{"ui_type", "popup"}, {"ui_name", "shop"}}},  // another event, another shape
        {"not_listed", {{"x", 1}}},                                // nothing configured to add
        {"xp_level_up", {{"econ_action", "Sink"}, {"gc", 2}}},
    };
    KeptAnalyticsParams kept;
    for (const Call& c : calls) {
        AnalyticsParams fresh = c.own;
        GameAnalyticsManager::LogEvent(kGame, c.event, fresh);
        const SpyProvider::Call byFresh = spy->calls.back();

        kept.Begin();
        for (const auto& [key, value] : c.own.items()) kept.Set(key, value);
        GameAnalyticsManager::LogEvent(kGame, c.event, kept);
        const SpyProvider::Call& byKept = spy->calls.back();
        EXPECT_EQ(byKept.params, byFresh.params) << c.event << " " << c.own;
        EXPECT_EQ(byKept.user, byFresh.user) << c.event;
        EXPECT_EQ(kept.dict(), fresh) << c.event << " " << c.own;
    }

    // A listener heard before the router gets the caller's members only, never what was added the
    // time before.
    GameAnalyticsEventListener::ResetForTests();
    std::vector<JsonValue> heard;
    GameAnalyticEvents::OnLogEvent.Add(
        this, "spy", [&](bool, const std::string&, AnalyticsParams& p) { heard.push_back(p); });
    GameAnalyticsManager::InitGame(E::APP_CODE, E::APP_NAME, &E::GetParameterValue,
                                   nullptr);  // the router after it
    kept.Begin();
    kept.Set("econ_action", "Sink");  // the last call's "gc" of 2 is room now, not the caller's
    GameAnalyticsManager::LogEvent(kGame, "xp_level_up", kept);
    GameAnalyticEvents::OnLogEvent.Remove(this, "spy");
    AnalyticsParams fresh = {{"econ_action", "Sink"}};
    GameAnalyticsManager::LogEvent(kGame, "xp_level_up", fresh);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (JsonValue{{"econ_action", "Sink"}}));
    EXPECT_EQ(kept.dict(), fresh);
}

}  // namespace
}  // namespace zvtest
