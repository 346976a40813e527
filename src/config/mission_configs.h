// The mission pack ("MISSION_PACK01"), the ranked achievements ("ACHIEVEMENTS_CONFIG") and the
// daily challenge days ("TEMPLATE_DAILY_PICKUP").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/cost.h"
#include "platform/json_node.h"

// One goal of a mission; "factory" names its kind, and the other keys refine it per kind.
class MissionGoalConfig {
public:
    std::string factory;
    int32_t objective = 0;  // a count, distance, score, gold, level or multiplier, by kind
    std::string bannerText;
    std::string text;  // description; when empty, text1 and text2 on two lines
    std::string text1;
    std::string text2;
    bool cumulative = false;  // progress carries over from run to run
    bool twoLine = false;
    bool twoLinePause = false;

    // kind-specific
    bool magnet = false;                // gold: only coins pulled in by the magnet
    std::vector<std::string> vicTypes;  // kill: enemy types that count
    bool pristine = false;              // kill: only while the vehicle is undamaged
    std::string deathType;              // kill: death tag the kill must carry; empty is any
    std::string type;                   // pickup: pickup type; upgrade: item kind
    float timeLimit = 0;                // die: seconds into the run; 0 is any time
    bool barricade = false;             // sideswipe: barricades only
    bool threshold = false;             // upgrade: progress is the level reached
    std::string item;                   // upgrade: item kind that counts; empty is any
    bool vehicle = false;               // upgrade: part upgrades do not count
    int32_t score = 0;                  // avoid-pickups: above 0 progress is score, else distance
    std::vector<std::string> pickups;   // avoid/collect-pickups: the pickup types concerned
    std::vector<std::string> powerups;  // pickup-stack: power-ups active together
    std::vector<int32_t> lanes;         // avoid-lanes: numbered from 1 as written
    std::vector<std::string> enemies;   // kill-all: types that must not get past; empty is any
    float timer = 0;                    // timed pickup: seconds between pickups
    bool hideNum = false;               // progress shows "0/1"
    int32_t coinReward = 0;             // "cr"
    int32_t gemReward = 0;              // "gr", shown instead of gold when above 0
    bool highScore = false;             // score: the target is the saved high score

    static MissionGoalConfig FromJSON(const platform::JSONObject& js);
    static std::vector<MissionGoalConfig> ToArr(const std::vector<platform::JSONNode>& array);
};

// One mission of the pack, at most three goals.
class MissionConfig {
public:
    std::string id;  // a whole number written as text: the mission upload record carries it as a number
    std::vector<MissionGoalConfig> goals;
    DataStructures::Cost skipCost;
    int32_t gemReward = 0;  // "reward": gems when a completed mission is closed
    bool end = false;       // the pack's closing mission

    static MissionConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<MissionConfig>> ToArr(const std::vector<platform::JSONNode>& array);
};

// What one achievement rank asks for.
class GoalConfig {
public:
    std::string factory;  // empty or unknown: the rank never progresses
    int64_t objective = 0;
    std::string rewardTxt;
    std::string icon;  // texture resource path, extension stripped on load
    std::string title;
    bool cumulative = false;  // key "cumalative": progress survives the achievement screen
    std::string description;

    static GoalConfig FromJSON(const platform::JSONObject& js);
};

class RewardConfig {
public:
    int32_t gem = 0;
    int32_t gold = 0;  // not read by the game

    static RewardConfig FromJSON(const platform::JSONObject& js);
};

class RankConfig {
public:
    GoalConfig goal;
    RewardConfig reward;

    static RankConfig FromJSON(const platform::JSONObject& js);
    static std::vector<RankConfig> ToArr(const std::vector<platform::JSONNode>& array);
};

class AchievementConfig {
public:
    std::string id;  // the saved achievement state refers to it
    std::string shortId;
    std::string name;
    std::vector<RankConfig> rank;  // the saved rank indexes it

    static AchievementConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<AchievementConfig>> ToArr(
        const std::vector<platform::JSONNode>& array);
};

// Day d of the daily streak, counting from 0; days past the table use its last entry.
class DailyChallengeConfig {
public:
    int32_t goal = 0;           // daily pickups to collect that day
    DataStructures::Cost cost;  // the day's reward
    std::string spritename;

    static DailyChallengeConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<DailyChallengeConfig>> ToArr(
        const std::vector<platform::JSONNode>& array);
};
