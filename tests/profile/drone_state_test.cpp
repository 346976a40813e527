// The drone state: quality over rarities, cards, whole-drone rewards, evolution (paid and recorded
// first, then evolved) and upgrades through the real transaction queue.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/kestrel_sync_manager.h"
#include "config/data_manager.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "meta/drone_manager.h"
#include "meta/upgrade_data.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "screens/shell/hud_manager.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using DataSchema::DroneData;
using DataStructures::Cost;

// The shipped configuration and a new profile (every drone not owned), with the transaction
// queue, the upload queue and the menu's dialog seam.
class DroneState : public ProfileFixture {
protected:
    // Takes the flag of each DroneEvoDone event in order: the tests below see false when a whole
    // drone is first owned and true when an owned one evolves, so the vector shows both how many
    // events came and of which sort.
    std::vector<bool> evoDone;
    std::vector<std::string> upgrades;
    int droneUpdates = 0;

    // The listeners are added after the profile and the menu managers are in place, so what those
    // steps raise is not collected. ASSERT_NO_FATAL_FAILURE ends SetUp when a helper fails, and
    // gtest then skips the test body instead of running it on a half-built profile.
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        ASSERT_NO_FATAL_FAILURE(AddMenuManagers());
        ZVActionManager::PlayerDataEvents::DroneEvoDone.Add(this, "t", [this](bool evo) { evoDone.push_back(evo); });
        ZVActionManager::Drone::OnUpdate.Add(this, "t", [this] { ++droneUpdates; });
        ZVActionManager::Game::Upgrade.Add(this, "t", [this](const Missions::UpgradeData& u) {
            upgrades.push_back(u.type + " " + std::to_string(u.level));
        });
    }

    static DroneManager& Drones() { return *DroneManager::Instance(); }
    // The reference goes straight to the profile's own state, so a test that holds it sees what
    // the events and the queue do to the drone later.
    static DroneData& D1() { return *PlayerData::GetPlayerDroneById("D1"); }
    // D1 owned at a quality (rarity and level), with the card need and price of it
    static DroneData& OwnedD1(int32_t quality) {
        DroneData& d = D1();
        d.QualityBreakdown(quality);
        d.UpdateMaxCards();
        return d;
    }

    // The records are collected afresh at each call, so a vector taken earlier in a test does not
    // grow with later uploads.
    std::vector<DroneSyncData> DroneRecords() const { return RecordsOf<KestrelSyncDroneTask, DroneSyncData>(); }
    // these tests read the records still in memory, in "reason amount" form
    std::vector<std::string> ItemRecords() const { return QueuedItemRecords(); }
};

TEST_F(DroneState, QualityRunsOverRaritiesAndFailsAboveSeventyFive) {
    struct Case {
        int32_t quality, rarity, tier, stars;
    };
    // A rarity spans 15 levels, three tiers of five stars. 15 is therefore the top of rarity 1,
    // and 16 starts rarity 2 at tier 1 with one star; 31 is 2 * 15 + 1. Zero still breaks down to
    // rarity 1 and tier 1, with no stars, and Quality() must give the input back in each case.
    for (const Case& c : {Case{15, 1, 3, 5}, Case{16, 2, 1, 1}, Case{30, 2, 3, 5}, Case{31, 3, 1, 1},
                          Case{75, 5, 3, 5}, Case{0, 1, 1, 0}, Case{1, 1, 1, 1}}) {
        DroneData d;
        d.QualityBreakdown(c.quality);
        EXPECT_EQ(d.rarity, c.rarity) << c.quality;
        EXPECT_EQ(d.Tier, c.tier) << c.quality;
        EXPECT_EQ(d.Stars, c.stars) << c.quality;
        EXPECT_EQ(d.Quality(), c.quality) << c.quality;
    }
    DroneData d;
    EXPECT_EQ(d.Quality(), 0);  // not owned
    try {
        // Five rarities of 15 levels end at 75, so 76 has no breakdown and must throw. ADD_FAILURE
        // is reached only when it does not.
        d.QualityBreakdown(76);
        ADD_FAILURE() << "quality 76 loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid Quality Value");
    }
    // The way back from fields to quality: one full rarity (15), one full tier (5) and 3 stars
    // make 23.
    d.rarity = 2;
    d.Tier = 2;
    d.Stars = 3;
    EXPECT_EQ(d.Quality(), 23);
}

TEST_F(DroneState, NamesSavedFormAndLoading) {
    DroneData& d = D1();
    EXPECT_EQ(d.rarity, 0);
    EXPECT_EQ(d.Name(), "Sparrow");  // rarity 0 takes the first name
    EXPECT_EQ(d.GetNameForEvo(3), "Sparrow III");
    // A number beyond the highest rarity, 5, still gives a name and does not fail.
    EXPECT_EQ(d.GetNameForEvo(9), "Sparrow X");
    EXPECT_EQ(d.MaxCards, 0);  // not owned
    EXPECT_EQ(d.MaxLevel, Drones().MaxLevels());
    EXPECT_FALSE(d.BaseData().raw().empty());
    // The addresses are compared, not the contents: the drone must hand out the manager's own
    // stats object and not a copy.
    EXPECT_EQ(&d.StatsData(), &Drones().GetStatsData("gun"));
    EXPECT_EQ(DroneData().Name(), std::nullopt);

    // LoadConfigs comes after FromJSON because the card need and price depend on the loaded
    // quality. 17 is one rarity of 15 plus 2, hence rarity 2 at level 2, and both lookups take the
    // level first and the rarity second.
    DroneData loaded;
    loaded.FromJSON(platform::JSONNode::Parse(R"({"c": 4, "q": 17, "i": "D1"})"));
    loaded.LoadConfigs(DataManager::Instance()->GetPlayerDroneById("D1"));
    EXPECT_EQ(loaded.rarity, 2);
    EXPECT_EQ(loaded.CurrentLevel(), 2);
    EXPECT_EQ(loaded.Name(), "Sparrow II");
    EXPECT_EQ(loaded.MaxCards, Drones().GetDroneMaxCard(2, 2));
    EXPECT_EQ(loaded.Cost, Drones().GetDroneUpgradeCost(2, 2));
    // The card need and price are derived at loading and do not enter the saved form, which holds
    // just cards, quality and id.
    platform::JSONNode saved = platform::JSONNode::Object();
    loaded.ToJSON(saved);
    EXPECT_EQ(saved, platform::JSONNode::Parse(R"({"c": 4, "q": 17, "i": "D1"})"));
}

TEST_F(DroneState, PartCardsGoToTheNamedDrone) {
    using E = ZVActionManager::PlayerDataEvents;
    // Left and right parts feed one card count, so D1 ends at 2 + 1 = 3. D3 gets no event and
    // shows that a drone ignores the rewards of the others.
    E::ClaimDronePartReward.Invoke(CaseRewardType::DroneLPart, "D1", 2);
    E::ClaimDronePartReward.Invoke(CaseRewardType::DroneRPart, "D1", 1);
    E::ClaimDronePartReward.Invoke(CaseRewardType::DroneLPart, "D2", 5);
    EXPECT_EQ(D1().Cards, 3);
    EXPECT_EQ(PlayerData::GetPlayerDroneById("D2")->Cards, 5);
    EXPECT_EQ(PlayerData::GetPlayerDroneById("D3")->Cards, 0);
}

TEST_F(DroneState, WholeDroneOwnsAnUnownedDroneAndEvolvesAnOwnedOne) {
    using E = ZVActionManager::PlayerDataEvents;
    // An unowned drone has nothing to evolve: it becomes rarity 1, level 1 within the event
    // itself, and the queue stays empty.
    E::ClaimFullDroneReward.Invoke(CaseRewardType::FullDrone, "D1", 1);
    EXPECT_EQ(D1().rarity, 1);
    EXPECT_EQ(D1().CurrentLevel(), 1);
    EXPECT_EQ(D1().MaxCards, Drones().GetDroneMaxCard(1, 1));
    EXPECT_EQ(D1().Cost, Drones().GetDroneUpgradeCost(1, 1));
    EXPECT_EQ(evoDone, (std::vector<bool>{false}));
    EXPECT_TRUE(GameManager::TransactionManager()->ToProcess.empty());

    // Level 3 is far from the top of the rarity, so this also shows that a whole drone evolves an
    // owned one without the full 15 levels that a paid evolution asks for.
    OwnedD1(3);
    E::ClaimFullDroneReward.Invoke(CaseRewardType::FullDrone, "D1", 1);
    EXPECT_EQ(D1().rarity, 1);  // the evolution is queued
    RunQueue();
    EXPECT_EQ(D1().rarity, 2);
    EXPECT_EQ(D1().CurrentLevel(), 1);
    EXPECT_EQ(evoDone, (std::vector<bool>{false, true}));
    const auto records = DroneRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].DroneID, "D1");
    EXPECT_EQ(records[0].Action, "e");
    EXPECT_EQ(records[0].Method, static_cast<int32_t>(DroneActionMethod::DroneChest));
    EXPECT_EQ(records[0].Value, 1);
    // 16 is rarity 2 at level 1 (15 + 1): this record carries the quality after the evolution,
    // whereas the record of a paid one carries the quality before it.
    EXPECT_EQ(records[0].Quality, 16);
}

TEST_F(DroneState, WholeDroneWhoseEvolutionFailsIsRecordedAllTheSame) {
    // The drone must be owned already, since a whole drone for an unowned one is granted without
    // the queue and would never reach the failing listener.
    OwnedD1(3);
    // a listener that fails ends the evolution transaction with failure
    ZVActionManager::PlayerDataEvents::DroneEvo.Add(this, "boom",
                                                    [](const std::string&) { throw std::runtime_error("boom"); });
    ZVActionManager::PlayerDataEvents::ClaimFullDroneReward.Invoke(CaseRewardType::FullDrone, "D1", 1);
    RunQueue();
    // The exception ends up as a logged error and does not escape from the queue, so the record is
    // still made after the failed evolution.
    EXPECT_TRUE(log_->ContainsError("boom"));
    const auto records = DroneRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Action, "e");
    EXPECT_EQ(records[0].Method, static_cast<int32_t>(DroneActionMethod::DroneChest));
    EXPECT_EQ(records[0].Value, 1);
}

TEST_F(DroneState, EvolutionEventStartsTheNextRarityAtLevelOne) {
    DroneData& d = OwnedD1(45);  // rarity 3 at its highest level
    ASSERT_TRUE(d.CanEvo());
    // The event is raised directly, with no payment and no queue, so the new rarity, card need and
    // price must be there as soon as Invoke returns.
    ZVActionManager::PlayerDataEvents::DroneEvo.Invoke("D1");
    EXPECT_EQ(d.rarity, 4);
    EXPECT_EQ(d.Tier, 1);
    EXPECT_EQ(d.Stars, 1);
    EXPECT_EQ(d.MaxCards, Drones().GetDroneMaxCard(1, 4));
    EXPECT_EQ(d.Cost, Drones().GetDroneUpgradeCost(1, 4));
    EXPECT_EQ(evoDone, (std::vector<bool>{true}));

    // 75 is the top of the last rarity. The event must then change nothing and announce nothing,
    // which is why evoDone stays at the one entry from before.
    OwnedD1(75);
    EXPECT_FALSE(d.CanEvo());
    ZVActionManager::PlayerDataEvents::DroneEvo.Invoke("D1");
    EXPECT_EQ(d.Quality(), 75);
    EXPECT_EQ(evoDone.size(), 1u);
}

TEST_F(DroneState, EvoPaysAndRecordsThenEvolves) {
    DroneData& d = OwnedD1(15);
    const Cost price = Drones().GetDroneEvoCost(1);
    ASSERT_GT(price.gem, 0);
    // The five gems above the price are what must be left, so a second charge or a wrong amount
    // would show.
    SetWallet(0, price.gem + 5);
    ASSERT_TRUE(d.Evo(price));
    EXPECT_EQ(d.rarity, 1);
    // Evo has checked and queued, but nothing has run yet: neither the drone nor the records may
    // have moved.
    EXPECT_TRUE(DroneRecords().empty());
    // The frames are stepped one at a time to see the state between payment and evolution, which a
    // plain RunQueue would pass over.
    StepFrames(1);  // the purchase and its record
    EXPECT_EQ(Wallet().CurrentGems(), 5);
    EXPECT_EQ(d.rarity, 1);
    const auto records = DroneRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Action, "e");
    EXPECT_EQ(records[0].Method, static_cast<int32_t>(DroneActionMethod::Gems));
    EXPECT_EQ(records[0].Value, price.gem);
    EXPECT_EQ(records[0].Quality, 15);  // taken as the payment ran, before the evolution
    EXPECT_EQ(ItemRecords().back(), "12021 " + std::to_string(price.gem));
    StepFrames(1);  // the evolution
    EXPECT_EQ(d.rarity, 2);
    EXPECT_EQ(d.CurrentLevel(), 1);
    EXPECT_EQ(d.MaxCards, Drones().GetDroneMaxCard(1, 2));
    EXPECT_EQ(d.Cost, Drones().GetDroneUpgradeCost(1, 2));
    // Draining the rest proves that no second evolution or record was waiting behind the first.
    RunQueue();
    EXPECT_EQ(d.rarity, 2);  // evolved once
    EXPECT_EQ(DroneRecords().size(), 1u);
}

TEST_F(DroneState, GoldPricedEvoIsBookedUnderReasonZeroAndRecordsCoins) {
    DroneData& d = OwnedD1(30);
    SetWallet(600, 0);
    // Cost takes gold first and gems second, so this is 500 gold out of 600, leaving 100.
    ASSERT_TRUE(d.Evo(Cost(500, 0)));
    RunQueue();
    EXPECT_EQ(d.rarity, 3);
    EXPECT_EQ(Wallet().CurrentGold(), 100);
    EXPECT_EQ(ItemRecords().back(), "0 500");
    ASSERT_EQ(DroneRecords().size(), 1u);
    EXPECT_EQ(DroneRecords()[0].Method, static_cast<int32_t>(DroneActionMethod::Coins));
    EXPECT_EQ(DroneRecords()[0].Value, 500);
}

TEST_F(DroneState, UnpaidEvoEvolvesNothingButIsRecorded) {
    DroneData& d = OwnedD1(15);
    SetWallet(0, 30);
    ASSERT_TRUE(d.Evo(Cost(0, 25)));
    // The wallet still holds all 30 gems here, so the refusal comes from the evolution already
    // waiting and not from the price.
    EXPECT_FALSE(d.Evo(Cost(0, 25)));  // one evolution at a time
    // 30 - 10 leaves 20, below the price of 25. The check made when Evo was called no longer holds
    // when the payment runs.
    Wallet().Spend(ResourceType::gem, 10);  // by its turn the price is no longer there
    RunQueue();
    EXPECT_EQ(d.rarity, 1);
    EXPECT_TRUE(evoDone.empty());
    EXPECT_EQ(Wallet().CurrentGems(), 20);
    // the record follows the payment whatever its outcome; the wallet books no spend
    ASSERT_EQ(DroneRecords().size(), 1u);
    EXPECT_EQ(DroneRecords()[0].Method, static_cast<int32_t>(DroneActionMethod::Gems));
    EXPECT_EQ(DroneRecords()[0].Value, 25);
    for (const std::string& r : ItemRecords()) EXPECT_NE(r, "12021 25");

    // refusals: below the top or at rarity 5 show nothing; a shortfall shows the dialog
    EXPECT_FALSE(d.Evo(Cost(0, 25)));
    ASSERT_TRUE(Dialog());
    EXPECT_EQ(Dialog()->title, "Insufficient Gems");
    // Closing the dialog here matters for the later check that no dialog is open: it must speak
    // for the two refusals that follow.
    EXPECT_TRUE(AnswerDialog(false));
    // 14 is one level short of the top of rarity 1. The price of 1 gem is within the 20 held, so
    // the level alone causes the refusal; the same goes for 75, which has no further rarity.
    OwnedD1(14);
    EXPECT_FALSE(d.Evo(Cost(0, 1)));
    OwnedD1(75);
    EXPECT_FALSE(d.Evo(Cost(0, 1)));
    EXPECT_FALSE(Dialog());
    EXPECT_TRUE(GameManager::TransactionManager()->ToProcess.empty());
}

TEST_F(DroneState, UpgradeRecordsTheNextLevelsPriceOncePaidAndFailedPaymentUndoesIt) {
    DroneData& d = OwnedD1(1);
    const Cost paid = Drones().GetDroneUpgradeCost(1, 1);
    const Cost next = Drones().GetDroneUpgradeCost(2, 1);
    // If both levels cost the same, the test could not tell which of the two prices was recorded.
    ASSERT_NE(paid, next);
    SetWallet(paid.gold, 0);
    // A full card need makes the cost in cards visible: the upgrade uses up MaxCards and leaves 0.
    d.Cards = d.MaxCards;
    ASSERT_TRUE(d.Upgrade());
    EXPECT_EQ(d.CurrentLevel(), 2);
    EXPECT_EQ(d.Cards, 0);
    EXPECT_EQ(d.Cost, next);
    EXPECT_EQ(d.MaxCards, Drones().GetDroneMaxCard(2, 1));
    // The level has changed already, but the update event waits for the payment.
    EXPECT_EQ(droneUpdates, 0);
    RunQueue();
    EXPECT_EQ(droneUpdates, 1);
    EXPECT_EQ(upgrades, (std::vector<std::string>{"drone 2"}));
    ASSERT_EQ(DroneRecords().size(), 1u);
    EXPECT_EQ(DroneRecords()[0].Action, "u");
    // the record names the new level's price; the wallet's spend is the one paid
    EXPECT_EQ(DroneRecords()[0].Method,
              static_cast<int32_t>(next.type() == ResourceType::gold ? DroneActionMethod::Coins
                                                                     : DroneActionMethod::Gems));
    EXPECT_EQ(DroneRecords()[0].Value, next.price());
    // Unlike a paid evolution, an upgrade is recorded with the quality reached, 2, not the one it
    // started from.
    EXPECT_EQ(DroneRecords()[0].Quality, 2);
    EXPECT_EQ(ItemRecords().back(), "22020 " + std::to_string(paid.gold));

    // a payment that fails takes the level, cards, card need and price back
    SetWallet(next.gold, 0);
    // These are read before the second upgrade, because Upgrade changes both at once and the undo
    // is measured against them.
    const int32_t cards = d.Cards, maxCards = d.MaxCards;
    ASSERT_TRUE(d.Upgrade());
    // The wallet held exactly the price when Upgrade checked it; one coin less makes the queued
    // payment fail.
    Wallet().Spend(ResourceType::gold, 1);
    RunQueue();
    EXPECT_EQ(d.CurrentLevel(), 2);
    EXPECT_EQ(d.Cards, cards);
    EXPECT_EQ(d.MaxCards, maxCards);
    EXPECT_EQ(d.Cost, next);
    EXPECT_EQ(droneUpdates, 1);
    EXPECT_EQ(DroneRecords().size(), 1u);

    // the top refuses: the drone evolves instead
    OwnedD1(15);
    EXPECT_FALSE(d.Upgrade());
}

}  // namespace
}  // namespace zvtest
