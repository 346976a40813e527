// The analytics-side services: what the desktop versions write, keys kept out, asynchronous
// answers on the main thread, and the service registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "platform/services/attribution_service.h"
#include "platform/services/crash_reporting_service.h"
#include "platform/services/link_attribution_service.h"
#include "platform/services/product_analytics_service.h"
#include "platform/services/services.h"
#include "platform/services/session_analytics_service.h"
#include "platform/services/social_app_events_service.h"
#include "services_support.h"
#include "support/counting_new.h"
#include "support/fake_services.h"
#include "support/platform_fixture.h"

using platform::JsonDict;
using platform::JsonValue;

namespace zvtest {
namespace {

constexpr const char* kSecret = "S3OD3FVSQNNQIK9875583548";  // stands in for every key and token

class AnalyticsServices : public PlatformFixture {
  protected:
    // The registry is shared by the whole process, so a fake left in it would reach the next test.
    // It is reset before the base class takes the rest of the environment down.
    void TearDown() override {
        platform::Services::ResetForTests();
        PlatformFixture::TearDown();
    }
};

TEST_F(AnalyticsServices, EachDesktopServiceAppendsItsCallsAndNeverAKey) {
    platform::DesktopAttributionService attribution;
    // The same text is passed wherever a key, app id or token is expected, so one search of each
    // file is enough to find a leak from any of these calls.
    attribution.SetDevKey(kSecret);
    attribution.SetAppId("com.zelvana.play");
    attribution.Init(kSecret, "AppsFlyerManager");
    attribution.SendRichEvent("af_purchase", {{"af_currency", "USD"}, {"af_revenue", "0.99"}});

    platform::DesktopLinkAttributionService link;
    link.SetSocialAppId(kSecret);
    link.Start();
    link.RegisterDeviceTokenForUninstall(kSecret);
    link.Event("race");
    link.EventWithArgs("race", {JsonValue("a"), JsonValue(2)});
    link.EventWithMap("race", JsonDict{{"lvl", 3}});
    link.CustomRevenue({"USD", 0.99, "gems1", "gems1", "", 1, 0.99});
    link.SetCustomUserId("player-7");

    platform::DesktopProductAnalyticsService product;
    product.Init(kSecret);
    product.SetUserProperties(JsonDict{{"level", 4}});
    product.LogEvent("game_start", JsonDict{{"mode", "race"}});
    product.StartSession();
    product.EndSession();
    product.SetUserId("player-7");

    platform::DesktopSessionAnalyticsService session;
    session.SetLogEnabled(true);
    session.SetReportLocation(false);
    session.StartSession(kSecret);
    session.LogEvent("boot", {{"v", "1.0"}});
    session.SetUserId("player-7");
    session.EndSession();

    // Pairs the file of one service with the calls expected in it, in the order they were made
    // above.
    struct Case {
        const char* file;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"attribution.jsonl", {"SetDevKey", "SetAppId", "Init", "SendRichEvent"}},
        {"link_attribution.jsonl",
         {"SetSocialAppId", "Start", "RegisterDeviceTokenForUninstall", "Event", "EventWithArgs",
          "EventWithMap", "CustomRevenue", "SetCustomUserId"}},
        {"analytics.jsonl",
         {"Init", "SetUserProperties", "LogEvent", "StartSession", "EndSession", "SetUserId"}},
        {"session_analytics.jsonl",
         {"SetLogEnabled", "SetReportLocation", "StartSession", "LogEvent", "SetUserId", "EndSession"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(CallNames(ServiceLines(c.file)), c.calls);
        // Searches the raw text rather than the parsed members, so the key would be found wherever
        // in the line it had been written.
        EXPECT_EQ(ServiceText(c.file).find(kSecret), std::string::npos);
    }

    // The index is the place of the call in the list above: 3 is SendRichEvent here, and 6 is
    // CustomRevenue in the link file.
    EXPECT_EQ(ServiceLines("attribution.jsonl")[3]["values"],
              (JsonValue{{"af_currency", "USD"}, {"af_revenue", "0.99"}}));
    const auto revenue = ServiceLines("link_attribution.jsonl")[6];
    EXPECT_EQ(revenue["productSKU"], "gems1");
    EXPECT_EQ(revenue["productQuantity"], 1);
    EXPECT_EQ(ServiceLines("analytics.jsonl")[2]["properties"]["mode"], "race");
    EXPECT_EQ(ServiceLines("session_analytics.jsonl")[3]["parameters"]["v"], "1.0");
    // EndSession was the last call made on this service, so no session may be left open.
    EXPECT_FALSE(session.isSessionActive());
}

TEST_F(AnalyticsServices, TheSessionServiceTakesEventsFromManyThreads) {
    platform::DesktopSessionAnalyticsService session;
    session.StartSession("k");
    std::vector<std::thread> threads;
    // Each thread takes its own copy of t, because the loop changes the variable while threads may
    // still be starting. The session is shared by reference and outlives them, as they are joined
    // below.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&session, t] {
            for (int i = 0; i < 25; ++i)
                session.LogEvent("e" + std::to_string(t), {{"i", std::to_string(i)}});
        });
    // All threads have to finish before the file is read, or the count could miss lines still
    // being written.
    for (auto& th : threads) th.join();
    const auto lines = ServiceLines("session_analytics.jsonl");
    // One StartSession and 4 times 25 events make 101. The order between threads is not fixed, so
    // only the number of lines is checked.
    EXPECT_EQ(lines.size(), 101u);  // whole lines only
}

TEST_F(AnalyticsServices, TheSocialClientIsReadyOnlyAfterItsCallbackInALaterFrame) {
    platform::DesktopSocialAppEventsService social;
    bool ready = false;
    // Stores what IsInitialized answers inside the callback, which shows that the state is set
    // before the callback runs and not after it.
    social.Init([&] { ready = social.IsInitialized(); });
    EXPECT_FALSE(social.IsInitialized());
    StepFrames(1);
    EXPECT_TRUE(ready);
    social.LogAppEvent("level_up");
    social.LogPurchase(0.99, "USD", JsonDict{{"iap_pkgnm", "gems1"}});
    const auto lines = ServiceLines("social.jsonl");
    EXPECT_EQ(CallNames(lines), (std::vector<std::string>{"Init", "LogAppEvent", "LogPurchase"}));
    // Index 2 is the purchase, after Init and the level event.
    EXPECT_EQ(lines[2]["currency"], "USD");
    EXPECT_EQ(lines[2]["parameters"]["iap_pkgnm"], "gems1");
}

TEST_F(AnalyticsServices, CrashReportingStartsAfterTheAsyncDependencyCheck) {
    platform::DesktopCrashReportingService crash;
    crash.SetLogLevel(platform::CrashLogLevel::Debug);
    std::vector<platform::DependencyStatus> answers;
    crash.CheckAndFixDependenciesAsync([&](platform::DependencyStatus s) {
        answers.push_back(s);
        // Reporting is started from the answer and only when the dependencies are available, which
        // is the order the expected calls below spell out.
        if (s == platform::DependencyStatus::Available) crash.UseDefaultInstance();
    });
    // The answer never comes inside the call, so a caller must not count on it when the call
    // returns.
    EXPECT_TRUE(answers.empty());
    StepFrames(1);
    EXPECT_EQ(answers, (std::vector<platform::DependencyStatus>{platform::DependencyStatus::Available}));
    EXPECT_TRUE(crash.isReporting());
    // The DependencyStatus line is written when the answer is given, between the request and the
    // start that the handler makes.
    EXPECT_EQ(CallNames(ServiceLines("crash.jsonl")),
              (std::vector<std::string>{"SetLogLevel", "CheckAndFixDependenciesAsync", "DependencyStatus",
                                        "UseDefaultInstance"}));

    // The fake gives whichever status the test sets, so the unavailable branch can be reached. Its
    // answer also takes a frame and is added to the same list, hence the look at the last element.
    RecordingCrashReportingService fake;
    fake.answer = platform::DependencyStatus::UnavailableMissing;
    fake.CheckAndFixDependenciesAsync([&](platform::DependencyStatus s) { answers.push_back(s); });
    StepFrames(1);
    EXPECT_EQ(answers.back(), platform::DependencyStatus::UnavailableMissing);
}

TEST_F(AnalyticsServices, TheFakesRecordArgumentsAndDeliverLinksAndLateInits) {
    RecordingLinkAttributionService link;
    std::string passthrough;
    link.SetSingularLinkHandler([&](const platform::LinkParams& p) { passthrough = p.passthrough; });
    // The handler runs inside this call; no frame is stepped before the passthrough text is
    // checked.
    link.ResolveLink({"zelvana://race", "referrer=42", false});
    EXPECT_EQ(passthrough, "referrer=42");
    link.RegisterDeviceTokenForUninstall("push-token");
    // Unlike the desktop service, the fake keeps the token as it was given, so a test can check
    // what its caller passed on.
    EXPECT_EQ(link.Last("RegisterDeviceTokenForUninstall")->args["token"], "push-token");

    RecordingSocialAppEventsService social;
    // Without this the fake would finish Init by itself. Turned off, it stays uninitialised
    // however many frames pass, which lets a test act out a client that starts late.
    social.autoComplete = false;
    int completed = 0;
    social.Init([&] { ++completed; });
    StepFrames(2);
    EXPECT_FALSE(social.IsInitialized());
    // Sets the state and runs the stored callback at once, and exactly once, without another
    // frame.
    social.CompleteInit();
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(completed, 1);

    RecordingProductAnalyticsService product;
    product.Init("ADD_YOUR_KEY");
    product.LogEvent("e", JsonDict{{"a", 1}});
    EXPECT_EQ(product.Last("Init")->args["apiKey"], "ADD_YOUR_KEY");
    EXPECT_EQ(product.Count("LogEvent"), 1u);
}

TEST_F(AnalyticsServices, TheRegistryHandsOutDesktopServicesUntilATestInstallsOthers) {
    auto first = platform::Services::ProductAnalytics();
    // The cast yields null for any other type, so this checks which class the registry made and
    // not merely that it made one.
    EXPECT_NE(dynamic_cast<platform::DesktopProductAnalyticsService*>(first.get()), nullptr);
    // A second request returns the same object, so state such as an open session is shared by all
    // who ask.
    EXPECT_EQ(platform::Services::ProductAnalytics(), first);

    // Shared ownership lets the test go on reading the fake's records while the registry holds it,
    // and even after the reset has dropped it.
    auto fake = std::make_shared<RecordingProductAnalyticsService>();
    platform::Services::SetProductAnalytics(fake);
    platform::Services::ProductAnalytics()->StartSession();
    EXPECT_EQ(fake->Names(), (std::vector<std::string>{"StartSession"}));

    platform::Services::ResetForTests();
    // After the reset the fake must be gone, and the registry has to make services again when
    // asked.
    EXPECT_NE(platform::Services::ProductAnalytics(), fake);
    EXPECT_NE(platform::Services::Ads(), nullptr);
    EXPECT_NE(platform::Services::Store(), nullptr);
    EXPECT_NE(platform::Services::CrashReporting(), nullptr);
}

// Each line is the text the dictionary of the call and its members would serialise to, escapes,
// numbers and bytes that are not UTF-8 included, whichever way the line was handed in.
TEST_F(AnalyticsServices, AServiceLineIsTheSerialisedDictionaryOfItsCall) {
    // One text with all that needs care in a line: a quote, a backslash, a tab, a newline, a
    // control character, a valid two-byte character and two bytes that are not UTF-8. A raw
    // newline would split the line in two.
    const std::string odd = "q\" b\\ t\t n\n c\x01 \xc3\xbc bad\xff\xfe end";
    // Has a double, a float kept in its own width, a very large and a negative number, a null, an
    // array and a nested object, so each kind goes through the line writer at least once.
    const JsonDict properties = {{"f", 0.1},        {"float", platform::JsonFloat(0.33f)},
                                 {"big", 1e300},    {"n", -5},
                                 {"none", nullptr}, {"list", JsonValue::array({1, "a", false})},
                                 {"text", odd},     {"nested", {{"k", "v"}}}};
    // line is the dictionary the text must match, and write makes the real call; the two are
    // compared only as text, at the end.
    struct Case {
        JsonDict line;  // what the old way built and serialised
        std::function<void(const platform::ServiceLog&)> write;
    };
    const std::vector<Case> cases = {
        {{{"call", "LogEvent"}, {"name", odd}, {"properties", properties}},
         [&](const platform::ServiceLog& l) {
             l.Write("LogEvent", {{"name", odd}, {"properties", properties}});
         }},
        {{{"call", "Init"}, {"apiKeySet", true}, {"off", false}},
         [](const platform::ServiceLog& l) {
             l.Write("Init", {{"apiKeySet", true}, {"off", false}});
         }},
        {{{"call", "EndSession"}}, [](const platform::ServiceLog& l) { l.Write("EndSession"); }},
        {{{"call", odd}, {odd, "x"}},
         [&](const platform::ServiceLog& l) {
             // Here the odd text is the call name and a member name, so escaping has to cover both
             // of them and not just the values.
             l.Write(odd, {{odd, "x"}});
         }},
        {{{"call", "LogEvent"}, {"name", "race"}, {"properties", properties}},
         [&](const platform::ServiceLog& l) {
             l.Append("LogEvent", {{"name", "race"}, {"properties", properties}});
         }},
        // a member named "call" takes the call's place
        {{{"call", "Other"}, {"a", 1}},
         [](const platform::ServiceLog& l) {
             // The line holds a single "call" whose value is "Other"; the "Init" passed as the
             // first argument does not appear.
             l.Append("Init", {{"a", 1}, {"call", "Other"}});
         }},
    };
    // All cases append to one file, so the comparison also covers the newline after each line and
    // the order of the lines.
    platform::ServiceLog log("probe.jsonl");
    std::string expected;
    for (const Case& c : cases) {
        c.write(log);
        expected += platform::SerializeJSON(c.line) + "\n";
    }
    EXPECT_EQ(ServiceText("probe.jsonl"), expected);
}

// Once a line of the size has been written, the analytics services write the next one without
// allocating on the calling thread, and a line still lands in a cache folder set since.
TEST_F(AnalyticsServices, RepeatedAnalyticsLinesAllocateNothing) {
    platform::DesktopProductAnalyticsService product;
    platform::DesktopSocialAppEventsService social;
    // The dictionaries and the name are made once, outside the lambda, so that building arguments
    // does not count as an allocation of the services.
    const JsonDict properties = {{"ftue_step_no", 5},
                                 {"ftue_step_name", "zq_ftue_05_game_1_start"},
                                 {"ftue_version", platform::JsonFloat(0.1f)},
                                 {"app_code", "zq"}};
    const JsonDict user = {{"level", 1}};
    const std::string name = "ftue";
    // The same calls serve as warm-up and as the counted round, so both write lines of the same
    // size.
    auto logOnce = [&] {
        product.SetUserProperties(user);
        product.LogEvent(name, properties);
        social.LogAppEvent(name);
    };
    // The first round may allocate, for instance to make its buffers large enough; only the second
    // is counted.
    logOnce();
    const uint64_t before = counting_new::Count();
    logOnce();
    // Checked before the files are read back, since reading and parsing them allocates.
    EXPECT_EQ(counting_new::Count() - before, 0u);
    EXPECT_EQ(CallNames(ServiceLines("analytics.jsonl")),
              (std::vector<std::string>{"SetUserProperties", "LogEvent", "SetUserProperties", "LogEvent"}));

    const std::string moved = cacheDir() + "/moved";
    // The path changes while the service is already in use, so a service that held on to its first
    // location would go on writing to the old folder.
    engine::Application::SetTemporaryCachePath(moved);
    product.LogEvent(name, properties);
    // Only the one event logged since the move is found here; the four earlier lines stay in the
    // old folder and are not carried over.
    EXPECT_EQ(CallNames(ServiceLines("analytics.jsonl")), (std::vector<std::string>{"LogEvent"}));
    EXPECT_TRUE(platform::Files::Exists(moved + "/services/analytics.jsonl"));
}

}  // namespace
}  // namespace zvtest
