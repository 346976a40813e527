// Chest records: reward items with their weight rules and unique ids, chest kinds and offers,
// and the drawing tables.
#include <gtest/gtest.h>

#include "config/chest_records.h"
#include "framework/utils.h"
#include "platform/clock.h"
#include "support/platform_fixture.h"

namespace zvtest {
namespace {

using Models::ChestRewardItem;
using platform::JSONNode;

// Feeds short JSON texts to the readers of the chest records and checks the defaults, the order
// and the errors that come out. Array serves the readers that take a whole list; single records go
// straight to FromJSON. Ids of drawn rewards depend on the clock and on the ids handed out before,
// a state shared by all reward items, so the fixture clears it around each test. The expected ids
// are therefore counted from kFixedNow.
std::vector<JSONNode> Array(const char* json) {
    return JSONNode::Parse(json).AsArray();
}

class EconChestTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // An id left by an earlier test could push the first id here above kFixedNow.
        ChestRewardItem::ResetUniqueIdsForTests();
    }
    void TearDown() override {
        ChestRewardItem::ResetUniqueIdsForTests();
        // Utils holds the log switch that the reward window test turns on.
        Utils::ResetForTests();
        PlatformFixture::TearDown();
    }
};

TEST_F(EconChestTest, RewardItemWeightsAreNormalisedThenStablySorted) {
    // The weights 0.5, 0, 0.01 and 0.2 become 0.5, 0.01, 0.01 and 0.2, and sorting upwards gives
    // b, c, d, a. A sort that is not stable would be free to swap b and c.
    const auto items = ChestRewardItem::ToList(Array(R"([
        {"tp": "Gem", "id": "a", "prob": 0.5, "amt": 10, "em": 2},
        {"id": "b", "prob": 0, "em": 0},
        {"tp": "DroneLPart", "id": "c", "prob": 0.01, "em": -2},
        {"tp": "FullDrone", "id": "d", "prob": 0.2, "amt": 1}])"));
    ASSERT_EQ(items.size(), 4u);
    // b's weight 0 became 0.01 and sorts before c, its equal, as in the file
    EXPECT_EQ(items[0].RewardId, "b");
    EXPECT_EQ(items[1].RewardId, "c");
    EXPECT_EQ(items[2].RewardId, "d");
    EXPECT_EQ(items[3].RewardId, "a");
    EXPECT_FLOAT_EQ(items[0].prob, 0.01f);
    EXPECT_EQ(items[0].Type, CaseRewardType::Gold);  // no "tp"
    // A modifier of 0, below 0 or missing reads as 1; the 2 of item a is kept.
    EXPECT_FLOAT_EQ(items[0].equippedModifier, 1);   // 0
    EXPECT_FLOAT_EQ(items[1].equippedModifier, 1);   // -2
    EXPECT_FLOAT_EQ(items[2].equippedModifier, 1);   // missing
    EXPECT_FLOAT_EQ(items[3].equippedModifier, 2);
    EXPECT_EQ(items[3].Type, CaseRewardType::Gem);
    EXPECT_EQ(items[3].Count, 10);
    // An item read from a list has no unique id; the constructors used in the next test give it
    // one.
    EXPECT_TRUE(items[3].unique_id.empty());
    // A kind that is given but not known throws, while a missing one reads as Gold.
    EXPECT_THROW(ChestRewardItem::FromJSON(JSONNode::Parse(R"({"tp": "Gold_Medium"})")), platform::JsonError);
}

TEST_F(EconChestTest, DrawnRewardsNeverShareAnIdWithinOneSecond) {
    const ChestRewardItem first(CaseRewardType::Gold, 100, "");
    const ChestRewardItem second(CaseRewardType::Gem, 5, "");
    // A new id is the clock in whole seconds, or the last id plus one if the clock has not passed
    // it. Both rewards are made at kFixedNow, so the second gets kFixedNow + 1.
    EXPECT_EQ(first.unique_id, std::to_string(static_cast<int64_t>(kFixedNow)));
    EXPECT_EQ(second.unique_id, std::to_string(static_cast<int64_t>(kFixedNow) + 1));

    // a saved reward keeps its id, and that id is never handed out again
    const std::string saved = std::to_string(static_cast<int64_t>(kFixedNow) + 10);
    // This constructor takes the id as given, and the id also counts as handed out: the next new
    // one is kFixedNow + 11, not + 2.
    const ChestRewardItem rebuilt(CaseRewardType::FullDrone, saved, 1, "D3");
    EXPECT_EQ(rebuilt.unique_id, saved);
    EXPECT_EQ(rebuilt.RewardId, "D3");
    EXPECT_EQ(ChestRewardItem(CaseRewardType::Gold, 1, "").unique_id,
              std::to_string(static_cast<int64_t>(kFixedNow) + 11));

    // once the clock passes the ids handed out, ids are the clock again
    platform::Clock::Advance(60);
    // The clock, now at + 60, is past the last id at + 11, so no step of one is needed.
    EXPECT_EQ(ChestRewardItem(CaseRewardType::Gold, 1, "").unique_id,
              std::to_string(static_cast<int64_t>(kFixedNow) + 60));
}

TEST_F(EconChestTest, ChestsAndOffersTakeTheirDefaultsForEmptyNames) {
    const auto chests = DataSchema::ChestData::List(Array(R"([
        {"id": "CH_EPIC_01", "chestType": "epic", "name": "Epic Chest", "icon": "chest_epic", "order": 2, "cost": 90,
         "costType": "gem", "items": [{"tp": "Gem", "prob": 0.9}, {"tp": "Gold", "prob": 0.1}]},
        {"id": "CH_PLAIN", "chestType": "", "costType": ""}])"));
    ASSERT_EQ(chests.size(), 2u);
    EXPECT_EQ(chests[0]->Type, ChestType::epic);
    EXPECT_EQ(chests[0]->Order, 2);
    EXPECT_EQ(chests[0]->Cost, 90);
    EXPECT_EQ(chests[0]->CostType, ResourceType::gem);
    ASSERT_EQ(chests[0]->rewardItems.size(), 2u);
    EXPECT_EQ(chests[0]->rewardItems[0].Type, CaseRewardType::Gold);  // the lighter first
    EXPECT_EQ(chests[1]->Type, ChestType::free);
    EXPECT_EQ(chests[1]->CostType, ResourceType::none);

    // The offer gives neither a chest type nor a cost type, so both take their defaults.
    const auto offer =
        DataSchema::StoreChestData::FromJSON(JSONNode::Parse(R"({"name": "Heroic Chest", "cost": 30})"));
    EXPECT_EQ(offer.Type, ChestType::free);
    EXPECT_EQ(offer.CostType, ResourceType::none);
    EXPECT_EQ(offer.Cost, 30);
    // The known name is "gem". A misspelt name throws and does not quietly become none.
    EXPECT_THROW(DataSchema::StoreChestData::FromJSON(JSONNode::Parse(R"({"costType": "gems"})")),
                 platform::JsonError);
}

TEST_F(EconChestTest, ReasonCodesByChestType) {
    using DataSchema::ChestData;
    // Free, heroic, epic and legendary end in 5, 6, 7 and 8 in each of the three columns. Types
    // without codes of their own, here none and drone, get those of free.
    const struct {
        ChestType type;
        int32_t gemGrant, coinGrant, gemSpent;
    } cases[] = {
        {ChestType::free, 11015, 21015, 12015}, {ChestType::heroic, 11016, 21016, 12016},
        {ChestType::epic, 11017, 21017, 12017}, {ChestType::legendary, 11018, 21018, 12018},
        {ChestType::none, 11015, 21015, 12015}, {ChestType::drone, 11015, 21015, 12015},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Compared as numbers, so a renumbered enumerator fails here even if its name stays.
        EXPECT_EQ(static_cast<int32_t>(ChestData::GetGemGrantReasonForChest(c.type)), c.gemGrant);
        EXPECT_EQ(static_cast<int32_t>(ChestData::GetCoinGrantReasonForChest(c.type)), c.coinGrant);
        EXPECT_EQ(static_cast<int32_t>(ChestData::GetGemSpentReasonForChest(c.type)), c.gemSpent);
    }
}

TEST_F(EconChestTest, DrawingTablesReadTheirWindowsAndBuckets) {
    const auto spin = DataStructures::GachaSpinCountConfig::FromJSON(JSONNode::Parse(
        R"({"ssp": 4, "esp": 9, "bkts": [{"pr": 0.8, "ds": "common", "it": ["CH_FREE_01", "CH_FREE_03"]}]})"));
    EXPECT_EQ(spin.type, ChestType::free);  // no "tp"
    EXPECT_EQ(spin.startSpinCount, 4);
    EXPECT_EQ(spin.endSpinCount, 9);
    ASSERT_EQ(spin.bucketConfigs.size(), 1u);
    EXPECT_FLOAT_EQ(spin.bucketConfigs[0].probability, 0.8f);
    EXPECT_EQ(spin.bucketConfigs[0].desciption, "common");
    EXPECT_EQ(spin.bucketConfigs[0].items, (std::vector<std::string>{"CH_FREE_01", "CH_FREE_03"}));

    // The three tables have different keys: lsr a level, dsr a distance with a list of vehicle
    // ids, lrsr a level range held as two numbers.
    const auto grant = DataStructures::ChestGrantConfig::FromJSON(JSONNode::Parse(R"({
        "lsr": [{"lvl": 5, "id": "CH_HEROIC_01"}],
        "dsr": [{"dst": 2000, "id": "CH_FREE_01", "vid": ["V1", "V2"]}],
        "lrsr": [{"rng": [1, 10], "id": "CH_FREE_01"}]})"));
    ASSERT_EQ(grant.lsr.size(), 1u);
    EXPECT_EQ(grant.lsr[0].level, 5);
    EXPECT_EQ(grant.lsr[0].chest_id, "CH_HEROIC_01");
    ASSERT_EQ(grant.dsr.size(), 1u);
    EXPECT_EQ(grant.dsr[0].distance, 2000);
    EXPECT_EQ(grant.dsr[0].vehc_id, (std::vector<std::string>{"V1", "V2"}));
    ASSERT_EQ(grant.lrsr.size(), 1u);
    EXPECT_EQ(grant.lrsr[0].lvlRange, (std::vector<int32_t>{1, 10}));
}

TEST_F(EconChestTest, RewardItemWindowsLogAMismatchedEntryCountAndStillLoad) {
    // Without the switch, the empty log expected further down would prove nothing.
    Utils::IsLogEnabled = true;
    const auto window =
        DataStructures::ChestRewardItemsConfig::FromJSON(JSONNode::Parse(R"({"ssc": 1, "esc": 10, "rwd": [
        {"id": "RI_GOLD", "tp": "Gold_Low", "amt": 150, "ent": 5},
        {"id": "RI_DRONE", "tp": "DroneLPart", "amt": 3, "ent": 4, "rid": "D1"}]})"));
    // Openings 1 to 10, both ends included, require 10 entries, but the rows bring 5 + 4 = 9.
    EXPECT_TRUE(
        log_->Contains("SOMETHING IS WRONG IN CONFIG startspin: 1 endspin: 10 req: 10 current count: 9"));
    // The mismatch is only logged: both rows are kept as written, with no entry added to fill the
    // gap.
    ASSERT_EQ(window.rewardItems.size(), 2u);
    EXPECT_EQ(window.rewardItems[1].id, "RI_DRONE");
    EXPECT_EQ(window.rewardItems[1].rewardType, CaseRewardType::DroneLPart);
    EXPECT_EQ(window.rewardItems[1].amount, 3);
    EXPECT_EQ(window.rewardItems[1].entries, 4);
    EXPECT_EQ(window.rewardItems[1].rewardId, "D1");

    log_->Clear();
    // Openings 11 to 12 require 2 entries and the single row has 2, so nothing is logged.
    DataStructures::ChestRewardItemsConfig::FromJSON(JSONNode::Parse(
        R"({"ssc": 11, "esc": 12, "rwd": [{"id": "RI_GEM", "tp": "Gem", "amt": 5, "ent": 2}]})"));
    EXPECT_TRUE(log_->lines().empty());

    // a reward item's kind has no default
    for (const char* json : {R"({"ssc": 1, "esc": 1, "rwd": [{"ent": 1}]})",
                             R"({"ssc": 1, "esc": 1, "rwd": [{"tp": "", "ent": 1}]})"}) {
        SCOPED_TRACE(json);
        // The count fits here, 1 entry for 1 opening, so the throw does not come from the window.
        // A ChestRewardItem without "tp" would read as Gold instead.
        EXPECT_THROW(DataStructures::ChestRewardItemsConfig::FromJSON(JSONNode::Parse(json)),
                     platform::JsonError);
    }
}

}  // namespace
}  // namespace zvtest
