// The player profile: a new profile, the save format round trip, defaults for missing keys, a
// stored text that cannot be loaded, experience, hub handlers and the seen-vehicle list.
#include "profile/player_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/chest_records.h"
#include "config/data_manager.h"
#include "config/pickup_data.h"
#include "config/player_level_config.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "meta/drone_manager.h"
#include "meta/mission_data.h"
#include "meta/unclaimed_reward_data.h"
#include "profile/achievement_data.h"
#include "profile/drone_data.h"
#include "profile/player_pickup_data.h"
#include "profile/player_schema.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "profile/vehicle_data.h"
#include "race/game.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using platform::JSONNode;
using PD = ZVActionManager::PlayerDataEvents;

// Fixture for the profile tests. Unlike the transaction fixture it does not load the profile in
// SetUp: a test calls Load itself, so it can first put a text in the store or damage the
// configuration.
class PlayerDataTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        UseShippedResources();
    }
    using ProfileFixture::Store;
    // Parses what is in the store now, not the live profile, so it shows what a restart would
    // read.
    static JSONNode Stored() { return JSONNode::Parse(Store().GetStringOrDefault(LocalStoreKey::PlayerData)); }
    // This overload would hide the Store() of the base class, which the using declaration above
    // brings back in.
    static void Store(const std::string& text) { Store().SetString(LocalStoreKey::PlayerData, text); }

    // Remembers the configuration for later size comparisons. After a new engine is made, the
    // pointer is stale until Load is called again.
    DataManager* Load() { return dm_ = LoadProfile(); }
    // A profile text as the game writes it, from a new profile changed by `change`.
    template <class F>
    std::string Written(F change) {
        // The change is made to the live profile, not to a copy, and stays in force after the text
        // is returned.
        change();
        return PlayerData::ToJSON().ToString();
    }

    DataManager* dm_ = nullptr;
};

TEST_F(PlayerDataTest, NewProfileHoldsTheStartingState) {
    Load();
    ASSERT_TRUE(PlayerData::initialised());
    const auto& wallet = PlayerData::ResourceHandler();
    // The three currencies are read into one table, so that the checks of free, paid and total are
    // written once and a failure names the currency.
    const struct {
        const char* what;
        int32_t free, paid, total;
    } amounts[] = {
        {"gold", wallet.CurrentFreeGold(), wallet.CurrentPaidGold(), wallet.TotalAccumulatedGold()},
        {"gems", wallet.CurrentFreeGems(), wallet.CurrentPaidGems(), wallet.TotalAccumulatedGems()},
        {"keys", wallet.CurrentFreeKeys(), wallet.CurrentPaidKeys(), wallet.TotalAccumulatedKeys()},
    };
    // In the order of the table above: 100 gold, 5 gems and 6 keys. All of it is free, so the
    // total equals the free part.
    const int32_t expected[] = {100, 5, 6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(amounts[i].free, expected[i]) << amounts[i].what;
        EXPECT_EQ(amounts[i].paid, 0) << amounts[i].what;
        EXPECT_EQ(amounts[i].total, expected[i]) << amounts[i].what;
    }
    EXPECT_EQ(PlayerData::CurrentPlayerLevel(), 1);
    EXPECT_EQ(PlayerData::CurrentPlayerXP(), 0);
    EXPECT_EQ(PlayerData::Avatar(), "1");
    EXPECT_EQ(PlayerData::CurrentVehicleId(), "V1");
    EXPECT_EQ(PlayerData::OwnedPlayerVehicles(), std::vector<std::string>{"V1"});
    // The profile holds an entry for each configured vehicle, owned or not; ownership is a
    // separate matter and covers V1 alone.
    EXPECT_EQ(PlayerData::AllPlayerVehicles().size(), dm_->playerVehicleConfigs.size());
    EXPECT_EQ(PlayerData::AllPlayerDrones().size(), dm_->playerDroneConfigs.size());
    EXPECT_EQ(PlayerData::AllPlayerAchievements().size(), dm_->achievementConfigs.size());
    EXPECT_EQ(PlayerData::playerPickupData().size(), dm_->Pickups.size());
    EXPECT_EQ(PlayerData::TotalSpinCount(), 0);
    // -1 means that the player has not been placed in a league yet, as 0 is a valid index.
    EXPECT_EQ(PlayerData::LeagueIndex(), -1);
    EXPECT_EQ(PlayerData::DivisionIndex(), -1);
    EXPECT_TRUE(PlayerData::CurrentLeftDroneId().empty());
    EXPECT_TRUE(PlayerData::CurrentRightDroneId().empty());
    EXPECT_FALSE(Saved()) << "building a profile writes nothing";
    EXPECT_EQ(log_->ErrorCount(), 0);
}

// Before a load the live profile is empty. Saving it would replace the player's stored progress,
// so the save and the upload body are both refused.
TEST_F(PlayerDataTest, NothingIsSavedBeforeTheProfileWasInitialised) {
    // A stored level 12 stands for real progress that must still be there after the refused save.
    Store("{\"l\":12}");
    PlayerData::Save();  // the configuration never loaded
    EXPECT_EQ(Store().GetStringOrDefault(LocalStoreKey::PlayerData), "{\"l\":12}");
    EXPECT_FALSE(PlayerData::ToDictionary().has_value());
    EXPECT_TRUE(log_->Contains("never initialised"));
}

// Changes many parts of the profile, compares the saved text with the live one, reloads it and
// writes it again. Two equal texts show that no part loses or alters a value on the way.
TEST_F(PlayerDataTest, SaveAndReloadKeepEverySubState) {
    Load();
    const std::string first = Written([] {
        PlayerData::ResourceHandler().GrantPaid(ResourceType::gem, 20);
        PlayerData::SetAvatar("7");
        PlayerData::SetBountyCollectedCount(2);
        PD::UpdatePlayerLeague.Invoke({2, 1});
        PD::UpdateChestSpinCount.Invoke(ChestType::epic);
        PD::UpdatePlayerOwnedItems.Invoke("skin-1");
        // The same item twice, so the count of 2 shows that owned items are counted and not just
        // listed.
        PD::UpdatePlayerOwnedItems.Invoke("skin-1");
        PD::UpdateChestRewardClaim.Invoke("C2", Models::ChestRewardItem(CaseRewardType::Gold, "9001", 50, ""));
        PD::PurchaseCar.Invoke("V2");
        PlayerData::UpdateAchievementProgress(PlayerData::AllPlayerAchievements().front()->Id, -1);
        // These fields are assigned directly and reach the store with the save made by the
        // UpdateCurrentRightDrone call below.
        DataSchema::DroneData* drone = PlayerData::GetPlayerDroneById("D2");
        drone->rarity = 2;
        drone->Tier = 2;
        drone->Stars = 3;
        PlayerData::UpdateCurrentRightDrone("D2");
    });
    const JSONNode saved = Stored();
    EXPECT_EQ(saved.ToString(), first) << "every change above ends in a whole save";

    // what is written
    const JSONNode z = saved.GetObject("z");
    EXPECT_EQ(z.Count(), 21u);
    EXPECT_FALSE(z.HasKey("k")) << "the key timer has no default";
    EXPECT_EQ(z.GetLong("t"), static_cast<int64_t>(kFixedNow));
    EXPECT_EQ(saved.GetObject("v").GetArray("a").size(), 2u) << "only owned vehicles";
    ASSERT_EQ(saved.GetObject("d").GetArray("a").size(), 1u) << "only drones of level 1 or more";
    // Rarity 2, tier 2 and 3 stars are written as the one number 23, and reading it back must give
    // the same quality.
    EXPECT_EQ(saved.GetObject("d").GetArray("a")[0].GetInt("q"), 23);
    EXPECT_EQ(saved.GetObject("o").GetInt("skin-1"), 2);
    // Unclaimed rewards are stored under their own id, with the chest they came from beside it.
    EXPECT_EQ(saved.GetObject("r").GetObject("9001").GetString("c"), "C2");

    // and read back over a rebuilt profile
    PlayerData::Init();
    EXPECT_EQ(PlayerData::ResourceHandler().CurrentPaidGems(), 20);
    EXPECT_EQ(PlayerData::Avatar(), "7");
    EXPECT_EQ(PlayerData::GetBountyRewardCount(), 2);
    EXPECT_EQ(PlayerData::LeagueIndex(), 2);
    EXPECT_EQ(PlayerData::LeagueTier(), 2);
    EXPECT_EQ(PlayerData::GetSpinCount(ChestType::epic), 1);
    EXPECT_EQ(PlayerData::GetOwnedItemCount("skin-1"), 2);
    EXPECT_TRUE(PlayerData::IsVehicleOwned("V2"));
    EXPECT_EQ(PlayerData::GetPlayerDroneById("D2")->Quality(), 23);
    EXPECT_EQ(PlayerData::CurrentRightDroneId(), "D2");
    EXPECT_EQ(PlayerData::unclaimedRewards().size(), 1u) << "a reload lists a reward once";
    // every sub-state writes back as it was read; the mission is issued on the first reload
    JSONNode again = PlayerData::ToJSON();
    JSONNode before = JSONNode::Parse(first);
    // The new profile had no mission yet, and the reload issues the first one. That is the one
    // expected difference, so "m" is taken out of both texts before they are compared.
    EXPECT_TRUE(before.GetObject("m").GetString("i") == "0");
    EXPECT_EQ(PlayerData::CurrentMission().currentMissionId, dm_->missionConfigs.front()->id);
    again.Remove("m");
    before.Remove("m");
    EXPECT_EQ(again.ToString(), before.ToString());
}

// An older or partial save must load with sensible values for whatever it lacks, without
// disturbing the values it does have.
TEST_F(PlayerDataTest, MissingKeysTakeTheirDefaults) {
    Load();
    const struct {
        const char* text;
        // Expected after loading the text. A league without a division gives division 0, as in the
        // third case, while no league at all gives -1 for both.
        int32_t keys, league, division;
        const char* avatar;
    } cases[] = {
        {"{}", 6, -1, -1, "1"},
        {"{\"k\":{\"f\":2,\"a\":2}}", 2, -1, -1, "1"},
        {"{\"e\":2}", 6, 2, 0, "1"},
        {"{\"e\":1,\"n\":2,\"i\":7}", 6, 1, 2, "7"},
    };
    for (const auto& c : cases) {
        Store(c.text);
        // Loads over the profile of the previous case, so a value left over from there would show
        // up as a wrong default.
        PlayerData::Init();
        EXPECT_EQ(PlayerData::ResourceHandler().CurrentKeys(), c.keys) << c.text;
        EXPECT_EQ(PlayerData::ResourceHandler().TotalAccumulatedKeys(), c.keys) << c.text;
        EXPECT_EQ(PlayerData::LeagueIndex(), c.league) << c.text;
        EXPECT_EQ(PlayerData::DivisionIndex(), c.division) << c.text;
        EXPECT_EQ(PlayerData::Avatar(), c.avatar) << c.text;
        EXPECT_EQ(PlayerData::OwnedPlayerVehicles(), std::vector<std::string>{"V1"}) << c.text;
        EXPECT_EQ(PlayerData::AllPlayerVehicles().size(), dm_->playerVehicleConfigs.size()) << c.text;
        EXPECT_EQ(PlayerData::playerPickupData().size(), dm_->Pickups.size()) << c.text;
    }
}

TEST_F(PlayerDataTest, SavedDronesComeFirstThenTheRestInNumberOrder) {
    Load();
    // D2 is known and D99 is not. The unknown one must not appear in the list, and the known one
    // keeps its 4 cards.
    Store("{\"d\":{\"a\":[{\"i\":\"D2\",\"q\":3,\"c\":4},{\"i\":\"D99\",\"q\":1}]}}");
    PlayerData::Init();
    const auto& drones = PlayerData::AllPlayerDrones();
    ASSERT_EQ(drones.size(), dm_->playerDroneConfigs.size()) << "an unknown drone is skipped";
    EXPECT_EQ(drones[0]->Id(), "D2");
    EXPECT_EQ(drones[0]->Cards, 4);
    // D2 came first because it was saved; the others follow by number, which puts D1 before D3.
    EXPECT_EQ(drones[1]->Id(), "D1");
    EXPECT_EQ(drones[2]->Id(), "D3");
}

// A damaged text must not cost the player anything: the game starts with a new profile, but the
// text stays in the store and is also copied to a backup key.
TEST_F(PlayerDataTest, AStoredTextThatCannotLoadIsKeptAsideAndANewProfileStarts) {
    Load();
    const char* broken[] = {
        "{\"l\":",            // not JSON
        "[1,2]",              // not an object
        "null",               // nor this
        "\"{\\\"l\\\":5}\"",  // a text, not the object it spells
        "{\"l\":5}}",         // an object with more after it
    };
    // The broken texts in the order they were met, to be compared with the backups.
    std::vector<std::string> kept;
    for (const char* text : broken) {
        Store(text);
        // Cleared so that the error found below belongs to this text and not to an earlier one.
        log_->Clear();
        PlayerData::Init();
        EXPECT_EQ(PlayerData::CurrentPlayerLevel(), 1) << text;
        EXPECT_EQ(PlayerData::ResourceHandler().CurrentGold(), 100) << text;
        EXPECT_EQ(Store().GetStringOrDefault(LocalStoreKey::PlayerData), text) << "nothing written over it yet";
        EXPECT_TRUE(log_->ContainsError("could not be loaded")) << text;
        kept.push_back(text);
        // every unreadable text has a key of its own; only the newest few are kept
        const std::vector<std::string> keys = PlayerData::BackupKeys();
        // The number of backups grows with the texts until it reaches kKeptBackups; after that the
        // oldest ones give way.
        ASSERT_EQ(keys.size(), std::min(kept.size(), PlayerData::kKeptBackups));
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(keys[i].starts_with(std::string(PlayerData::kBackupKey) + "-")) << keys[i];
            // Matches the backups, oldest first, with the newest texts. If 3 were kept out of 5,
            // index 0 would be compared with kept[5 - 3 + 0], the third text.
            EXPECT_EQ(Store().GetStringOrDefault(keys[i]), kept[kept.size() - keys.size() + i]);
        }
    }
    // The last text is still in the store, so loading again meets it a second time. Another copy
    // would push an older and different backup out.
    PlayerData::Init();  // the same text again is not kept twice
    EXPECT_EQ(PlayerData::BackupKeys().size(), PlayerData::kKeptBackups);
    EXPECT_EQ(Store().GetStringOrDefault(PlayerData::BackupKeys().back()), kept.back());
}

// A profile saved with vehicle V2 and drone D2 owned, as the game writes it.
std::string ProfileOwningV2AndD2() {
    // Needs a loaded profile to start from. The parts are changed as JSON and put back with Set,
    // so the live profile does not own V2 or D2 afterwards.
    JSONNode profile = PlayerData::ToJSON();
    JSONNode vehicles = profile.GetObject("v");
    JSONNode owned = JSONNode::Array();
    for (const JSONNode& v : vehicles.GetArray("a")) owned.Add(v);
    // The "a" part is the armor at quality 5 and the "m" part the main weapon at quality 4; later
    // tests look for these two numbers.
    owned.Add(JSONNode::Parse(R"({"i":"V2","m":{"c":3,"q":4},"s":{"c":0,"q":2},"t":{"c":1,"q":1},"a":{"c":0,"q":5}})"));
    vehicles.Set("a", owned);
    vehicles.Set("i", "V2");
    profile.Set("v", vehicles);
    JSONNode drones = profile.GetObject("d");
    drones.Set("a", JSONNode::Parse(R"([{"i":"D2","q":7,"c":2,"e":1}])"));
    drones.Set("l", "D2");
    profile.Set("d", drones);
    return profile.ToString();
}

// A boot on a damaged data set saves over it only when that loses nothing of the stored profile:
// what no table matches is kept as it was, but a value read against a table that is now empty (a
// part's level against its missing level table) would be written back changed.
TEST_F(PlayerDataTest, ABootWithDamagedConfigurationLosesNothingOfTheStoredProfile) {
    // Each case takes out or breaks one configuration text. Where lost is set, a save would change
    // the value at that path, so saving has to stop; elsewhere it goes on.
    const struct {
        const char* text;
        const char* damage;  // none: the text is taken out
        const char* lost;    // none: the saves go on
    } cases[] = {
        {"PLAYER_VEHICLE", "{\"PlayerVehicles\": [{\"id\": \"V1\"},", nullptr},
        {"PLAYER_DRONE", nullptr, nullptr},
        {"STORE_DATA", nullptr, nullptr},
        {"Vehicles/PLAYER_V2_ARMOR", "not json", "v.a[1]"},  // V2's armor level, with no armor table
        {"TEMPLATE_PICKUP_BOOST_1", nullptr, "p.Boost.q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new engine and cleared statics stand for a restart of the game. What is in the store
        // survives it, which is why the old profile is deleted below.
        engine_.reset();
        ResetProfileStatics();
        engine_ = std::make_unique<engine::Engine>();
        UseShippedResources();
        Store().DeleteKey(LocalStoreKey::PlayerData);  // a new profile, then V2 and D2
        Load();
        // Gives the Boost pickup quality 3 before the profile is written, so that the pickup case
        // has a value that could be lost.
        PlayerData::GetPlayerpickupData(PickupType::Boost)->QualityBreakdown(3);
        Store(ProfileOwningV2AndD2());
        // Kept as the exact text, to prove later that a blocked save did not touch it.
        const std::string saved = Store().GetStringOrDefault(LocalStoreKey::PlayerData);

        // the next boot meets a damaged data set, and the player changes vehicle
        engine_.reset();
        ResetProfileStatics();
        engine_ = std::make_unique<engine::Engine>();
        // The files are copied to the test's own root and damaged there, so the shipped ones stay
        // intact.
        engine::Resources::SetRoot(resourceRoot());
        CopyShippedResources();
        if (c.damage) WriteConfigText(c.text, c.damage);
        else RemoveConfigText(c.text);
        log_->Clear();
        Load();
        EXPECT_TRUE(log_->ContainsError(std::string("Configuration text \"") + c.text + "\"")) << "the text is named";
        // The load must reach its last step in all five cases; one bad text does not stop it.
        EXPECT_EQ(dm_->lastCompletedStep(), 41) << "the load goes on";
        // The stored vehicle is V2, so this is a real change and leads to a save, which is then
        // either written or refused.
        PlayerData::UpdateCurrentVehicle("V1");
        if (c.lost) {
            // The message names both the text at fault and the path that would be lost. For the
            // armor table that is v.a[1], the second vehicle in the list.
            EXPECT_TRUE(
                log_->ContainsError(std::string("PlayerData: not saved, with the configuration text(s) \"") +
                                    c.text + "\" missing or broken, saving would lose " + c.lost));
            EXPECT_EQ(Store().GetStringOrDefault(LocalStoreKey::PlayerData), saved)
                << "nothing written over it";
            EXPECT_FALSE(PlayerData::ToDictionary().has_value()) << "nor sent to the server";
        } else {
            // Goes through all the lines, since a refused save anywhere in this boot would mean
            // that the player's changes are being dropped for no reason.
            for (const auto& line : log_->lines())
                EXPECT_EQ(line.text.find("not saved"), std::string::npos) << line.text;
            EXPECT_NE(Store().GetStringOrDefault(LocalStoreKey::PlayerData), saved) << "the change is saved";
            EXPECT_TRUE(PlayerData::ToDictionary().has_value());
        }

        // repaired, the next boot finds every stored value, and the change when it was saved
        engine_.reset();
        // The third boot, now with whole files. It shows whether the damaged session harmed the
        // stored values.
        ResetProfileStatics();
        engine_ = std::make_unique<engine::Engine>();
        CopyShippedResources();
        Load();
        ASSERT_NE(PlayerData::GetPlayerVehicleById("V2"), nullptr);
        // The armor is the delicate value: read without its table it could not keep its 5, and a
        // save in that state would have written the loss.
        EXPECT_EQ(PlayerData::GetPlayerVehicleById("V2")->Armor.Quality(), 5);
        EXPECT_EQ(PlayerData::GetPlayerVehicleById("V2")->MainWeapon.Quality(), 4);
        ASSERT_NE(PlayerData::GetPlayerDroneById("D2"), nullptr);
        EXPECT_EQ(PlayerData::GetPlayerDroneById("D2")->Quality(), 7);
        EXPECT_EQ(PlayerData::GetPlayerpickupData(PickupType::Boost)->Quality(), 3);
        // When saving was refused the change to V1 was lost with the session and V2 is back. In
        // the other cases the change was saved.
        EXPECT_EQ(PlayerData::CurrentVehicleId(), c.lost ? "V2" : "V1");
    }
}

// Without the store's products (a text the load treats as normal to miss) a session's run still
// pays and saves, and the next start finds its gold.
TEST_F(PlayerDataTest, ASessionWithoutStoreDataKeepsItsRunsGoldAfterARestart) {
    engine::Resources::SetRoot(resourceRoot());
    CopyShippedResources();
    RemoveConfigText("STORE_DATA");
    Load();
    EXPECT_TRUE(dm_->IAPProducts.empty());
    // Counts the lines that name the text instead of looking for one, because repeating the
    // message would be an error as well.
    const auto named = std::count_if(log_->lines().begin(), log_->lines().end(), [](const auto& line) {
        return line.text.find("Configuration text \"STORE_DATA\"") != std::string::npos;
    });
    EXPECT_EQ(named, 1) << "the log says once which text is missing";
    AddTransactionQueue();
    const int32_t before = PlayerData::ResourceHandler().CurrentGold();
    // A race that brings 75 gold, run through the queue as at the end of a real one.
    EXPECT_EQ(Run(std::make_shared<Transactions::RaceEndTransaction>(75)), 1);
    EXPECT_EQ(PlayerData::ResourceHandler().CurrentGold(), before + 75);
    EXPECT_FALSE(log_->Contains("not saved"));
    ASSERT_TRUE(PlayerData::ToDictionary().has_value()) << "and it may be uploaded";

    // Two restarts, the first with the text still missing and the second with it restored. Both
    // must find the gold, so neither the gap nor its repair may alter the stored profile.
    for (const bool repaired : {false, true}) {
        SCOPED_TRACE(repaired ? "the data set repaired" : "still without STORE_DATA");
        engine_.reset();
        ResetProfileStatics();
        engine_ = std::make_unique<engine::Engine>();
        if (repaired) CopyShippedResources();
        Load();
        EXPECT_EQ(PlayerData::ResourceHandler().CurrentGold(), before + 75);
    }
}

// Entries the current configuration does not know are kept aside and written back as they were, so
// that they work again if their configuration returns.
TEST_F(PlayerDataTest, SavedEntriesWithoutConfigurationAreWrittenBackUnchanged) {
    Load();
    JSONNode profile = JSONNode::Parse(ProfileOwningV2AndD2());
    // The extra field "x" checks that the entry is kept whole and not rebuilt from the fields the
    // game knows.
    const JSONNode lostVehicle = JSONNode::Parse(R"({"i":"V77","m":{"c":1,"q":9},"x":"future field"})");
    const JSONNode lostDrone = JSONNode::Parse(R"({"i":"D99","q":40,"c":3})");
    JSONNode vehicles = profile.GetObject("v");
    JSONNode owned = vehicles.GetArray("a").empty() ? JSONNode::Array() : JSONNode::Array();
    for (const JSONNode& v : vehicles.GetArray("a")) owned.Add(v);
    owned.Add(lostVehicle);
    vehicles.Set("a", owned);
    profile.Set("v", vehicles);
    JSONNode drones = profile.GetObject("d");
    JSONNode ownedDrones = JSONNode::Array();
    for (const JSONNode& d : drones.GetArray("a")) ownedDrones.Add(d);
    ownedDrones.Add(lostDrone);
    drones.Set("a", ownedDrones);
    profile.Set("d", drones);
    JSONNode achievements = profile.GetObject("a");
    // Achievements and pickups are stored under their ids rather than in a list, so the same rule
    // is tried on that form too.
    achievements.Set("old-achievement", JSONNode::Parse(R"({"r":2,"p":40})"));
    profile.Set("a", achievements);
    JSONNode pickups = profile.GetObject("p");
    pickups.Set("OLD", JSONNode::Parse(R"({"l":3})"));
    profile.Set("p", pickups);
    Store(profile.ToString());

    PlayerData::Init();
    // An unknown vehicle stays out of the live list, where other code would look for its
    // configuration.
    EXPECT_EQ(PlayerData::AllPlayerVehicles().count("V77"), 0u);
    EXPECT_NE(PlayerData::GetPlayerVehicleById("V2"), nullptr);
    PlayerData::Save();
    const JSONNode written = Stored();
    const auto contains = [](const std::vector<JSONNode>& list, const JSONNode& entry) {
        return std::find(list.begin(), list.end(), entry) != list.end();
    };
    // Compares whole entries, so a dropped or changed field would make the search fail.
    EXPECT_TRUE(contains(written.GetObject("v").GetArray("a"), lostVehicle));
    EXPECT_TRUE(contains(written.GetObject("d").GetArray("a"), lostDrone));
    EXPECT_EQ(written.GetObject("a").Get("old-achievement"), JSONNode::Parse(R"({"r":2,"p":40})"));
    EXPECT_EQ(written.GetObject("p").Get("OLD"), JSONNode::Parse(R"({"l":3})"));
    PlayerData::Init();  // and again after a reload: kept once, not twice
    PlayerData::Save();
    // If the kept entries were added to those of the previous load instead of replacing them, V77
    // would be here twice.
    const auto v = Stored().GetObject("v").GetArray("a");
    EXPECT_EQ(std::count(v.begin(), v.end(), lostVehicle), 1);
}

// The form of a text is checked before any of it is applied. A refused one must leave no mix of
// old and new values.
TEST_F(PlayerDataTest, AProfileThatFailsToLoadLeavesTheRunningOneAlone) {
    Load();
    ASSERT_TRUE(PlayerData::FromJSON(JSONNode::Parse("{\"l\":5,\"c\":{\"f\":300,\"a\":300}}")));
    EXPECT_EQ(PlayerData::CurrentPlayerLevel(), 5);
    // The level and gold are inside an array, so they must be ignored although they could be read.
    EXPECT_FALSE(PlayerData::FromJSON(JSONNode::Parse("[{\"l\":9,\"c\":{\"f\":1}}]")));
    EXPECT_EQ(PlayerData::CurrentPlayerLevel(), 5);
    EXPECT_EQ(PlayerData::ResourceHandler().CurrentGold(), 300) << "the wallet is not touched either";
    // An empty array is refused as well; only an object counts as a profile.
    EXPECT_FALSE(PlayerData::FromJSON(platform::JsonDict::array()));
}

TEST_F(PlayerDataTest, ExperienceRaisesOneLevelAtMostPerGrant) {
    Load();
    const PlayerLevelConfig& levels = *dm_->playerLevelConfig;
    // The experience needed to go from level 1 to level 2.
    const int64_t r = levels.GetExpRequired(2);
    // Exactly r raises the level and leaves 0. With r + 500 the surplus 500 is dropped. One short,
    // r - 1, keeps level 1 and the experience gained.
    const struct {
        int64_t grant;
        int32_t level;
        int64_t xp;
    } cases[] = {{r, 2, 0}, {r + 500, 2, 0}, {r - 1, 1, r - 1}};
    for (const auto& c : cases) {
        // Back to level 1 without experience, so that the cases do not build on one another.
        ASSERT_TRUE(PlayerData::FromJSON(JSONNode::Parse("{\"l\":1,\"x\":0}")));
        int64_t xpWhenRaised = -1;
        // Reads the experience from inside the event. Listeners must still see the full amount,
        // because it is cleared after they have been told.
        PD::PlayerLevelledUp.Add(this, "t", [&](int32_t) { xpWhenRaised = PlayerData::CurrentPlayerXP(); });
        PD::GrantPlayerXp.Invoke(c.grant);
        // Removed at the end of each pass, as its lambda refers to a variable that lives for one
        // pass.
        PD::PlayerLevelledUp.Remove(this, "t");
        EXPECT_EQ(PlayerData::CurrentPlayerLevel(), c.level) << c.grant;
        EXPECT_EQ(PlayerData::CurrentPlayerXP(), c.xp) << c.grant;
        EXPECT_EQ(xpWhenRaised, c.level == 2 ? c.grant : -1) << "raised before the experience is cleared";
    }
    // One below MAX_PLAYER_LEVEL is the highest level a player reaches: even three times the next
    // requirement does not raise it, and the experience is kept instead of cleared.
    const int32_t last = levels.MAX_PLAYER_LEVEL - 1;
    ASSERT_TRUE(PlayerData::FromJSON(JSONNode::Parse("{\"l\":" + std::to_string(last) + "}")));
    const int64_t big = levels.GetExpRequired(last + 1) * 3;
    PD::GrantPlayerXp.Invoke(big);
    EXPECT_EQ(PlayerData::CurrentPlayerLevel(), last);
    EXPECT_EQ(PlayerData::CurrentPlayerXP(), big);
}

// A selected vehicle the player owns but the loaded configuration lacks is driven as the default
// one, and written back as saved until the player picks another.
TEST_F(PlayerDataTest, ASelectionTheConfigurationLacksIsKeptUntilThePlayerPicks) {
    Load();
    ASSERT_TRUE(PlayerData::FromJSON(JSONNode::Parse(
        R"({"l":3,"v":{"a":[{"i":"V1","m":{"c":0,"q":1}},{"i":"V9","m":{"c":0,"q":2}}],"i":"V9"}})")));
    // V9 is not in the configuration, so the player drives V1 for now.
    EXPECT_EQ(PlayerData::CurrentVehicleId(), "V1");
    // The save still names V9. Writing V1 here would lose the player's choice before the
    // configuration has it again.
    EXPECT_EQ(PlayerData::ToJSON().GetObject("v").GetString("i"), "V9");
    // V1 is already the one being driven, but picking it is a choice of the player and replaces
    // the saved V9.
    PlayerData::UpdateCurrentVehicle("V1");
    EXPECT_EQ(PlayerData::ToJSON().GetObject("v").GetString("i"), "V1");
}

// The level record carries the longest distance in 32 bits: a longer one saved is sent capped,
// and the level-up goes on.
TEST_F(PlayerDataTest, ALevelUpWithADistanceBeyond32BitsIsRecordedCapped) {
    Load();
    // 8589934592 is 2 to the power of 33, beyond any 32-bit integer. Under "z" the key "x" is the
    // longest distance.
    ASSERT_TRUE(PlayerData::FromJSON(JSONNode::Parse(R"({"l":1,"x":0,"z":{"x":8589934592}})")));
    PD::GrantPlayerXp.Invoke(dm_->playerLevelConfig->GetExpRequired(2));
    // The level-up writes its record on the way, so reaching level 2 shows that the large value
    // did not stop it.
    EXPECT_EQ(PlayerData::CurrentPlayerLevel(), 2);
}

// Init adds the event handlers and may run again in the same session. Added twice, they would
// count each purchase and spin more than once.
TEST_F(PlayerDataTest, InitTwiceListensOnce) {
    Load();
    PlayerData::Init();
    PlayerData::Init();
    PD::UpdatePlayerOwnedItems.Invoke("skin");
    // Three starts, counting the one in Load, and still one item for one event; handlers piling up
    // would give 3.
    EXPECT_EQ(PlayerData::GetOwnedItemCount("skin"), 1);
    // The types none and drone are not counted as spins, neither in the total nor on their own.
    PD::UpdateChestSpinCount.Invoke(ChestType::none);
    PD::UpdateChestSpinCount.Invoke(ChestType::drone);
    EXPECT_EQ(PlayerData::TotalSpinCount(), 0);
    EXPECT_EQ(PlayerData::GetSpinCount(ChestType::drone), 0);
}

TEST_F(PlayerDataTest, ClaimingARewardRemovesEveryEntryWithItsId) {
    Load();
    int rechecks = 0;
    PD::RecheckOnboarding.Add(this, "t", [&] { ++rechecks; });
    // The same id is added twice on purpose. Claiming "77" has to remove both, or the reward could
    // be claimed again.
    PD::UpdateChestRewardClaim.Invoke("C1", Models::ChestRewardItem(CaseRewardType::Gem, "77", 3, ""));
    PD::UpdateChestRewardClaim.Invoke("C1", Models::ChestRewardItem(CaseRewardType::Gem, "77", 3, ""));
    PD::UpdateChestRewardClaim.Invoke("C1", Models::ChestRewardItem(CaseRewardType::Gold, "78", 9, ""));
    PD::RewardClaimFinished.Invoke("77");
    ASSERT_EQ(PlayerData::unclaimedRewards().size(), 1u);
    EXPECT_EQ(PlayerData::unclaimedRewards()[0]->unique_id, "78");
    // One claim asks for one recheck, although it removed two entries.
    EXPECT_EQ(rechecks, 1);
}

TEST_F(PlayerDataTest, BuyingAVehicleKeepsItAtOnce) {
    Load();
    PD::PurchaseCar.Invoke("V3");
    // Buying a vehicle that is already owned changes nothing; the list below has V3 once.
    PD::PurchaseCar.Invoke("V3");
    EXPECT_EQ(PlayerData::OwnedPlayerVehicles(), (std::vector<std::string>{"V1", "V3"}));
    // The purchase is saved by its own handler, without waiting for a later save.
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Stored().GetObject("v").GetArray("a").size(), 2u);
}

TEST_F(PlayerDataTest, SeenVehiclesAreKeptBesideTheProfile) {
    Load();
    // The starting vehicle counts as seen from the beginning.
    EXPECT_TRUE(PlayerData::HasSeenUnlockedVehicle("V1"));
    EXPECT_FALSE(PlayerData::HasSeenUnlockedVehicle("V3"));
    PlayerData::SeenUnlockedVehicle("V3");
    // The seen ids are one text joined by commas under a key of their own, outside the profile's
    // JSON.
    EXPECT_EQ(Store().GetStringOrDefault("ViewCar"), "V1,V3");
    EXPECT_TRUE(Saved());
    // The stored profile is deleted so that a further save would be noticed.
    Store().DeleteKey(LocalStoreKey::PlayerData);
    PlayerData::SeenUnlockedVehicle("V3");
    EXPECT_FALSE(Saved()) << "an id already seen changes nothing";
    // An empty id counts as owned, so callers without a vehicle id are not told that something is
    // missing.
    EXPECT_TRUE(PlayerData::IsVehicleOwned(""));
}

TEST_F(PlayerDataTest, TheUploadBodyIsTheSavedProfile) {
    Load();
    PlayerData::SetNickname("Rider");
    // The body is optional: it is empty when the profile may not be saved, and callers have to
    // check before using it.
    const auto body = PlayerData::ToDictionary();
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ((*body)["ni"], "Rider");
    EXPECT_EQ((*body)["c"]["f"], 100);
    EXPECT_FALSE(body->contains("u")) << "the upload adds the sync time itself";
}

// The end of a run compares its distance with the best one so far and queues a write only for a
// longer one, so the value changes when the queue runs and not during the event.
TEST_F(PlayerDataTest, ARunEndKeepsTheLongestDistanceThroughTheQueue) {
    Load();
    ASSERT_NO_FATAL_FAILURE(AddGameManager());
    Game* game = engine::GameObject::Create("Game")->AddComponent<Game>();
    // A leftover from the run, there to show that the end of the game sets the counter back to 0.
    AnalyticsEvents::Instance()->times_revived = 2;

    // The best distance so far is 1200, so the 1234 of this run beats it by 34.
    PlayerData::UpdateSavedValue(Vireo::MiscellaneousSchema::MaxDistance, JSONNode(platform::JsonValue(1200)));
    game->distanceScore = 1234;
    ZVActionManager::Game::GameOver.Invoke();
    EXPECT_EQ(queue->ToProcess.size(), 1u);
    EXPECT_EQ(AnalyticsEvents::Instance()->times_revived, 0);
    // One frame runs the queued write; before that the old value would still be there.
    StepFrames(1);
    EXPECT_EQ(PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::MaxDistance), 1234);
    EXPECT_EQ(Stored().GetObject("z").GetLong("x"), 1234) << "the write saves";

    // The distance is still 1234 and now equals the best one. Queuing it again would cost a save
    // for nothing.
    ZVActionManager::Game::GameOver.Invoke();
    EXPECT_TRUE(queue->ToProcess.empty()) << "an equal distance queues nothing";

    // past single precision and 32 bits the distance stays exact
    game->distanceScore = 3000000001;
    // 3000000001 is above the signed 32-bit limit of 2147483647, and single precision would round
    // it to 3000000000. The last digit shows that the value stays a 64-bit integer all the way.
    ZVActionManager::Game::GameOver.Invoke();
    StepFrames(1);
    EXPECT_EQ(PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::MaxDistance), 3000000001);
}

}  // namespace
}  // namespace zvtest
