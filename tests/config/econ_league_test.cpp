// League and rival records: divisions and their prize rows, ghosts and guests.
#include <gtest/gtest.h>

#include "config/league_configs.h"

namespace {

using namespace DataStructures;
using platform::JSONNode;

// Reads league, division, ghost and guest records from short JSON texts and checks that each value
// lands in its field. The prize lookup of a division is the one piece of logic; it walks the
// reward rows in their order in the text. Single records come from FromJSON, while the list
// readers for leagues and guests return pointers to their records.
TEST(EconLeagueTest, APrizeIsTheFirstRowWhoseMinRankReachesTheRank) {
    // The rows must stand with minRank rising: with these two swapped, rank 1 would already stop
    // at the row for 3 and get 500 gold.
    const auto division = DivisionConfig::FromJSON(JSONNode::Parse(
        R"({"name": "I", "reward": [{"minRank": 1, "gem": 50}, {"minRank": 3, "gold": 500}]})"));
    // Rank 2 passes over the row for 1 and stops at the row for 3, as 3 is at least 2. Rank 4 is
    // beyond both rows and gets none.
    const struct {
        int32_t rank;
        int32_t gem, gold;
        bool prize;
    } cases[] = {{1, 50, 0, true}, {2, 0, 500, true}, {3, 0, 500, true}, {4, 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        const DivisionRewardConfig* row = division.GetRewardRow(c.rank);
        // Fatal on a mismatch, so the fields below are not read through a null row.
        ASSERT_EQ(row != nullptr, c.prize);
        if (!row) continue;
        EXPECT_EQ(row->gem, c.gem);
        EXPECT_EQ(row->gold, c.gold);
    }
    // A division without rows answers with null, not with a row of zeros, so a caller has to
    // check.
    EXPECT_EQ(DivisionConfig::FromJSON(JSONNode::Object()).GetRewardRow(1), nullptr);  // no "reward"

    // The arguments are gem, gold and minRank, in that order.
    const DivisionRewardConfig handed(10, 0, 7);
    EXPECT_EQ(handed.gem, 10);
    EXPECT_EQ(handed.minRank, 7);
}

TEST(EconLeagueTest, LeaguesReadTheirScoresAndDivisions) {
    const auto leagues = LeagueConfig::ToArr(JSONNode::Parse(R"([
        {"name": "Legend", "minScore": 5000000000, "maxScore": 9000000000, "divisions": [
            {"name": "I", "minPercentile": 0.66, "maxPercentile": 1, "promotionCount": 0, "demotionCount": 4,
             "cohortSize": 20, "reward": [{"minRank": 1, "gem": 100, "gold": 0}]}]},
        {"name": "Bronze"}])")
                                                 .AsArray());
    ASSERT_EQ(leagues.size(), 2u);
    EXPECT_EQ(leagues[0]->name, "Legend");
    // Beyond 2147483647, so a score cut to 32 bits would fail here.
    EXPECT_EQ(leagues[0]->minScore, 5000000000);
    EXPECT_EQ(leagues[0]->maxScore, 9000000000);
    ASSERT_EQ(leagues[0]->division.size(), 1u);
    const DivisionConfig& d = leagues[0]->division[0];
    EXPECT_EQ(d.name, "I");
    EXPECT_FLOAT_EQ(d.minPercentile, 0.66f);
    EXPECT_FLOAT_EQ(d.maxPercentile, 1);
    EXPECT_EQ(d.promotionCount, 0);
    EXPECT_EQ(d.demotionCount, 4);
    EXPECT_EQ(d.cohortSize, 20);
    EXPECT_EQ(d.reward.size(), 1u);
    // Only a name is given: missing divisions make an empty list, not an error.
    EXPECT_TRUE(leagues[1]->division.empty());
}

TEST(EconLeagueTest, GhostsAndGuestsReadEveryKey) {
    const auto ghost =
        GhostsData::FromJSON(JSONNode::Parse(R"({"accountId": "__GHOST_RAZOR", "firstName": "Razor",
        "lastName": "Reyes", "portrait": "ghost_razor", "defeated": "d", "bountyText": "b", "vehicle": "V2",
        "vehcPaint": 3, "vehcArmor": 2, "levels": [1, 2, 3], "scores": [0, 100, 6000000000]})"));
    EXPECT_EQ(ghost.accountId, "__GHOST_RAZOR");
    EXPECT_EQ(ghost.firstName + " " + ghost.lastName, "Razor Reyes");
    EXPECT_EQ(ghost.portrait, "ghost_razor");
    // Joined to check two fields at once; swapped fields would give "bd".
    EXPECT_EQ(ghost.defeated + ghost.bountyText, "db");
    // The key is "vehicle" although the field is vehc; likewise "scores" fills score.
    EXPECT_EQ(ghost.vehc, "V2");
    EXPECT_EQ(ghost.vehcPaint, 3);
    EXPECT_EQ(ghost.vehcArmor, 2);
    EXPECT_EQ(ghost.levels, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(ghost.score, (std::vector<int64_t>{0, 100, 6000000000}));

    const auto guests =
        GuestInfoConfig::ToList(JSONNode::Parse(R"([{"accountId": "__Guest_Friend_01", "firstName": "Ava",
        "lastName": "Marsh", "portrait": "portrait_01", "vehcRange": [-1, 2], "vehcPaintId": 4, "vehcArmrRng": [1, 4],
        "updateCooldown": 1800, "initScore": 2, "scoreRangeK": 3, "scoreRateK": 4, "giftCooldown": 86400,
        "giftRepayK": 5, "levelCooldown": 6, "levelRange": 7}])")
                                    .AsArray());
    ASSERT_EQ(guests.size(), 1u);
    const GuestInfoConfig& g = *guests[0];
    EXPECT_EQ(g.accountId, "__Guest_Friend_01");
    EXPECT_EQ(g.firstName + g.lastName + g.portrait, "AvaMarshportrait_01");
    // The -1 comes through as written: reading does not clamp the range.
    EXPECT_EQ(g.vehcRange, (std::vector<int32_t>{-1, 2}));
    // The text says 4 and the field stays at 1, so changing this key in the data has no effect.
    EXPECT_EQ(g.vehcPaintId, 1);  // never read
    EXPECT_EQ(g.vehcArmrRng, (std::vector<int32_t>{1, 4}));
    // The eight values all differ, so a key read into the wrong field changes the sequence.
    const int32_t ints[] = {g.updateCooldown, g.initScore,  g.scoreRangeK,   g.scoreRateK,
                            g.giftCooldown,   g.giftRepayK, g.levelCooldown, g.levelRange};
    EXPECT_EQ(std::vector<int32_t>(std::begin(ints), std::end(ints)),
              (std::vector<int32_t>{1800, 2, 3, 4, 86400, 5, 6, 7}));
}

}  // namespace
