// The event pipeline with the shipped documents: which providers an event reaches, in what order,
// with which parameters, token and revenue flag, and that one failing provider costs only itself.
#include <gtest/gtest.h>

#include "analytics/analytics_event_manager.h"
#include "analytics/analytics_events.h"
#include "analytics/event_parameter_mapping.h"
#include "analytics/game_analytics_event_tracker.h"
#include "analytics/game_analytics_manager.h"
#include "analytics_fixture.h"
#include "framework/hv_constants.h"

namespace zvtest {
namespace {

using platform::JsonValue;
// Sends events through GameAnalyticsManager::LogEvent and checks what comes out at the providers.
// Most tests first register the two products, which builds and starts the providers from the
// settings document, and then put spies in their places; the spies share one list, so the order
// across providers can be compared. Other tests keep the real providers and read the calls
// recorded by the service fakes. There the social client needs a frame after its start before it
// takes events directly.
const std::string kGame = AnalyticsEvents::APP_NAME;
const std::string kPlatform = HVConstants::PlatformAppName;

class Pipeline : public AnalyticsFixture {
  protected:
    // Each product brings its own function for parameter values, so the name an event is logged
    // under decides which function fills in its parameters.
    void RegisterProducts() {
        GameAnalyticsManager::InitGame(HVConstants::AppCode, kPlatform,
                                       &EventParameterMapping::GetParameterValue, nullptr);
        GameAnalyticsManager::InitGame(AnalyticsEvents::APP_CODE, kGame, &AnalyticsEvents::GetParameterValue,
                                       nullptr);
    }
    // Spies in the places of the three providers, recording one delivery order.
    void SpyOnProviders() {
        // This order fixes the index for Spy(): 0 is Amplitude, 1 Facebook, 2 Singular. It does
        // not set the delivery order, which comes from the settings.
        for (const char* type : {"Amplitude", "Facebook", "Singular"}) {
            auto spy = std::make_shared<SpyProvider>(type, &order);
            spies.push_back(spy);
            AnalyticsEventManager::SetProviderForTests(type, spy);
        }
    }
    SpyProvider& Spy(size_t i) { return *spies[i]; }

    std::vector<std::string> order;
    std::vector<std::shared_ptr<SpyProvider>> spies;
};

TEST_F(Pipeline, AnUnlistedEventReachesEveryActiveProviderInOrderUnchanged) {
    RegisterProducts();
    SpyOnProviders();
    AnalyticsParams p = {{"x", 1}, {"y", "two"}};
    GameAnalyticsManager::LogEvent(kGame, "not_listed", p);
    GameAnalyticsManager::LogEvent(kPlatform, "not_listed_either");
    EXPECT_EQ(order, (std::vector<std::string>{"Amplitude:not_listed", "Facebook:not_listed",
                                               "Singular:not_listed", "Amplitude:not_listed_either",
                                               "Facebook:not_listed_either", "Singular:not_listed_either"}));
    for (const auto& spy : spies) {
        // The first call is the game's event, which carried parameters; the platform's event after
        // it had none.
        const SpyProvider::Call& c = spy->calls.front();
        EXPECT_EQ(c.params, (JsonValue{{"x", 1}, {"y", "two"}})) << spy->ProviderName();
        EXPECT_EQ(c.token, "");
        EXPECT_FALSE(c.revenue);
        // An event without configuration gets null user parameters, whereas a listed one without
        // user parameters gets an empty object.
        EXPECT_TRUE(c.user.is_null());
    }
    EXPECT_EQ(p, (JsonValue{{"x", 1}, {"y", "two"}}));
}

TEST_F(Pipeline, TheSettingsOrderIsTheDeliveryOrderAndTheFirstSettingOfATypeDecides) {
    // "Other" names no known provider and the last entry is no object; neither may add a provider
    // or stop the rest from loading.
    WriteCachedDocument("Halvorn/jsons/analytics", R"({"analytics": [
        {"prov": "Facebook", "isact": true}, {"prov": "Other", "isact": true},
        {"prov": "Singular", "isact": false}, {"prov": "Amplitude", "isact": true},
        {"prov": "Singular", "isact": true}, "not a setting"]})");
    RegisterProducts();
    std::vector<std::string> types;
    for (const auto& [type, provider] : AnalyticsEventManager::Providers()) types.push_back(type);
    EXPECT_EQ(types, (std::vector<std::string>{"Facebook", "Amplitude", "Singular"}));
    SpyOnProviders();
    GameAnalyticsManager::LogEvent(kGame, "not_listed");
    // Singular's first setting is inactive: it is built but never reached
    EXPECT_EQ(order, (std::vector<std::string>{"Facebook:not_listed", "Amplitude:not_listed"}));
    // The real Singular provider, in place until the spies came, was built but must not have
    // started its service.
    EXPECT_EQ(link->Count("Start"), 0u);
}

TEST_F(Pipeline, AListedEventReachesOnlyItsProvidersWithItsParametersAdded) {
    RegisterProducts();
    SpyOnProviders();
    GameAnalyticsManager::LogEvent(kGame, "round_started");  // Facebook and Singular only
    AnalyticsParams caller = {{"econ_action", "Sink"}, {"gc", 0}};
    // Set after registering and before logging: the value is read when the event is logged, so pc
    // arrives as 7.0.
    AnalyticsEvents::pc = 7;
    GameAnalyticsManager::LogEvent(kGame, "xp_level_up", caller);  // Amplitude and Singular
    EXPECT_EQ(order, (std::vector<std::string>{"Facebook:round_started", "Singular:round_started",
                                               "Amplitude:xp_level_up", "Singular:xp_level_up"}));
    // the caller's own values win; what it did not set is added to its dictionary, in configured order
    const JsonValue expected = {
        {"econ_action", "Sink"}, {"gc", 0}, {"app_code", "zq"}, {"level", 1}, {"pc", 7.0}, {"kc", 0.0}};
    EXPECT_EQ(Spy(0).calls.back().params, expected);
    // The additions go into the caller's own dictionary. A caller that uses it again sends them as
    // its own values, which then win over newer configured ones.
    EXPECT_EQ(caller, expected);
    EXPECT_EQ(Spy(0).calls.back().user, JsonValue::object());  // no user parameters configured: an empty set
}

TEST_F(Pipeline, AnEmptyCallerDictionaryStaysEmptyAndParametersWithoutValueAreLeftOut) {
    RegisterProducts();
    SpyOnProviders();
    AnalyticsParams caller = AnalyticsParams::object();
    GameAnalyticsManager::LogEvent(kGame, "xp_add", caller);
    // The provider still gets the configured parameters although the caller's dictionary is empty,
    // so here they travel in a separate one.
    EXPECT_EQ(Spy(0).calls.back().params, (JsonValue{{"app_code", "zq"}, {"level", 1}, {"xp_level", 1}}));
    EXPECT_TRUE(caller.empty());
    // "session_src" has a value, "sess_src_notif_id" none: only the first is sent
    GameAnalyticsManager::LogEvent(kGame, "session_start");
    const JsonValue& params = Spy(0).calls.back().params;
    EXPECT_EQ(params.value("session_src", ""), "launcher");
    EXPECT_FALSE(params.contains("sess_src_notif_id"));
    const JsonValue& user = Spy(0).calls.back().user;
    // The default of 0 differs from the expected 1, so a missing level fails the check.
    EXPECT_EQ(user.value("level", 0), 1);
    EXPECT_TRUE(user.contains("age"));  // counted from a first launch that never happened here
}

TEST_F(Pipeline, ARevenueEventCarriesItsTokenAndReportsItsPrice) {
    RegisterProducts();
    GameAnalyticsEventTracker::LogRevenue("gems_100", 0.99, "tx-1");
    // Looked up before the frame is stepped, to show that the first purchase was not reported at
    // once.
    const ServiceCall* purchase = social->Last("LogPurchase");
    StepFrames(1);  // the social client is ready a frame after its start
    GameAnalyticsEventTracker::LogRevenue("gems_100", 0.99, "tx-2");
    EXPECT_EQ(purchase, nullptr);  // before the client was ready only the name was kept
    purchase = social->Last("LogPurchase");
    ASSERT_NE(purchase, nullptr);
    // The nearest float to 0.99 is about 0.9900000095, too far from the double 0.99 for this
    // comparison, so the expected value takes the same way through float.
    EXPECT_DOUBLE_EQ(purchase->args["amount"].get<double>(), static_cast<double>(0.99f));  // read as a float
    EXPECT_EQ(purchase->args["currency"], "USD");
    EXPECT_EQ(purchase->args["parameters"], (JsonValue{{"iap_pkgnm", "gems_100"}}));
    const ServiceCall* revenue = link->Last("CustomRevenue");
    ASSERT_NE(revenue, nullptr);
    EXPECT_EQ(revenue->args["productSKU"], "gems_100");
    EXPECT_EQ(revenue->args["productQuantity"], 1);
    EXPECT_EQ(link->Count("EventWithMap"), 0u);  // a revenue event is revenue only for attribution

    // The real providers have shown the service calls; spies now replace them to show the token
    // and the revenue flag, which those calls do not reveal.
    SpyOnProviders();
    GameAnalyticsEventTracker::LogRevenue("gems_100", 0.99, "tx-3");
    for (const auto& spy : spies) {
        EXPECT_TRUE(spy->calls.back().revenue) << spy->ProviderName();
        EXPECT_EQ(spy->calls.back().token, "zorva_iap");
    }
}

TEST_F(Pipeline, RevenueWithoutItsFieldsReportsZeroAndNA) {
    // The providers are used directly, without the manager. The social one needs its start and a
    // frame, or it would keep only event names and report no purchase.
    auto facebook = std::make_shared<FacebookProvider>();
    facebook->Init();
    StepFrames(1);
    SingularProvider singular;
    const AnalyticsParams empty = AnalyticsParams::object();
    // Both fields are present but of the wrong type: a text as price, a number as product id. The
    // amount falls back to 0.0, but the id does not become "NA" as a missing one does.
    const AnalyticsParams odd = {{"price", "abc"}, {"prodId", 7}};
    for (const AnalyticsParams* p : {&empty, &odd}) {
        facebook->LogEvent("buy", true, "tk", p, nullptr);
        singular.LogEvent("buy", true, "tk", p, nullptr);
    }
    ASSERT_EQ(social->Count("LogPurchase"), 2u);
    // Counted from the end so that calls made while starting do not shift it. The 3 depends on how
    // many social calls one revenue event makes and must change with that number.
    EXPECT_EQ(social->calls()[social->calls().size() - 3].args["parameters"]["iap_pkgnm"], "NA");
    EXPECT_EQ(social->Last("LogPurchase")->args["amount"], 0.0);
    EXPECT_TRUE(social->Last("LogPurchase")->args["parameters"]["iap_pkgnm"].is_null());  // not a text: none
    // The first call belongs to the empty dictionary, which is logged before the odd one.
    EXPECT_EQ(link->calls().front().args["productSKU"], "NA");
    EXPECT_EQ(link->Last("CustomRevenue")->args["productSKU"], "");
    EXPECT_EQ(link->Last("CustomRevenue")->args["amount"], 0.0);
}

TEST_F(Pipeline, EventsBeforeTheSocialClientIsReadyAreReplayedOnceByName) {
    // Keeps the client from becoming ready by itself, so the test chooses the moment with
    // CompleteInit.
    social->autoComplete = false;
    auto facebook = std::make_shared<FacebookProvider>();
    facebook->Init();
    const AnalyticsParams p = {{"price", 2.0}};
    for (int i = 0; i < 3; ++i) facebook->LogEvent("repeat", false, "", nullptr, nullptr);
    facebook->LogEvent("paid", true, "tk", &p, nullptr);
    EXPECT_TRUE(SocialEvents().empty());
    social->CompleteInit();
    // Three "repeat" events come out as one, because a waiting name is kept once; the names keep
    // the order in which they were first logged.
    EXPECT_EQ(SocialEvents(), (std::vector<std::string>{"repeat", "paid"}));
    EXPECT_EQ(social->Count("LogPurchase"), 0u);  // replayed as plain events
    social->CompleteInit();
    // The names are dropped once replayed, so a second completion sends nothing more.
    EXPECT_EQ(SocialEvents().size(), 2u);
}

TEST_F(Pipeline, APlaceholderKeyStopsOnlyItsOwnProvider) {
    // Must be set before StartTracking, because the key is checked when the provider starts.
    AmplitudeProvider::ApiKey() = AmplitudeProvider::kPlaceholderKey;
    EXPECT_NO_THROW(StartTracking());
    StepFrames(1);
    EXPECT_TRUE(amplitude->calls().empty());  // never started, never handed an event
    EXPECT_TRUE(log_->ContainsError("provider Amplitude did not start"));
    EXPECT_TRUE(log_->Contains("You need to update the API_KEY for your game"));
    EXPECT_EQ(social->Count("Init"), 1u);
    EXPECT_EQ(link->Count("Start"), 1u);  // the providers after it started
    EXPECT_EQ(SocialEvents(), (std::vector<std::string>{"first_launch", "session_start"}));
    EXPECT_EQ(LinkEvents(), (std::vector<std::string>{"first_launch"}));
}

TEST_F(Pipeline, AProviderThatFailsOnAnEventCostsOnlyItsOwnDelivery) {
    RegisterProducts();
    SpyOnProviders();
    Spy(0).failLog = true;
    EXPECT_NO_THROW(GameAnalyticsManager::LogEvent(kGame, "not_listed"));
    // The failing spy appears here because it records the call before it fails; the two after it
    // show that delivery went on.
    EXPECT_EQ(order, (std::vector<std::string>{"Amplitude:not_listed", "Facebook:not_listed",
                                               "Singular:not_listed"}));
    EXPECT_TRUE(log_->ContainsError("provider Amplitude failed on not_listed"));

    // a provider that fails to start is left out of delivery
    GameAnalyticsManager::ResetForTests();
    auto starter = std::make_shared<SpyProvider>("Amplitude");
    starter->failInit = true;
    // Placed before the products are registered, since registering starts the providers. Both
    // products are registered, yet the start is tried once.
    AnalyticsEventManager::SetProviderForTests("Amplitude", starter);
    EXPECT_NO_THROW(RegisterProducts());
    GameAnalyticsManager::LogEvent(kGame, "not_listed");
    EXPECT_EQ(starter->inits, 1);
    EXPECT_TRUE(starter->calls.empty());
}

TEST_F(Pipeline, GameEventsWriteTwoWarningsAndPlatformEventsNone) {
    RegisterProducts();
    auto warnings = [this] {
        int n = 0;
        for (const auto& l : log_->lines()) n += l.type == engine::LogType::Warning;
        return n;
    };
    // Drops the lines written while registering, so the counts cover the two events alone.
    log_->Clear();
    GameAnalyticsManager::LogEvent(kPlatform, "session_start");
    EXPECT_EQ(warnings(), 0);
    GameAnalyticsManager::LogEvent(kGame, "session_start");
    // The log is not emptied between the events. The platform's event added 0, so both warnings
    // come from the game's.
    EXPECT_EQ(warnings(), 2);
    EXPECT_TRUE(log_->Contains("[GAMEANALYTICS] Log event: session_start"));
    EXPECT_TRUE(log_->Contains("[AnalyticsConfigModel: Product=Zelvana"));
}

TEST_F(Pipeline, TheUserIdReachesTheProvidersThatTakeOne) {
    RegisterProducts();
    GameAnalyticsManager::SetUserId("player-1");
    EXPECT_EQ(amplitude->Last("SetUserId")->args["userId"], "player-1");
    EXPECT_EQ(link->Last("SetCustomUserId")->args["userId"], "player-1");
}

TEST(DictionaryExtensionsTest, AppendAddsOnlyMissingKeysAndNeverIntoAnEmptyDictionary) {
    struct Case {
        JsonValue into, from, expected;
    };
    // In the first case "a" is in both and stays 1, while "b" is new and is added. In the second
    // the target is empty and stays so, though the source has "b". In the third there is nothing
    // to add.
    const std::vector<Case> cases = {
        {{{"a", 1}}, {{"a", 2}, {"b", 3}}, {{"a", 1}, {"b", 3}}},
        {JsonValue::object(), {{"b", 3}}, JsonValue::object()},
        {{{"a", 1}}, JsonValue::object(), {{"a", 1}}},
    };
    // Taken by copy because Append writes into its target and the list of cases is const.
    for (auto c : cases) {
        DictionaryExtensions::Append(&c.into, &c.from);
        EXPECT_EQ(c.into, c.expected) << c.from.dump();
    }
    AnalyticsParams a = {{"a", 1}};
    // A null on either side makes the call do nothing, so the dictionary keeps its single member.
    DictionaryExtensions::Append(&a, nullptr);
    DictionaryExtensions::Append(nullptr, &a);
    EXPECT_EQ(a, (JsonValue{{"a", 1}}));
}

}  // namespace
}  // namespace zvtest
