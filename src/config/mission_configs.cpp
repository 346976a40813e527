#include "config/mission_configs.h"

#include "config/economy_lists.h"

MissionGoalConfig MissionGoalConfig::FromJSON(const platform::JSONObject& js) {
    MissionGoalConfig g;
    g.factory = js.GetString("factory");
    g.objective = js.GetInt("objective");
    g.bannerText = js.GetString("bannerText");
    g.text = js.GetString("text");
    g.text1 = js.GetString("text1");
    g.text2 = js.GetString("text2");
    g.cumulative = js.GetBool("cumulative");
    g.twoLine = js.GetBool("twoLine");
    g.twoLinePause = js.GetBool("twoLinePause");
    g.magnet = js.GetBool("magnet");
    g.vicTypes = js.GetStringArray("vicTypes");
    g.pristine = js.GetBool("pristine");
    g.deathType = js.GetString("deathType");
    g.type = js.GetString("type");
    g.timeLimit = js.GetFloat("timeLimit");
    g.barricade = js.GetBool("barricade");
    g.threshold = js.GetBool("threshold");
    g.item = js.GetString("item");
    g.vehicle = js.GetBool("vehicle");
    g.score = js.GetInt("score");
    g.pickups = js.GetStringArray("pickups");
    g.powerups = js.GetStringArray("powerups");
    g.lanes = js.GetIntArray("lanes");
    g.enemies = js.GetStringArray("enemies");
    g.timer = js.GetFloat("timer");
    g.hideNum = js.GetBool("hideNum");
    g.coinReward = js.GetInt("cr");
    g.gemReward = js.GetInt("gr");
    g.highScore = js.GetBool("highScore");
    return g;
}

std::vector<MissionGoalConfig> MissionGoalConfig::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<MissionGoalConfig>(array);
}

MissionConfig MissionConfig::FromJSON(const platform::JSONObject& js) {
    MissionConfig m;
    m.id = js.GetString("id");
    m.goals = MissionGoalConfig::ToArr(js.GetArray("goals"));
    m.skipCost = DataStructures::Cost::FromJSON(js.GetObject("skipCost"));
    m.gemReward = js.GetInt("reward");
    m.end = js.GetBool("end");
    return m;
}

std::vector<std::shared_ptr<MissionConfig>> MissionConfig::ToArr(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<MissionConfig>(array);
}

GoalConfig GoalConfig::FromJSON(const platform::JSONObject& js) {
    GoalConfig g;
    g.factory = js.GetString("factory");
    g.objective = js.GetLong("objective");
    g.rewardTxt = js.GetString("rewardTxt");
    g.icon = js.GetString("icon");
    g.title = js.GetString("title");
    g.cumulative = js.GetBool("cumalative");  // the texts spell it so; "cumulative" is not read here
    g.description = js.GetString("description");
    return g;
}

RewardConfig RewardConfig::FromJSON(const platform::JSONObject& js) {
    RewardConfig r;
    r.gem = js.GetInt("gem");
    r.gold = js.GetInt("gold");
    return r;
}

RankConfig RankConfig::FromJSON(const platform::JSONObject& js) {
    RankConfig r;
    r.goal = GoalConfig::FromJSON(js.GetObject("goal"));
    r.reward = RewardConfig::FromJSON(js.GetObject("reward"));
    return r;
}

std::vector<RankConfig> RankConfig::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<RankConfig>(array);
}

AchievementConfig AchievementConfig::FromJSON(const platform::JSONObject& js) {
    AchievementConfig a;
    a.id = js.GetString("id");
    a.shortId = js.GetString("shortId");
    a.name = js.GetString("name");
    a.rank = RankConfig::ToArr(js.GetArray("rank"));
    return a;
}

std::vector<std::shared_ptr<AchievementConfig>> AchievementConfig::ToArr(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<AchievementConfig>(array);
}

DailyChallengeConfig DailyChallengeConfig::FromJSON(const platform::JSONObject& js) {
    DailyChallengeConfig d;
    d.goal = js.GetInt("goal");
    d.cost = DataStructures::Cost::FromJSON(js.GetObject("cost"));
    d.spritename = js.GetString("spritename");
    return d;
}

std::vector<std::shared_ptr<DailyChallengeConfig>> DailyChallengeConfig::ToArr(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<DailyChallengeConfig>(array);
}
