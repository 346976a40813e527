#include "config/league_configs.h"

#include "config/economy_lists.h"

namespace DataStructures {

DivisionRewardConfig DivisionRewardConfig::FromJSON(const platform::JSONObject& js) {
    DivisionRewardConfig r;
    r.gem = js.GetInt("gem");
    r.gold = js.GetInt("gold");
    r.minRank = js.GetInt("minRank");
    return r;
}

std::vector<DivisionRewardConfig> DivisionRewardConfig::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<DivisionRewardConfig>(array);
}

const DivisionRewardConfig* DivisionConfig::GetRewardRow(int32_t rank) const {
    for (const auto& row : reward)
        if (row.minRank >= rank) return &row;
    return nullptr;
}

DivisionConfig DivisionConfig::FromJSON(const platform::JSONObject& js) {
    DivisionConfig d;
    d.name = js.GetString("name");
    d.minPercentile = js.GetFloat("minPercentile");
    d.maxPercentile = js.GetFloat("maxPercentile");
    d.promotionCount = js.GetInt("promotionCount");
    d.demotionCount = js.GetInt("demotionCount");
    d.cohortSize = js.GetInt("cohortSize");
    d.reward = DivisionRewardConfig::ToArr(js.GetArray("reward"));
    return d;
}

std::vector<DivisionConfig> DivisionConfig::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<DivisionConfig>(array);
}

LeagueConfig LeagueConfig::FromJSON(const platform::JSONObject& js) {
    LeagueConfig l;
    l.name = js.GetString("name");
    l.minScore = js.GetLong("minScore");
    l.maxScore = js.GetLong("maxScore");
    l.division = DivisionConfig::ToArr(js.GetArray("divisions"));
    return l;
}

std::vector<std::shared_ptr<LeagueConfig>> LeagueConfig::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<LeagueConfig>(array);
}

GhostsData GhostsData::FromJSON(const platform::JSONObject& js) {
    GhostsData g;
    g.accountId = js.GetString("accountId");
    g.firstName = js.GetString("firstName");
    g.lastName = js.GetString("lastName");
    g.portrait = js.GetString("portrait");
    g.defeated = js.GetString("defeated");
    g.bountyText = js.GetString("bountyText");
    g.vehc = js.GetString("vehicle");
    g.vehcPaint = js.GetInt("vehcPaint");
    g.vehcArmor = js.GetInt("vehcArmor");
    g.levels = js.GetIntArray("levels");
    g.score = js.GetLongArray("scores");
    return g;
}

std::vector<std::shared_ptr<GhostsData>> GhostsData::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<GhostsData>(array);
}

GuestInfoConfig GuestInfoConfig::FromJSON(const platform::JSONObject& js) {
    GuestInfoConfig g;
    g.accountId = js.GetString("accountId");
    g.firstName = js.GetString("firstName");
    g.lastName = js.GetString("lastName");
    g.portrait = js.GetString("portrait");
    g.vehcRange = js.GetIntArray("vehcRange");
    g.vehcArmrRng = js.GetIntArray("vehcArmrRng");
    g.updateCooldown = js.GetInt("updateCooldown");
    g.initScore = js.GetInt("initScore");
    g.scoreRangeK = js.GetInt("scoreRangeK");
    g.scoreRateK = js.GetInt("scoreRateK");
    g.giftCooldown = js.GetInt("giftCooldown");
    g.giftRepayK = js.GetInt("giftRepayK");
    g.levelCooldown = js.GetInt("levelCooldown");
    g.levelRange = js.GetInt("levelRange");
    return g;
}

std::vector<std::shared_ptr<GuestInfoConfig>> GuestInfoConfig::ToList(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<GuestInfoConfig>(array);
}

}  // namespace DataStructures
