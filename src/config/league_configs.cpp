/*
 * Reads the leaderboard set-up from JSON: leagues with their divisions and prizes, and the ghost
 * rivals and guest friends listed on the boards. Each FromJSON fills one struct through a Reader
 * with a rule per key, and relations between fields are checked once those fields are read. A
 * league reads its divisions as nested records, and a division its reward rows. The list functions
 * apply the same conversion to whole arrays through economy_lists. GetRewardRow relies on the row
 * order that DivisionConfig::FromJSON checks.
 */
#include "config/league_configs.h"

#include "config/economy_lists.h"

namespace DataStructures {

using namespace ConfigRules;

namespace {

constexpr auto kPrize = Num::NotNegative().Because("a prize is never negative");
constexpr auto kPortrait = Txt::Shows(Asset::AvatarSprite).Because("the rival's picture on the boards");

// [min, max) pairs: the draw needs min <= max.
void Ordered(const Reader& r, std::string_view key, const std::vector<int32_t>& range) {
    // The length is left to the Items rule at each read; here only the order matters, and equal
    // ends pass.
    if (range.size() == 2)
        r.Check(key, range[0] <= range[1], "entry 0 must be at most entry 1 (a range from min to max)");
}

}  // namespace

DivisionRewardConfig DivisionRewardConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "DivisionRewardConfig");
    DivisionRewardConfig c;
    c.gem = r.Int("gem", kPrize);
    c.gold = r.Int("gold", kPrize);
    c.minRank = r.Int("minRank", Num::AtLeast(1).Because("ranks count from 1"));
    return c;
}

std::vector<DivisionRewardConfig> DivisionRewardConfig::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<DivisionRewardConfig>(array, "reward");
}

// Despite its name, minRank acts as the last rank a row covers, and the first row that reaches the
// rank wins. With rows at 1, 3 and 10, rank 2 takes the second row, rank 10 the third, and rank 11
// gets null. The pointer leads into this division's reward vector, so it must not outlive the
// division or a change to that vector.
const DivisionRewardConfig* DivisionConfig::GetRewardRow(int32_t rank) const {
    for (const auto& row : reward)
        if (row.minRank >= rank) return &row;
    return nullptr;
}

DivisionConfig DivisionConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "DivisionConfig");
    DivisionConfig d;
    d.name = r.Text("name", Txt::NotEmpty().Because("a placement is named after it"));
    d.minPercentile = r.Float("minPercentile", Num::Fraction().Because("a share of the league's span"));
    d.maxPercentile = r.Float("maxPercentile", Num::Unused());
    d.promotionCount = r.Int("promotionCount", Num::NotNegative());
    d.demotionCount = r.Int("demotionCount", Num::NotNegative());
    d.cohortSize = r.Int("cohortSize", Num::Positive().Because("the players of one division board"));
    d.reward = r.Records<DivisionRewardConfig>("reward", Items::Any());
    // The two groups may fill the board exactly: with a cohortSize of 50, 10 promoted and 40
    // demoted pass, but 10 and 41 fail.
    r.Check(
        "promotionCount", d.promotionCount + d.demotionCount <= d.cohortSize,
        "with \"demotionCount\" must not exceed \"cohortSize\" (promoted and demoted ranks would overlap)");
    // Starts at the second row, as each is compared with the one before. Equal values fail too:
    // after a row at 3, GetRewardRow could never reach another row at 3.
    for (size_t i = 1; i < d.reward.size(); ++i)
        if (d.reward[i].minRank <= d.reward[i - 1].minRank) {
            // The key is built by hand to point at the row at fault. It counts from 0, so
            // "reward[2].minRank" means the third row.
            r.Check("reward[" + std::to_string(i) + "].minRank", false,
                    "must be above the row before (a rank takes the first row that reaches it)");
            break;
        }
    return d;
}

std::vector<DivisionConfig> DivisionConfig::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<DivisionConfig>(array, "divisions");
}

LeagueConfig LeagueConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "LeagueConfig");
    LeagueConfig l;
    l.name = r.Text("name", Txt::NotEmpty().Because("a placement is named after it"));
    l.minScore = r.Long("minScore", Num::NotNegative());
    l.maxScore = r.Long("maxScore", Num::NotNegative());
    l.division =
        r.Records<DivisionConfig>("divisions", Items::AtLeast(1).Because("a score is placed in a division"));
    // Equal scores pass, which makes a league with a span of 0.
    r.Check("maxScore", l.maxScore >= l.minScore, "must be at least \"minScore\" (the league's span)");
    // Unlike the reward rows, equal neighbours are accepted here: 0.5, 0.5, 0 passes, while 0.5,
    // 0.6 fails at divisions[1].
    for (size_t i = 1; i < l.division.size(); ++i)
        if (l.division[i].minPercentile > l.division[i - 1].minPercentile) {
            r.Check("divisions[" + std::to_string(i) + "].minPercentile", false,
                    "must not be above the division before (divisions run from the top down)");
            break;
        }
    return l;
}

std::vector<std::shared_ptr<LeagueConfig>> LeagueConfig::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<LeagueConfig>(array, "_leagues");
}

GhostsData GhostsData::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "GhostsData");
    GhostsData g;
    g.accountId = r.Text("accountId", Txt::NotEmpty().Because("the rival's id on the boards"));
    // The marker may stand anywhere in the id, not just at its start.
    r.Check("accountId", g.accountId.find("__GHOST_") != std::string::npos,
            "must hold \"__GHOST_\" (it marks the entry as a ghost)");
    g.firstName = r.Text("firstName", Txt::NotEmpty().Because("the boards show it"));
    g.lastName = r.Text("lastName", Txt::Any());
    g.portrait = r.Text("portrait", kPortrait);
    g.defeated = r.Text("defeated", Txt::Unused());
    g.bountyText = r.Text("bountyText", Txt::Unused());
    g.vehc = r.Text("vehicle", Txt::Refers(Ref::PlayerVehicle).Because("the car it drives as a bounty"));
    g.vehcPaint = r.Int("vehcPaint", Num::Unused());
    g.vehcArmor = r.Int("vehcArmor", Num::AtLeast(1).Because("an armour level of that car"));
    // Any length is accepted at this point because the required length depends on "scores", which
    // is read next.
    g.levels = r.Ints("levels", Items::Any(), Num::AtLeast(1));
    g.score =
        r.Longs("scores", Items::AtLeast(1).Because("indexed by the player's level"), Num::NotNegative());
    // An index that fits the scores then fits the levels as well. With 30 scores, 30 or more
    // levels pass and 29 fail.
    r.Check("levels", g.levels.size() >= g.score.size(), [&] {
        return "needs at least as many entries as \"scores\" (both are indexed by the player's level), not " +
               std::to_string(g.levels.size());
    });
    return g;
}

std::vector<std::shared_ptr<GhostsData>> GhostsData::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<GhostsData>(array, "ghosts");
}

GuestInfoConfig GuestInfoConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "GuestInfoConfig");
    // rows 1 to 4 of the guest manager's tables of starting scores and level ranges
    constexpr auto row = Num::Between(1, 4).Because("a row of the guest manager's table");
    GuestInfoConfig g;
    g.accountId = r.Text("accountId", Txt::NotEmpty().Because("the guest's id on the boards"));
    r.Check("accountId", g.accountId.find("__Guest_Friend") != std::string::npos,
            "must hold \"__Guest_Friend\" (it marks the entry as a guest friend)");
    g.firstName = r.Text("firstName", Txt::NotEmpty().Because("the boards show it"));
    g.lastName = r.Text("lastName", Txt::Any());
    g.portrait = r.Text("portrait", kPortrait);
    // These are offsets, so no lower bound is set on the entries: [-1, 2] stands for -1, 0 or 1.
    // The armour pair below holds levels and has to start at 1 or higher.
    g.vehcRange = r.Ints("vehcRange", Items::Pair().Because("a [min, max) offset of the vehicle number"));
    Ordered(r, "vehcRange", g.vehcRange);
    g.vehcArmrRng =
        r.Ints("vehcArmrRng", Items::Pair().Because("a [min, max) armour level"), Num::AtLeast(1));
    Ordered(r, "vehcArmrRng", g.vehcArmrRng);
    g.updateCooldown = r.Int("updateCooldown", Num::Unused());
    // Holds a row number from 1 to 4, not a score. levelRange likewise names a row instead of
    // giving a range.
    g.initScore = r.Int("initScore", row);
    g.scoreRangeK = r.Int("scoreRangeK", Num::Unused());
    g.scoreRateK = r.Int("scoreRateK", Num::Unused());
    g.giftCooldown = r.Int("giftCooldown", Num::Unused());
    g.giftRepayK = r.Int("giftRepayK", Num::Unused());
    g.levelCooldown = r.Int("levelCooldown", Num::AtLeast(1).Because("a row of the guest manager's table"));
    g.levelRange = r.Int("levelRange", row);
    return g;
}

std::vector<std::shared_ptr<GuestInfoConfig>> GuestInfoConfig::ToList(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<GuestInfoConfig>(array, "guests");
}

}  // namespace DataStructures
