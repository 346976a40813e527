// The game's facade: first-time steps once per installation, economy events with the wallet and
// the pending deltas, ad, purchase, experience and level-up events, and the game's converter.
#include <gtest/gtest.h>

#include "analytics/analytics_events.h"
#include "analytics/analytics_parameter_tracking.h"
#include "analytics_fixture.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "framework/local_store_key.h"
#include "platform/json_node.h"
#include "profile/player_data.h"

namespace zvtest {
namespace {

using platform::JsonValue;
using E = AnalyticsEvents;

class Facade : public AnalyticsFixture {
  protected:
    void SetUp() override {
        // The recorders and resources are set up by the base, so it has to run before the games
        // are started.
        AnalyticsFixture::SetUp();
        facade = StartBothGames();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use facade
        // without checking it.
        ASSERT_NE(facade, nullptr);
    }
    static void SetLevel(int level) {
        // Builds a profile such as {"l":8} and loads it. A failed assertion returns from this
        // helper only; the calling test goes on.
        ASSERT_TRUE(PlayerData::FromJSON(platform::JSONNode::Parse("{\"l\":" + std::to_string(level) + "}")));
    }
    // Collects every step in the order sent, where AmplitudeProps would show just the last one.
    std::vector<std::string> StepNames() const {
        std::vector<std::string> out;
        for (const auto& c : amplitude->calls())
            if (c.name == "LogEvent" && c.args["name"] == "ftue")
                out.push_back(c.args["properties"]["ftue_step_name"].get<std::string>());
        return out;
    }
    // Plain event names, without the "/zq" that AmplitudeEvents adds when an event carries its app
    // code.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& c : amplitude->calls())
            if (c.name == "LogEvent") out.push_back(c.args["name"].get<std::string>());
        return out;
    }
    E* facade = nullptr;
};

TEST_F(Facade, AFirstTimeStepIsLoggedOncePerInstallationByName) {
    // The logged name joins the app code, the number padded to two digits and the step's own name,
    // giving zq_ftue_04_text_hold_your_finger. The store keeps just the step's own name, behind
    // the marker "e".
    facade->LogFTUEvent(4, "text_hold_your_finger");
    EXPECT_EQ(Store().GetStringArray(LocalStoreKey::ftue_events),
              (std::vector<std::string>{"e", "text_hold_your_finger"}));
    const JsonValue props = AmplitudeProps("ftue");
    EXPECT_EQ(props["ftue_step_no"], 4);
    EXPECT_EQ(props["ftue_version"], 0.1);
    EXPECT_TRUE(log_->Contains("zq_ftue_04_text_hold_your_finger"));

    // Of these five calls two are logged, numbers 3 and 10. The others repeat a stored name, and
    // the number plays no part in that check. The expected list follows the order of the calls,
    // not the step numbers.
    facade->LogFTUEvent(4, "text_hold_your_finger");
    facade->LogFTUEvent(3, "play_button_tapped");
    facade->LogFTUEvent(12, "play_button_tapped");  // a name already logged, under another number
    facade->LogFTUEvent(10, "main_weapon_upgr_tapped");
    facade->LogFTUEvent(1, "e");  // the marker is never a step
    EXPECT_EQ(StepNames(),
              (std::vector<std::string>{"zq_ftue_04_text_hold_your_finger", "zq_ftue_03_play_button_tapped",
                                        "zq_ftue_10_main_weapon_upgr_tapped"}));

    // the next process reads what was logged
    NewProcess(60);
    E::Instance()->LogFTUEvent(3, "play_button_tapped");
    EXPECT_TRUE(StepNames().empty());
}

TEST_F(Facade, GameStartAndEndStepsFollowThePlayersLevel) {
    LoadShippedProfile();
    struct Case {
        int level;
        std::vector<std::string> steps;
    };
    // Level 1 has a step for the end of a game but none for its start, and level 4 has neither. No
    // step name occurs in two rows, so the once-per-installation rule does not hide a step from a
    // later row.
    const std::vector<Case> cases = {
        {1, {"zq_ftue_06_game_1_done"}},
        {2, {"zq_ftue_13_game_2_start", "zq_ftue_14_game_2_done"}},
        {3, {"zq_ftue_19_game_3_start", "zq_ftue_20_game_3_done"}},
        {4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // StepNames reads the whole call list, so steps of the previous level have to be removed
        // first.
        amplitude->ClearCalls();
        SetLevel(c.level);
        facade->LogGameStartedFTUE();
        facade->LogGameEndFTUE();
        EXPECT_EQ(StepNames(), c.steps);
    }
}

// The feature is chosen from the player's level against each unlock level; no lock display is
// needed, so the result screen can report it in the game scene.
TEST_F(Facade, ALevelUpReportsItsStepAndTheFirstUnlockedFeature) {
    LoadShippedProfile();
    struct Case {
        int level;
        std::vector<std::string> steps;
        std::string feature;  // "" when none is unlocked
    };
    // shipped unlock levels: missions 2, drones 8, achievements 10, bounty 12
    const std::vector<Case> cases = {
        {1, {}, ""},
        {2, {"zq_ftue_07_level_up_to_2"}, "missions"},
        {8, {"zq_ftue_40_level_up_to_8"}, "drones"},
        {10, {"zq_ftue_49_level_up_to_10"}, "achievements"},
        {12, {}, "achievements"},  // the first passing test decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        amplitude->ClearCalls();
        SetLevel(c.level);
        facade->LogLevelUp(c.level);
        EXPECT_EQ(StepNames(), c.steps);
        // The calls were cleared for this row, so null means that this level-up sent no such
        // event.
        const JsonValue unlock = AmplitudeProps("unlock_feature");
        EXPECT_EQ(unlock.is_null() ? "" : unlock["feature_name"].get<std::string>(), c.feature);
    }
}

TEST_F(Facade, ALevelUpBeforeThePlayerLevelsAreLoadedReportsNoFeature) {
    // Level 12 would unlock a feature, but no profile has been loaded in this test, so there are
    // no unlock levels to compare with. The call logs a message and leaves the event out.
    facade->LogLevelUp(12);
    EXPECT_TRUE(AmplitudeProps("unlock_feature").is_null());
    EXPECT_TRUE(log_->Contains("before the player levels are loaded"));
}

TEST_F(Facade, EconomyEventsReportTheWalletAroundTheDeltaAndClearTheDeltas) {
    // The wallet holds 150 gc and 70 pc, plus the 6 keys set on the next line; these are the
    // balances after the change that each row reports.
    SetWallet(150, 70);
    PlayerData::ResourceHandler().SetFreeAmount(ResourceType::keys, 6);
    struct Case {
        E::EconomyType type;
        // Points at one of the facade's static deltas, so one loop can set gc, pc or kc.
        float* delta;
        float amount;
        const char* wallet;
        float expected;
    };
    // The reported wallet is the balance before the change. A sink adds the delta back, 70 + 30 =
    // 100; a source takes it off, 150 - 50 = 100 and 6 - 1 = 5.
    const std::vector<Case> cases = {
        {E::EconomyType::Sink, &E::pc, 30, "wallet_pc", 100},    // spent 30 of 100: 70 left now
        {E::EconomyType::Source, &E::gc, 50, "wallet_gc", 100},  // gained 50 of 150
        {E::EconomyType::Source, &E::kc, 1, "wallet_kc", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wallet);
        *c.delta = c.amount;
        facade->LogEconomyEvent(c.type, "revive", "Gems", 2, std::nullopt);
        const JsonValue props = AmplitudeProps("economy");
        EXPECT_EQ(props[c.wallet], c.expected);
        EXPECT_EQ(props["econ_action"], c.type == E::EconomyType::Sink ? "Sink" : "Source");
        EXPECT_EQ(props["econ_cat_3"], 2);
        EXPECT_TRUE(props["econ_cat_4"].is_null());
        // The deltas are shared static state. One left over from this row would shift the wallet
        // reported by the next event.
        EXPECT_EQ(E::gc + E::pc + E::kc, 0.0f);
        EXPECT_EQ(E::last_economy_type, c.type);
    }
    // With no delta pending the event reports a change of 0 and the current balance of 70, and the
    // categories may be left out.
    facade->LogEconomyEvent(E::EconomyType::Source, "gameplay", {}, {}, {});
    const JsonValue props = AmplitudeProps("economy");
    EXPECT_EQ(props["pc"], 0.0);
    EXPECT_EQ(props["wallet_pc"], 70.0);
}

TEST_F(Facade, AdEventsCountTwoViewsPerWatchedVideo) {
    // False reports the request and true the finished video. Each call also sends
    // incent_ad_watched and adds one view, so one video counts two.
    facade->LogAdEvent(false);
    facade->LogAdEvent(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"monet_ad_req", "incent_ad_watched", "monet_ad_done",
                                                 "incent_ad_watched"}));
    EXPECT_EQ(AnalyticsParameterTracking::InterAdViews(), 2);
    EXPECT_EQ(AnalyticsParameterTracking::IncentAdViews(), 2);  // one stored value
    EXPECT_EQ(AmplitudeProps("monet_ad_done")["ad_placement"], "DefaultRewardedVideo");
}

TEST_F(Facade, APurchaseIsCountedOnlyWhenDone) {
    Models::IAPProductPrototype product;
    product.Id = "gems_100";
    product.Name = "Pile of Gems";
    product.Cost = 0.99;
    // A pending delta is set so that the test can show it is cleared by the tap, before anything
    // has been bought.
    E::pc = 100;
    facade->LogPurchaseEvent(product, false);
    JsonValue tap = AmplitudeProps("monet_iap_tap");
    EXPECT_EQ(tap["iap_sku_id"], "gems_100");
    EXPECT_EQ(tap["iap_sku_type"], "normal");
    // The price is sent with the finished purchase and is absent from the tap.
    EXPECT_FALSE(tap.contains("iap_usd_value"));
    EXPECT_EQ(AnalyticsParameterTracking::IAPSales(), 0);
    EXPECT_EQ(E::pc, 0.0f);
    facade->LogPurchaseEvent(product, true);
    const JsonValue done = AmplitudeProps("monet_iap_done");
    EXPECT_EQ(done["iap_usd_value"], 0.99);
    EXPECT_EQ(done["iap_trans_verified"], false);
    // One sale after two calls: the tap before it left the counter at 0.
    EXPECT_EQ(AnalyticsParameterTracking::IAPSales(), 1);
}

TEST_F(Facade, ExperienceAfterALevelUpCarriesWhatTheLevelUpEventGathered) {
    // Before any level-up, xp_add carries just the app code and the two levels.
    facade->LogXPAdd(false);
    EXPECT_EQ(AmplitudeProps("xp_add"), (JsonValue{{"app_code", "zq"}, {"level", 1}, {"xp_level", 1}}));
    // True sends xp_level_up first and xp_add after it. The second event then also holds the gc,
    // pc and kc gathered for the first, which is why the order of the two matters.
    facade->LogXPAdd(true);
    EXPECT_EQ(AmplitudeProps("xp_level_up"),
              (JsonValue{{"gc", 0}, {"pc", 0}, {"kc", 0}, {"app_code", "zq"}, {"level", 1}}));
    EXPECT_EQ(
        AmplitudeProps("xp_add"),
        (JsonValue{{"gc", 0}, {"pc", 0}, {"kc", 0}, {"app_code", "zq"}, {"level", 1}, {"xp_level", 1}}));
}

TEST_F(Facade, ScreenAchievementAndMissionEventsCarryTheirNames) {
    // The screen's type and name travel through static fields, so they have to be set before
    // LogUIOpened reads them.
    E::ui_type = E::UIType::Popup;
    E::ui_name = "mission";
    facade->LogUIOpened();
    const JsonValue ui = AmplitudeProps("ui_open");
    EXPECT_EQ(ui["ui_type"], "popup");  // the caller's value wins over the converter's "Popup"
    EXPECT_EQ(ui["ui_name"], "mission");
    // The flag chooses the event: false sends ach_avail, true sends ach_clear.
    facade->LogAchievement("KILL_CARS", false);
    facade->LogAchievement("KILL_CARS", true);
    facade->LogMission("Bump and Run");
    EXPECT_EQ(AmplitudeProps("ach_avail")["ach_name"], "KILL_CARS");
    EXPECT_EQ(AmplitudeProps("ach_clear")["ach_name"], "KILL_CARS");
    EXPECT_EQ(AmplitudeProps("mission_clear")["mission_name"], "Bump and Run");
}

TEST_F(Facade, TheGameConverterAnswersItsNamesAndNothingElse) {
    E::session_src = "push_notif";
    // The ui_type and ui_name answers are the values found when the test has not set those fields,
    // and the levels are 1 with no profile loaded here.
    const std::vector<std::pair<std::string, JsonValue>> cases = {
        {"level", 1},
        {"xp_level", 1},
        {"last_level", 1},
        {"event_src", "client"},
        {"ad_plat", "ironSource"},
        {"ad_type", "incent"},
        {"ui_type", "Screen"},
        {"ui_name", "main_screen"},
        {"session_src", "push_notif"},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(E::GetParameterValue("", name), value) << name;
    // An unknown name gives no value instead of a null or a zero, so a caller can tell it from a
    // real answer.
    for (const std::string none : {"sess_src_notif_id", "wallet_sc", "unknown"})
        EXPECT_EQ(E::GetParameterValue("", none), std::nullopt) << none;
    EXPECT_EQ(E::CalculateEconomy(E::EconomyType::Sink, 70, 30), 100.0f);
    // None is treated like a source: the delta is subtracted, 70 - 30 = 40.
    EXPECT_EQ(E::CalculateEconomy(E::EconomyType::None, 70, 30), 40.0f);
    // Asking has a side effect: the first call answers false, and afterwards the store holds the
    // booster_shown key.
    EXPECT_FALSE(facade->isBoosterShownFirstTime());
    EXPECT_TRUE(Store().HasKey(LocalStoreKey::booster_shown));
}

}  // namespace
}  // namespace zvtest
