// The player level table: the experience extension, the generated rewards, the unlock-car lookups
// and the per-level score bonus.
#include <gtest/gtest.h>

#include <numeric>

#include "config/player_level_config.h"
#include "framework/utils.h"
#include "support/engine_fixture.h"

namespace zvtest {
namespace {

using platform::JSONNode;

// A table of maxLevel levels with rewards entries of 100 gold each.
JSONNode Table(int32_t maxLevel, size_t rewards, std::vector<int64_t> exp = {100, 200, 300}) {
    // Level count and reward count are independent, so a test can build a table with too few or
    // too many rewards. The experience list defaults to three levels and may be shorter or longer
    // than maxLevel.
    JSONNode js;
    // The key is spelled with a capital L because that is the spelling the reader looks for;
    // otherwise the maximum level would stay 0.
    js.Set("MaxPLayerLevel", maxLevel);
    JSONNode e = JSONNode::Array(), coins = JSONNode::Array(), gems = JSONNode::Array();
    for (const int64_t x : exp) e.Add(x);
    for (size_t i = 0; i < rewards; ++i) {
        coins.Add(100);
        gems.Add(0);
    }
    js.Set("ExpRequired", e);
    js.Set("CoinReward", coins);
    js.Set("GemReward", gems);
    return js;
}

class EconPlayerLevelTest : public EngineFixture {
  protected:
    // error lines other than broken configuration rules (the tables below break some on purpose)
    int OtherErrorLines() const {
        // rfind with position 0 can match just at the start, so a line counts when it is an error
        // that does not begin with the rule prefix.
        int n = 0;
        for (const auto& line : log_->lines())
            n +=
                line.type == engine::LogType::Error && line.text.rfind("Broken configuration rule: ", 0) != 0;
        return n;
    }

protected:
    void TearDown() override {
        // One test turns Utils::IsLogEnabled on. It is static, so it is reset here before the
        // engine fixture is taken down.
        Utils::ResetForTests();
        EngineFixture::TearDown();
    }
};

TEST_F(EconPlayerLevelTest, ExperienceGrowsOnePerCentPastTheConfiguredLevels) {
    const auto five = PlayerLevelConfig::FromJSON(Table(5, 5));
    // Each added level is the previous one plus one per cent, cut to an integer: 300 gives 303,
    // and 303 gives 306.03, stored as 306.
    EXPECT_EQ(five.expRequired, (std::vector<int64_t>{100, 200, 300, 303, 306}));
    EXPECT_EQ(PlayerLevelConfig::FromJSON(Table(3, 3)).expRequired, (std::vector<int64_t>{100, 200, 300}));
    // Cutting at every step matters: 1020.1 becomes 1020 before the next per cent is added, so the
    // errors do not build up into a higher value.
    EXPECT_EQ(PlayerLevelConfig::FromJSON(Table(5, 5, {1000})).expRequired,
              (std::vector<int64_t>{1000, 1010, 1020, 1030, 1040}));  // fractions dropped at every step

    // Levels start at 1 while the list starts at 0, so level 1 reads the first entry and level 0
    // has no cost.
    EXPECT_EQ(five.GetExpRequired(0), 0);
    EXPECT_EQ(five.GetExpRequired(1), 100);
    // A level past the table gets the last entry, here 306, instead of failing.
    EXPECT_EQ(five.GetExpRequired(15), five.GetExpRequired(5));
    EXPECT_EQ(five.unlockScoreBonus, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(EconPlayerLevelTest, RewardsFromLevel201AreGenerated) {
    const auto table = PlayerLevelConfig::FromJSON(Table(300, 250));  // 50 configured entries replaced
    for (int32_t level = 201; level <= 300; ++level) {
        SCOPED_TRACE(level);
        // From level 201 every fifth level pays 20 gems and no coins, and the four between pay
        // 2000 coins and no gems. For 206, (206 - 1) % 5 is 0, so it pays gems.
        const bool gems = (level - 1) % 5 == 0;  // levels 201, 206, 211, ...
        EXPECT_EQ(table.GetGemReward(level), gems ? 20 : 0);
        EXPECT_EQ(table.GetCoinReward(level), gems ? 0 : 2000);
    }
    // Level 200 is the last one that keeps its configured reward, which marks the edge of the
    // generated range.
    EXPECT_EQ(table.GetCoinReward(200), 100);
}

TEST_F(EconPlayerLevelTest, LevelsWithoutARewardAreOnlyLogged) {
    Utils::IsLogEnabled = true;
    // With 150 rewards, levels 151 to 200 have none, and from 201 on they are generated. That
    // leaves 50 levels to report.
    const auto table = PlayerLevelConfig::FromJSON(Table(300, 150));
    EXPECT_EQ(OtherErrorLines(), 50);  // one per level without a reward
    // The logged number is the zero-based position, so 150 stands for level 151 and 199 for level
    // 200.
    EXPECT_TRUE(log_->ContainsError("no reward at 150"));
    EXPECT_TRUE(log_->ContainsError("no reward at 199"));
    EXPECT_FALSE(log_->ContainsError("no reward at 200"));
    EXPECT_EQ(table.GetCoinReward(151), 0);
    EXPECT_EQ(table.GetGemReward(151), 0);
}

TEST_F(EconPlayerLevelTest, BrokenLaddersThrowAndAMissingTextIsEmpty) {
    // An empty object is reported as a broken rule but does not throw, so a missing text still
    // yields a usable, empty table.
    const auto empty = PlayerLevelConfig::FromJSON(JSONNode::Object());
    EXPECT_EQ(empty.MAX_PLAYER_LEVEL, 0);
    EXPECT_TRUE(empty.expRequired.empty());
    EXPECT_EQ(OtherErrorLines(), 0);  // no level, so none without a reward
    EXPECT_TRUE(log_->ContainsError(R"(PlayerLevelConfig: "MaxPLayerLevel": must be at least 2)"));

    JSONNode twice = Table(5, 5);
    twice.Set("UnlockCar", JSONNode::Parse(R"([{"id": "V2", "lvl": 5}, {"id": "V2", "lvl": 9}])"));
    JSONNode noLevel = Table(5, 5);
    noLevel.Set("UnlockCar", JSONNode::Parse(R"([{"id": "V2"}])"));
    // In order: more experience entries than levels, more rewards than levels, no experience to
    // extend from, a negative level count, one car listed twice, and a car without a level.
    const JSONNode cases[] = {Table(2, 2), Table(5, 6), Table(5, 5, {}), Table(-1, 0), twice, noLevel};
    for (const auto& js : cases) {
        SCOPED_TRACE(js.ToString());
        EXPECT_ANY_THROW(PlayerLevelConfig::FromJSON(js));
    }
}

TEST_F(EconPlayerLevelTest, UnlockCarLookups) {
    JSONNode js = Table(10, 10);
    // Two cars share level 8 on purpose. The lookup by level returns the first in text order, V3,
    // while each car can still be asked for its own level.
    js.Set("UnlockCar", JSONNode::Parse(R"([{"id": "V3", "lvl": 8}, {"id": "V4", "lvl": 8}])"));
    const auto table = PlayerLevelConfig::FromJSON(js);
    EXPECT_EQ(table.GetUnlockedCar(8), "V3");
    EXPECT_EQ(table.GetUnlockedCar(9), "");
    EXPECT_FALSE(table.IsCarUnlocked("V3", 7));
    EXPECT_TRUE(table.IsCarUnlocked("V3", 8));
    // V1 is not in the list, so its unlock level is 0 and it counts as unlocked from the start.
    EXPECT_TRUE(table.IsCarUnlocked("V1", 1));
    EXPECT_EQ(table.GetCarUnlockLevel("V4"), 8);
    EXPECT_EQ(table.GetCarUnlockLevel("V1"), 0);
}

TEST_F(EconPlayerLevelTest, ScoreBonusIsOnePerCentPerLevel) {
    const auto table = PlayerLevelConfig::FromJSON(Table(50, 50));
    EXPECT_FLOAT_EQ(table.GetUnlockScoreBonus(0), 0);
    EXPECT_FLOAT_EQ(table.GetUnlockScoreBonus(1), 0.01f);
    EXPECT_FLOAT_EQ(table.GetUnlockScoreBonus(50), 0.5f);
    // Unlike GetExpRequired, the bonus does not fall back to the last level: level 51 of a
    // 50-level table throws, so callers must keep the level in range.
    EXPECT_THROW(table.GetUnlockScoreBonus(51), std::out_of_range);
}

TEST_F(EconPlayerLevelTest, ReadsTheUnlockLevelsAndTexts) {
    const auto table = PlayerLevelConfig::FromJSON(JSONNode::Parse(R"({
        "FriendsBoardUnlockLevel": 7, "DailyUnlockLevel": 4, "ReviveUnlockLevel": 3, "BountyUnlockLevel": 12,
        "MissionUnlockLevel": 2, "ConsumableUnlockLevel": 6, "MysteryUnlockLevel": 9, "LeagueUnlockLevel": 15,
        "BossUnlockLevel": 18, "AchvUnlockLevel": 10, "DroneUnlockLevel": 8, "RightDroneUnlockLevel": 20,
        "DailyUnlockMessage": "a", "ReviveUnlockedMessage": "b", "MissionUnlockedMessage": "c",
        "ConsumableUnlockedMessage": "d", "BossUnlockedMessage": "e", "AchievementUnlockedMessage": "f",
        "DroneUnlockedMessage": "g", "RightDroneUnlockedMessage": "h", "LeagueUnlockedMessage": "i",
        "BountyUnlockMessage": "j", "RandomMessages": ["k", "l"]})"));
    // The numbers are all different, so two keys that feed each other's members would change this
    // list.
    const int32_t levels[] = {
        table.FRIENDS_BOARD_UNLOCK_LEVEL, table.DAILY_UNLOCK_LEVEL,   table.REVIVE_UNLOCK_LEVEL,
        table.BOUNTY_UNLOCK_LEVEL,        table.MISSION_UNLOCK_LEVEL, table.CONSUMABLE_UNLOCK_LEVEL,
        table.MYSTERY_UNLOCK_LEVEL,       table.LEAGUE_UNLOCK_LEVEL,  table.BOSS_UNLOCK_LEVEL,
        table.ACHV_UNLOCK_LEVEL,          table.DRONE_UNLOCK_LEVEL,   table.DRONE_RIGHT_UNLOCK_LEVEL};
    EXPECT_EQ(std::vector<int32_t>(std::begin(levels), std::end(levels)),
              (std::vector<int32_t>{7, 4, 3, 12, 2, 6, 9, 15, 18, 10, 8, 20}));
    // The letters a to j follow the order of the keys in the text. Some members are named
    // differently from their key: "LeagueUnlockedMessage" fills LeagueUnlockMessage.
    const std::string texts[] = {table.DailyUnlockMessage,     table.ReviveUnlockedMessage,
                                 table.MissionUnlockedMessage, table.ConsumableUnlockedMessage,
                                 table.BossUnlockedMessage,    table.AchievementUnlockedMessage,
                                 table.DroneUnlockedMessage,   table.RightDroneUnlockMessage,
                                 table.LeagueUnlockMessage,    table.BountyUnlockMessage};
    EXPECT_EQ(std::accumulate(std::begin(texts), std::end(texts), std::string()), "abcdefghij");
    EXPECT_EQ(table.RandomMessages, (std::vector<std::string>{"k", "l"}));
}

}  // namespace
}  // namespace zvtest
