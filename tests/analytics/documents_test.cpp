// The configuration documents: the shipped ones are complete and consistent, the models read the
// formats field by field, and a cached copy is looked up first but read as data only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "analytics/analytics_config_model.h"
#include "analytics/analytics_documents.h"
#include "analytics/analytics_events.h"
#include "analytics/analytics_settings_manager.h"
#include "analytics/game_analytics_manager.h"
#include "analytics_fixture.h"
#include "engine/application.h"
#include "framework/hv_constants.h"

namespace zvtest {
namespace {

using platform::JsonValue;

// The product and its code are fixed to "Zelvana" and "zq" whatever document is passed, so a
// converter is asked for Zelvana even when the model holds the platform's events.
std::shared_ptr<AnalyticsConfigModel> Model(const JsonValue& doc, ParamConverter converter) {
    return std::make_shared<AnalyticsConfigModel>(std::make_shared<platform::JsonDict>(doc),
                                                  std::move(converter), "Zelvana", "zq");
}

class Documents : public AnalyticsFixture {};

// Every event the facade and the tracker log for a product is listed in that product's document.
TEST_F(Documents, TheShippedDocumentsListEveryEventWithKnownParametersAndProviders) {
    // These lists are a lower bound: a name missing from the document fails the test, while
    // further events in the document are allowed and are checked by the provider loop.
    const std::vector<std::string> game = {
        "session_start",  "session_end",    "ftue",          "ui_open",           "unlock_feature",
        "economy",        "monet_ad_req",   "monet_ad_done", "incent_ad_watched", "monet_iap_tap",
        "monet_iap_done", "xp_level_up",    "xp_add",        "ach_avail",         "ach_clear",
        "mission_clear",  "round_starting", "round_started", "round_end"};
    const std::vector<std::string> platformEvents = {
        "first_launch", "player_retained", "d1_retained", "d3_retained", "d7_retained", "d14_retained",
        "d30_retained", "session_start",   "session_end", "game_played", "ftue",        "iap_success"};
    for (const auto& [product, names] :
         {std::pair{std::string("Zelvana"), game}, std::pair{std::string("Halvorn"), platformEvents}}) {
        SCOPED_TRACE(product);
        auto doc = AnalyticsDocuments::Read(product + "/Events");
        ASSERT_TRUE(doc.has_value());
        // A converter without answers is enough, because this test looks at the structure of the
        // document and resolves no values.
        const auto model = Model(*doc, [](const std::string&, const std::string&) { return std::nullopt; });
        for (const auto& name : names) EXPECT_EQ(model->Events().count(name), 1u) << name;
        for (const auto& [name, event] : model->Events()) {
            EXPECT_FALSE(event->Providers().empty()) << name;
            // The settings document has to agree with the event document: an event that names a
            // provider without an active setting fails here.
            for (const auto& provider : event->Providers())
                EXPECT_TRUE(AnalyticsSettingsManager::IsProviderActive(provider)) << name << " " << provider;
        }
    }
    EXPECT_EQ(log_->ErrorCount(), 0);  // no unknown parameter code, no faulty flag
}

TEST_F(Documents, ParameterCodesResolveByTheirConverterAndLaterCodesWin) {
    // Each code covers one way to resolve: "own" asks the given converter, "plat" the platform's,
    // "none" finds no value, "nameless" has nothing to ask for, and "first" and "second" share a
    // name. "skipped" and "not_an_event" are not objects.
    const JsonValue doc = JsonValue::parse(R"({
        "parameters": {"own": {"name": "mine", "ic": true}, "plat": {"name": "total_sess"},
                       "none": {"name": "nothing", "ic": true}, "nameless": {"ic": true},
                       "first": {"name": "dup", "ic": true}, "second": {"name": "dup", "ic": true},
                       "skipped": 5},
        "events": {"e": {"providers": ["Amplitude", 3], "params": ["own", "plat", "none", "nameless", "first", "second"],
                         "tk": "t1", "ir": true, "msg": "//m"},
                   "bare": {}, "not_an_event": "x"}})");
    std::vector<std::string> asked;
    const auto model = Model(doc, [&asked](const std::string& product, const std::string& name) {
        asked.push_back(product + ":" + name);
        if (name == "mine") return std::optional<JsonValue>("own value");
        // The value is the number of questions asked so far, which shows which of the two codes
        // supplied it. "first" is the third question and gets 3, "second" is the fourth and gets
        // 4.
        if (name == "dup") return std::optional<JsonValue>(static_cast<int>(asked.size()));
        return std::optional<JsonValue>();
    });
    // "bare" counts as an event although it is empty; "not_an_event" is text and is left out.
    ASSERT_EQ(model->Events().size(), 2u);
    // Seven entries are listed and the number under "skipped" is dropped. "nameless" still counts,
    // although it never yields a value.
    EXPECT_EQ(model->AllParameters().size(), 6u);
    const auto& e = *model->Events().at("e");
    EXPECT_EQ(e.Providers(), std::vector<std::string>{"Amplitude"});  // only the texts count
    EXPECT_EQ(e.Token(), "t1");
    EXPECT_TRUE(e.IsRevenue());
    EXPECT_EQ(e.SubscribedMessage(), "//m");
    const AnalyticsParams values = model->GetEventParameterDict(&e.Parameters());
    // "plat" has no "ic": the platform's converter reads the game's counter (0 on a fresh store)
    EXPECT_EQ(values, (JsonValue{{"mine", "own value"}, {"total_sess", 0}, {"dup", 4}}));
    // Neither "plat" nor "nameless" reaches this converter, and a shared name is asked for once
    // per code, in the order the event lists them.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Zelvana:mine", "Zelvana:nothing", "Zelvana:dup", "Zelvana:dup"}));
    const auto& bare = *model->Events().at("bare");
    EXPECT_EQ(bare.Token(), "");
    EXPECT_FALSE(bare.IsRevenue());
    EXPECT_TRUE(model->GetEventParameterDict(&bare.Parameters()).empty());
    // without a converter nothing resolves
    AnalyticsConfigModel plain(std::make_shared<platform::JsonDict>(doc));
    EXPECT_TRUE(plain.GetEventParameterDict(&e.Parameters()).empty());
}

TEST_F(Documents, FaultyEntriesAreReadAsAbsentAndNamed) {
    // Three faults in one document: a text and a number where a truth value belongs, and a listed
    // parameter that is not defined.
    const JsonValue doc = JsonValue::parse(R"({
        "parameters": {"p": {"name": "level", "ic": "yes"}},
        "events": {"e": {"providers": ["Amplitude"], "params": ["p", "missing"], "ir": 1}}})");
    const auto model =
        Model(doc, [](const std::string&, const std::string&) { return std::optional<JsonValue>(9); });
    // The faults do not cost the event itself; it stays in the model with the parts that could be
    // read.
    const auto& e = *model->Events().at("e");
    EXPECT_FALSE(e.IsRevenue());
    EXPECT_TRUE(log_->ContainsError("lists the unknown parameter \"missing\""));
    EXPECT_TRUE(log_->ContainsError("\"ir\" is not true or false"));
    EXPECT_TRUE(log_->ContainsError("\"ic\" is not true or false"));
    // "ic" read as false: the platform converter, which has no "level"
    EXPECT_TRUE(model->GetEventParameterDict(&e.Parameters()).empty());
    // A document without events gives an empty map and a logged error instead of a failure, and a
    // null converter is accepted.
    const auto noEvents = Model(JsonValue::object(), nullptr);
    EXPECT_TRUE(noEvents->Events().empty());
    EXPECT_TRUE(log_->ContainsError("no \"events\" object"));
}

TEST_F(Documents, SettingsQueriesAskTheFirstSettingOfAType) {
    // The cached copy is found before the built-in settings, so the queries below see just this
    // text. Amplitude is listed twice with opposite flags and different exclusions, and its group
    // "g" appears twice as well.
    WriteCachedDocument("Halvorn/jsons/analytics", R"({"analytics": [
        {"prov": "Amplitude", "isact": false, "excl": ["a"], "grp": [{"id": "g", "incl": ["x"]}, {"id": "g", "incl": ["y"]}]},
        {"prov": "Amplitude", "isact": true, "excl": ["b"]},
        {"prov": "Facebook", "isact": "true"}]})");
    using S = AnalyticsSettingsManager;
    // The second Amplitude setting is active, but the first one answers.
    EXPECT_FALSE(S::IsProviderActive("Amplitude"));
    EXPECT_FALSE(S::IsProviderActive("Facebook"));  // not a truth value: inactive
    EXPECT_FALSE(S::IsProviderActive("Singular"));
    // Existing and being active are separate questions: Facebook has a setting, though it does not
    // count as active.
    EXPECT_TRUE(S::ProviderExists("Facebook"));
    EXPECT_FALSE(S::ProviderExists("Singular"));
    EXPECT_TRUE(S::IsEventExcluded("Amplitude", "a"));
    // "b" is excluded by the second setting only, and the exclusions of the two are not merged.
    EXPECT_FALSE(S::IsEventExcluded("Amplitude", "b"));
    EXPECT_FALSE(S::IsEventExcluded("Singular", "a"));
    EXPECT_TRUE(S::IsEventIncluded("Amplitude", "x", "g"));
    EXPECT_FALSE(S::IsEventIncluded("Amplitude", "y", "g"));  // the first group of that id decides
    // Inclusion limits events only where a matching group exists. A group id the setting lacks, or
    // a provider without a setting, lets the event through.
    EXPECT_TRUE(S::IsEventIncluded("Amplitude", "z", "other"));
    EXPECT_TRUE(S::IsEventIncluded("Singular", "z"));
}

TEST_F(Documents, ACachedCopyIsFoundFirstAndABrokenOneFallsBackToTheBuiltInDocument) {
    const std::string path = std::string(HVConstants::PlatformAppName) + "/Events";
    // a cache folder the game has not made yet is made owner-only by the lookup
    const std::string fresh = cacheDir() + "/fresh";
    engine::Application::SetTemporaryCachePath(fresh);
    // The fresh folder holds no copy, so this is the built-in document; it is kept as the
    // reference for the fallback cases below.
    const auto builtIn = AnalyticsDocuments::Read(path);
    ASSERT_TRUE(builtIn.has_value());
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    // The mask leaves the permission bits alone, so the file type in st_mode does not disturb the
    // comparison.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // WriteCachedDocument writes under cacheDir(), so the lookup has to point there again before
    // copies are placed.
    engine::Application::SetTemporaryCachePath(cacheDir());

    // A single event named "only" makes the cached copy easy to tell from the built-in document.
    WriteCachedDocument(path, R"({"events": {"only": {}}})");
    EXPECT_EQ(AnalyticsDocuments::Read(path)->at("events").size(), 1u);
    // The first text is not JSON at all. The other two parse, but as a list and a text, and
    // anything but an object is turned down in the same way.
    for (const std::string broken : {"{not json", "[1, 2]", "\"text\""}) {
        SCOPED_TRACE(broken);
        // Cleared each round, so the message found below belongs to this text and not to the one
        // before.
        log_->Clear();
        WriteCachedDocument(path, broken);
        EXPECT_EQ(AnalyticsDocuments::Read(path), builtIn);
        EXPECT_TRUE(log_->ContainsError("cached copy of Halvorn/Events is unreadable"));
    }
    // With neither a cached nor a built-in document the reader returns no value.
    EXPECT_EQ(AnalyticsDocuments::Read("Halvorn/none"), std::nullopt);
}

TEST_F(Documents, AProductWithoutADocumentIsRoutedUnconfigured) {
    // The missing document does not stop the registration; the configuration is simply null, so
    // code that uses EVENTS() has to allow for null.
    GameAnalyticsManager::InitGame("xx", "Nowhere", &AnalyticsEvents::GetParameterValue, nullptr);
    EXPECT_EQ(GameAnalyticsEventListener::Instance().GameEventConfig, nullptr);
    EXPECT_EQ(GameAnalyticsManager::EVENTS(), nullptr);
    GameAnalyticsManager::InitGame("zq", "Zelvana", &AnalyticsEvents::GetParameterValue, nullptr);
    ASSERT_NE(GameAnalyticsManager::EVENTS(), nullptr);
    // a second registration under the same name keeps the first configuration
    GameAnalyticsManager::InitGame("other", "Zelvana", nullptr, nullptr);
    // The code stays "zq" and does not become "other": the name is the key, and the later call
    // does not replace what is registered under it.
    EXPECT_EQ(GameAnalyticsEventListener::getAppCode("Zelvana"), "zq");
}

}  // namespace
}  // namespace zvtest
