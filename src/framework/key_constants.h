// Name tables of the platform that nothing reads: launch keys and the reward record's JSON keys.
#pragma once

// Fixed strings grouped in three classes that act as namespaces: they hold no state and no
// methods, and the constants are used without an object.
class KeyConstants {
public:
    static constexpr const char* LaunchCount = "launch-count";
    static constexpr const char* FirstLaunch = "first-launch";
    static constexpr const char* FirstVersion = "first-version";
    static constexpr const char* DailyGamesSinceComplete = "daily-games-since-complete";
    static constexpr const char* MissionGamesSinceComplete = "mission-games-since-complete";
    static constexpr const char* AchvGamesSinceComplete = "achv-games-since-complete";
    static constexpr const char* BossGamesSinceEncounter = "boss-games-since-encounter";
    static constexpr const char* ShowMissionNotification = "mission-notif";
    static constexpr const char* HiScore = "hi-score";
    static constexpr const char* BackgroundIndex = "background-index";
    static constexpr const char* DroneTut = "drone-tut";
    static constexpr const char* RightDroneTut = "right-drone-tut";
};

// The texts cannot be inferred from the names: RewardDescription is "ti", while Description in the
// next class is "ds". Data written under one text is not found under another, so a text can change
// only together with the data that uses it.
class RewardItem {
public:
    static constexpr const char* RewardType = "tp";
    static constexpr const char* GameElementId = "ge";
    static constexpr const char* Quantity = "qt";
    static constexpr const char* IsConsumable = "ic";
    static constexpr const char* RewardDescription = "ti";
    static constexpr const char* CustomData = "cd";
    static constexpr const char* ReplacedItem = "ri";
    static constexpr const char* AppliedTo = "at";
};

// No text here equals one of RewardItem's, so the two sets do not clash within one JSON object.
class RoundEndBreakDownSchema {
public:
    static constexpr const char* Key = "key";
    static constexpr const char* Rewards = "rwd";
    static constexpr const char* Description = "ds";
    static constexpr const char* XP = "xp";
};
