/*
 * Turns the JSON of missions, achievements and daily challenge days into config records, reading
 * each value together with the rule it has to meet. The records nest: a mission holds goals and a
 * skip cost, and an achievement holds ranks, each of which pairs a goal with a reward. Inside a
 * FromJSON the plain reads come first and the checks that compare or combine fields come after
 * them, because those checks look at the fields already filled. The list functions pass a whole
 * array to economy_lists, which yields the records by value or behind shared pointers.
 */
#include "config/mission_configs.h"

#include "config/economy_lists.h"

using namespace ConfigRules;

namespace {

// The values "factory" may take in a mission goal. The kind checks at the end of
// MissionGoalConfig::FromJSON compare against these same spellings, so renaming a kind here
// without changing it there would leave its check never applying.
constexpr std::string_view kGoalKinds[] = {"MissionGoalAvoidBarricade",
                                           "MissionGoalAvoidDamage",
                                           "MissionGoalAvoidLanes",
                                           "MissionGoalAvoidMissile",
                                           "MissionGoalAvoidPickups",
                                           "MissionGoalBoostKill",
                                           "MissionGoalChangeLanes",
                                           "MissionGoalCollectPickups",
                                           "MissionGoalDestroyBarricade",
                                           "MissionGoalDestroyMissile",
                                           "MissionGoalDie",
                                           "MissionGoalDistance",
                                           "MissionGoalEnd",
                                           "MissionGoalGold",
                                           "MissionGoalKill",
                                           "MissionGoalKillAll",
                                           "MissionGoalMultiplier",
                                           "MissionGoalPickup",
                                           "MissionGoalPickupStack",
                                           "MissionGoalPickupTimed",
                                           "MissionGoalScore",
                                           "MissionGoalSideswipe",
                                           "MissionGoalUpgrade"};
// the pickup and power-up types the run's pickups carry
constexpr std::string_view kPickupTypes[] = {
    "currency",       "daily",          "wrench", "powerup_magnet", "powerup_speed_burst",
    "powerup_double", "powerup_scoreK", "bounty", "revive",         "mystery"};
// Serves two keys of a mission goal, "item" and, for upgrade goals, "type". Both add OrEmpty, so
// an empty string passes as well.
constexpr std::string_view kUpgradeItems[] = {"armor", "main-weapon", "side-weapon", "turret", "pickup"};
// A separate set from the mission kinds: "MissionGoalKill" is no valid factory for an achievement,
// nor "AchievementGoalKill" for a mission.
constexpr std::string_view kAchievementKinds[] = {
    "AchievementGoalScore",       "AchievementGoalKill",     "AchievementMilestones", "AchievementGoalCoins",
    "AchievementGoalAvoidHazard", "AchievementGoalBossKill", "AchievementGoalVideo"};
// Shared by the coin and gem rewards of goals, missions and achievement ranks; 0 passes and means
// that nothing of that currency is given.
constexpr auto kReward = Num::NotNegative().Because("a reward is never negative");

}  // namespace

// Works in two stages. First it reads the keys of all kinds, with rules loose enough for any kind,
// then it tightens them by factory. A new kind that depends on a key needs its check in the second
// stage, since the first accepts empty lists and zeros.
MissionGoalConfig MissionGoalConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "MissionGoalConfig");
    // Has no OrEmpty, so an empty string does not match. It covers the entries of "pickups" and
    // "powerups" and, further down, the "type" of the two single-pickup kinds.
    constexpr auto pickupType = Txt::OneOf(kPickupTypes);
    MissionGoalConfig g;
    g.factory = r.Text("factory", Txt::OneOf(kGoalKinds).Because("any other kind is no goal"));
    // Zero is let through here because closing goals and high-score goals have no use for a
    // written target; the check below demands a positive number from the rest.
    g.objective = r.Int("objective", Num::NotNegative());
    g.bannerText = r.Text("bannerText", Txt::Any());
    g.text = r.Text("text", Txt::Any());
    g.text1 = r.Text("text1", Txt::Any());
    g.text2 = r.Text("text2", Txt::Any());
    g.cumulative = r.Flag("cumulative");
    g.twoLine = r.Flag("twoLine");
    g.twoLinePause = r.Flag("twoLinePause");
    g.magnet = r.Flag("magnet");
    g.vicTypes =
        r.Texts("vicTypes", Items::Any(), Txt::Refers(Ref::EnemyKind).Because("a kill of this kind counts"));
    g.pristine = r.Flag("pristine");
    g.deathType = r.Text("deathType", Txt::Any());
    // Left open at this point because its vocabulary depends on the factory: "wrench" suits a
    // pickup goal and "turret" an upgrade goal. The checks below pick the right list.
    g.type = r.Text("type", Txt::Any());
    g.timeLimit = r.Float("timeLimit", Num::NotNegative().Because("seconds; 0 means any time"));
    g.barricade = r.Flag("barricade");
    g.threshold = r.Flag("threshold");
    g.item = r.Text("item", Txt::OneOf(kUpgradeItems).OrEmpty());
    g.vehicle = r.Flag("vehicle");
    g.score = r.Int("score", Num::NotNegative());
    g.pickups = r.Texts("pickups", Items::Any(), pickupType);
    g.powerups = r.Texts("powerups", Items::Any(), pickupType);
    g.lanes = r.Ints("lanes", Items::Any(), Num::Lane().Because("lanes are 1 to 5"));
    g.enemies =
        r.Texts("enemies", Items::Any(), Txt::Refers(Ref::EnemyKind).Because("an enemy of this kind counts"));
    g.timer = r.Float("timer", Num::NotNegative().Because("seconds"));
    g.hideNum = r.Flag("hideNum");
    g.coinReward = r.Int("cr", kReward);
    g.gemReward = r.Int("gr", kReward);
    g.highScore = r.Flag("highScore");

    // what each kind reads
    if (g.factory != "MissionGoalEnd" && !g.highScore)
        r.CheckNumber("objective", g.objective,
                      Num::Positive().Because("the goal completes when progress reaches it"));
    // Either "text" or "text1" is enough, but "text2" alone is not: it is the second line of the
    // two-line form and cannot stand without the first.
    r.Check("text", !g.text.empty() || !g.text1.empty(),
            "must not be empty when \"text1\" is (the mission screen shows the goal's description)");
    // An empty type fails here, unlike in the upgrade check that follows, because a pickup goal
    // has to name what is collected.
    if (g.factory == "MissionGoalPickup" || g.factory == "MissionGoalPickupTimed")
        r.CheckText("type", g.type, pickupType.Because("the pickup type to collect"));
    if (g.factory == "MissionGoalUpgrade")
        r.CheckText("type", g.type, Txt::OneOf(kUpgradeItems).OrEmpty().Because("the item kind upgraded"));
    // The plain read accepts 0, which is what a goal of another kind holds by default; a timed
    // goal with 0 seconds would leave no time for the next pickup.
    if (g.factory == "MissionGoalPickupTimed")
        r.CheckNumber("timer", g.timer, Num::Positive().Because("the time within which pickups must follow"));
    if (g.factory == "MissionGoalPickupStack")
        r.Check("powerups", !g.powerups.empty(),
                "needs at least 1 entry: the power-ups that must run together");
    if (g.factory == "MissionGoalAvoidLanes")
        r.Check("lanes", !g.lanes.empty(), "needs at least 1 entry: the lanes to keep out of");
    // Applies to "MissionGoalKill" and not to "MissionGoalKillAll", whose list is "enemies" and
    // where an empty list stands for any enemy.
    if (g.factory == "MissionGoalKill")
        r.Check("vicTypes", !g.vicTypes.empty(), "needs at least 1 entry: the kinds of enemy that count");
    return g;
}

// Sets no limit on the number of goals; the limit of one to three is stated where MissionConfig
// reads its "goals" key.
std::vector<MissionGoalConfig> MissionGoalConfig::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<MissionGoalConfig>(array, "goals");
}

MissionConfig MissionConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "MissionConfig");
    MissionConfig m;
    m.id = r.Text("id", Txt::Whole().Because("the mission upload carries it as a number"));
    // Four goals would leave the last without a progress slot, so raising the upper bound also
    // means widening the progress a mission keeps.
    m.goals = r.Records<MissionGoalConfig>(
        "goals", Items::Between(1, 3).Because("the mission keeps progress for three"));
    m.skipCost = r.Record<DataStructures::Cost>("skipCost");
    m.gemReward = r.Int("reward", kReward);
    m.end = r.Flag("end");
    return m;
}

// Missions come back behind shared pointers, so several holders can keep the same record, while
// the goals inside are stored by value.
std::vector<std::shared_ptr<MissionConfig>> MissionConfig::ToArr(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<MissionConfig>(array, "Goals");
}

GoalConfig GoalConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "GoalConfig");
    GoalConfig g;
    g.factory = r.Text("factory", Txt::OneOf(kAchievementKinds).Because("any other kind never progresses"));
    // Read as 64 bits, unlike a mission goal's objective, and required to be above 0 for all kinds
    // without exception, since a zero would become the divisor.
    g.objective =
        r.Long("objective", Num::Positive().Because("the achievement screen divides progress by it"));
    g.rewardTxt = r.Text("rewardTxt", Txt::Any());
    g.icon = r.Text("icon", Txt::Names(Asset::Picture));
    g.title = r.Text("title", Txt::NotEmpty().Because("the achievement entry shows it"));
    g.cumulative = r.Flag("cumalative");  // the texts spell it so; "cumulative" is not read here
    g.description = r.Text("description", Txt::Any());
    return g;
}

RewardConfig RewardConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "RewardConfig");
    RewardConfig c;
    c.gem = r.Int("gem", kReward);
    c.gold = r.Int("gold", Num::Unused());
    return c;
}

// Adds no rule of its own; the limits on the two halves stand in GoalConfig and RewardConfig.
RankConfig RankConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "RankConfig");
    RankConfig c;
    c.goal = r.Record<GoalConfig>("goal");
    c.reward = r.Record<RewardConfig>("reward");
    return c;
}

std::vector<RankConfig> RankConfig::ToArr(const std::vector<platform::JSONNode>& array) {
    return economy_lists::Records<RankConfig>(array, "rank");
}

AchievementConfig AchievementConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "AchievementConfig");
    AchievementConfig a;
    a.id = r.Text("id", Txt::NotEmpty().Because("the saved achievement refers to it"));
    a.shortId = r.Text("shortId", Txt::Unused());
    a.name = r.Text("name", Txt::NotEmpty().Because("shown when a rank is completed"));
    // With three ranks the valid saved indexes are 0 to 2, and with none even index 0 would be out
    // of range. Because saves hold a position, inserting or reordering ranks changes which one an
    // existing save points to.
    a.rank = r.Records<RankConfig>("rank", Items::AtLeast(1).Because("the player's saved rank indexes them"));
    return a;
}

std::vector<std::shared_ptr<AchievementConfig>> AchievementConfig::ToArr(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<AchievementConfig>(array, "achievements");
}

DailyChallengeConfig DailyChallengeConfig::FromJSON(const platform::JSONObject& js) {
    const Reader r(js, "DailyChallengeConfig");
    DailyChallengeConfig d;
    d.goal = r.Int("goal", Num::Positive().Because("the day completes when progress reaches it"));
    d.cost = r.Record<DataStructures::Cost>("cost");
    // The Cost type is used here for what the player receives. One currency is enough: 500 gold
    // with 0 gems passes, while 0 of both fails.
    r.Check("cost", d.cost.gold > 0 || d.cost.gem > 0, "must grant gold or gems (the day's reward)");
    d.spritename = r.Text("spritename", Txt::Shows(Asset::Sprite).Because("the day card's icon"));
    return d;
}

// The order of the array carries meaning, as a day of the streak is looked up by its position.
std::vector<std::shared_ptr<DailyChallengeConfig>> DailyChallengeConfig::ToArr(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<DailyChallengeConfig>(array, "Challenges");
}
