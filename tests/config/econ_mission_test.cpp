// Mission, achievement and daily records: their keys, the achievement goal's "cumalative" key and
// the enumeration defaults of the records that allow an empty name.
#include <gtest/gtest.h>

#include "config/chest_records.h"
#include "config/daily_reward_data.h"
#include "config/mission_configs.h"
#include "config/pickup_data.h"

namespace {

using platform::JSONNode;

// Parses JSON snippets straight into mission, achievement, daily and pickup records, with no
// manager or load step involved. Each test gives nearly every key a value different from its
// default, so a key that is not read shows up as a failed comparison. Further snippets leave keys
// out or give them the wrong kind of value, to fix which cases fall back to a default and which
// throw JsonError.
TEST(EconMissionTest, MissionsReadTheirGoalsSkipPriceAndReward) {
    const auto missions = MissionConfig::ToArr(JSONNode::Parse(R"([
        {"id": "104", "skipCost": {"gem": 5}, "reward": 4, "goals": [
            {"factory": "MissionGoalKill", "objective": 3, "bannerText": "Done", "text": "", "text1": "Blow up",
             "text2": "3 trucks", "cumulative": true, "twoLine": true, "twoLinePause": true, "vicTypes": ["fuel_truck_a"],
             "pristine": true, "deathType": "area", "hideNum": true, "cr": 350, "gr": 2},
            {"factory": "MissionGoalAvoidLanes", "objective": 1500, "lanes": [1, 5], "timeLimit": 2.5, "timer": 1.5,
             "magnet": true, "barricade": true, "threshold": true, "vehicle": true, "highScore": true, "score": 1,
             "type": "armor", "item": "main-weapon", "pickups": ["currency"], "powerups": ["powerup_magnet"],
             "enemies": ["car"]}]},
        {"id": "113", "end": true, "goals": [{"factory": "MissionGoalEnd"}]}])")
                                                   .AsArray());
    ASSERT_EQ(missions.size(), 2u);
    const MissionConfig& m = *missions[0];
    EXPECT_EQ(m.id, "104");
    // Cost takes gold first and gems second, so {"gem": 5} equals Cost(0, 5).
    EXPECT_EQ(m.skipCost, DataStructures::Cost(0, 5));
    // The mission's plain "reward" number is a gem amount, while a goal has separate keys for
    // coins and gems.
    EXPECT_EQ(m.gemReward, 4);
    EXPECT_FALSE(m.end);
    ASSERT_EQ(m.goals.size(), 2u);
    const MissionGoalConfig& kill = m.goals[0];
    EXPECT_EQ(kill.factory, "MissionGoalKill");
    EXPECT_EQ(kill.objective, 3);
    EXPECT_EQ(kill.bannerText, "Done");
    // The two halves of the banner are kept apart in the record; joining them with a line break
    // checks both in one comparison.
    EXPECT_EQ(kill.text1 + "\n" + kill.text2, "Blow up\n3 trucks");
    EXPECT_TRUE(kill.cumulative && kill.twoLine && kill.twoLinePause && kill.pristine && kill.hideNum);
    EXPECT_EQ(kill.vicTypes, (std::vector<std::string>{"fuel_truck_a"}));
    EXPECT_EQ(kill.deathType, "area");
    // The short keys "cr" and "gr" fill the coin and the gem reward of the goal, here 350 and 2.
    EXPECT_EQ(kill.coinReward, 350);
    EXPECT_EQ(kill.gemReward, 2);
    const MissionGoalConfig& lanes = m.goals[1];
    EXPECT_EQ(lanes.lanes, (std::vector<int32_t>{1, 5}));  // kept as written
    EXPECT_FLOAT_EQ(lanes.timeLimit, 2.5f);
    EXPECT_FLOAT_EQ(lanes.timer, 1.5f);
    EXPECT_TRUE(lanes.magnet && lanes.barricade && lanes.threshold && lanes.vehicle && lanes.highScore);
    EXPECT_EQ(lanes.score, 1);
    EXPECT_EQ(lanes.type, "armor");
    EXPECT_EQ(lanes.item, "main-weapon");
    EXPECT_EQ(lanes.pickups, (std::vector<std::string>{"currency"}));
    EXPECT_EQ(lanes.powerups, (std::vector<std::string>{"powerup_magnet"}));
    EXPECT_EQ(lanes.enemies, (std::vector<std::string>{"car"}));
    EXPECT_TRUE(missions[1]->end);
    EXPECT_EQ(missions[1]->skipCost, DataStructures::Cost());  // missing: all zero

    // A price must be an object, so the bare number 5 is refused instead of being taken as gems.
    // The next line holds the same rule for the entries of "goals".
    EXPECT_THROW(MissionConfig::FromJSON(JSONNode::Parse(R"({"skipCost": 5})")), platform::JsonError);
    EXPECT_THROW(MissionConfig::FromJSON(JSONNode::Parse(R"({"goals": [3]})")), platform::JsonError);
}

TEST(EconMissionTest, AchievementGoalsReadOnlyTheCumalativeKey) {
    const auto achievements =
        AchievementConfig::ToArr(JSONNode::Parse(R"([{"id": "ACH_KILL", "shortId": "KL", "name": "Wrecker",
        "rank": [
            {"goal": {"factory": "AchievementGoalKill", "objective": 5000000000, "rewardTxt": "5 Gems",
                      "icon": "Textures/Achievements/ach_kill.png", "title": "Wrecker I", "cumalative": true,
                      "description": "Destroy enemies"}, "reward": {"gem": 5, "gold": 500}},
            {"goal": {"factory": "", "cumulative": true}},
            {}]}])")
                                     .AsArray());
    ASSERT_EQ(achievements.size(), 1u);
    const AchievementConfig& a = *achievements[0];
    EXPECT_EQ(a.id, "ACH_KILL");
    EXPECT_EQ(a.shortId, "KL");
    EXPECT_EQ(a.name, "Wrecker");
    // The empty object still counts as a rank. Dropping it would shift the position of the ranks
    // after it.
    ASSERT_EQ(a.rank.size(), 3u);
    const GoalConfig& goal = a.rank[0].goal;
    EXPECT_EQ(goal.factory, "AchievementGoalKill");
    // 5000000000 is above the 32-bit maximum of 2147483647, so reading the objective as int32_t
    // would spoil it.
    EXPECT_EQ(goal.objective, 5000000000);  // 64-bit
    EXPECT_EQ(goal.rewardTxt, "5 Gems");
    EXPECT_EQ(goal.icon, "Textures/Achievements/ach_kill.png");
    EXPECT_EQ(goal.title, "Wrecker I");
    EXPECT_EQ(goal.description, "Destroy enemies");
    // Set through the key spelled "cumalative". Correcting the spelling in the reader alone would
    // silently turn this flag off for existing texts.
    EXPECT_TRUE(goal.cumulative);
    EXPECT_EQ(a.rank[0].reward.gem, 5);
    EXPECT_EQ(a.rank[0].reward.gold, 500);
    EXPECT_FALSE(a.rank[1].goal.cumulative);  // "cumulative" is not read here
    EXPECT_EQ(a.rank[2].goal.factory, "");    // a rank without a goal: all defaults
    EXPECT_EQ(a.rank[2].reward.gem, 0);
}

TEST(EconMissionTest, DailyChallengeDaysReadTheirGoalRewardAndSprite) {
    const auto days = DailyChallengeConfig::ToArr(JSONNode::Parse(R"([
        {"goal": 3, "cost": {"gold": 250}, "spritename": "daily_day1"}, {"goal": 10, "cost": {"gem": 25}}])")
                                                      .AsArray());
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0]->goal, 3);
    // The first day is paid in gold and the second in gems, so both sides of the cost are covered.
    EXPECT_EQ(days[0]->cost, DataStructures::Cost(250, 0));
    EXPECT_EQ(days[0]->spritename, "daily_day1");
    // With no gold in the cost its type falls to gems; the type is worked out from the amounts and
    // not read from the text.
    EXPECT_EQ(days[1]->cost.type(), ResourceType::gem);
}

TEST(EconMissionTest, EnumerationDefaultsWhereTheRecordAllowsAnEmptyName) {
    // Both names are absent here, not empty. The record accepts that and uses none for the
    // resource and for the chest.
    const auto reward = DailyRewardData::FromJSON(JSONNode::Parse(R"({"day": 3, "count": 5})"));
    EXPECT_EQ(reward.Type, ResourceType::none);
    EXPECT_EQ(reward.Chest, ChestType::none);
    const auto chest = DailyRewardData::FromJSON(
        JSONNode::Parse(R"({"day": 7, "type": "chest", "count": 1, "chest": "epic"})"));
    EXPECT_EQ(chest.Day, 7);
    // The type says that a chest is granted, and the separate "chest" key says which kind.
    EXPECT_EQ(chest.Type, ResourceType::chest);
    EXPECT_EQ(chest.Chest, ChestType::epic);

    // Empty names give different defaults in one record: the pickup type becomes Boost, a real
    // member, while the cost type becomes none. An empty pickup type therefore cannot be told from
    // a written "Boost" afterwards.
    const auto pickup =
        PickupData::FromJSON(JSONNode::Parse(R"({"id": "P1", "pickupType": "", "costType": ""})"));
    EXPECT_EQ(pickup.Type, PickupType::Boost);
    EXPECT_EQ(pickup.CostType, ResourceType::none);
    const auto full = PickupData::FromJSON(
        JSONNode::Parse(R"({"id": "P6", "shortName": "2x Coins", "pickupType": "DoubleCoin",
        "name": "Double Coins", "icon": "Pickup_DoubleCoin", "index": 6, "costType": "gem", "description": "d", "tip": "t"})"));
    EXPECT_EQ(full.Type, PickupType::DoubleCoin);
    EXPECT_EQ(full.Index, 6);
    EXPECT_EQ(full.CostType, ResourceType::gem);
    // Joining the five texts in a fixed order also catches two fields that were swapped, because
    // each holds a different value.
    EXPECT_EQ(full.shortName + full.Name + full.Icon + full.Description + full.Tip,
              "2x CoinsDouble CoinsPickup_DoubleCoindt");

    // names that are no member fail even where an empty name has a default; "tp" has no default
    const char* broken[] = {R"({"type": "coins"})", R"({"chest": "Epic"})"};
    for (const char* json : broken)
        EXPECT_THROW(DailyRewardData::FromJSON(JSONNode::Parse(json)), platform::JsonError) << json;
    EXPECT_THROW(PickupData::FromJSON(JSONNode::Parse(R"({"pickupType": "Shield"})")), platform::JsonError);
    // The record has an id and a number but no "tp", and that absence alone makes it throw.
    EXPECT_THROW(RewardItemConfig::FromJSON(JSONNode::Parse(R"({"id": "RI_X", "ent": 1})")),
                 platform::JsonError);
}

}  // namespace
