// Names of the game's local-store keys (all used with the game store).
#pragma once

class LocalStoreKey {
public:
    static constexpr const char* PlayerData = "kestrel-player-data";     // text: the profile's JSON
    static constexpr const char* Settings = "kestrel-settings-data";     // text: the settings' JSON
    static constexpr const char* BountData = "bounty-data";              // text: the bounty save's JSON
    static constexpr const char* PlayerNickname = "PlayerNickname";
    static constexpr const char* DeviceId = "dd";
    static constexpr const char* FreeChestClaimTimestamp = "free-chest-claim-timestamp";        // long
    static constexpr const char* FreeChestFreeVideoCount = "free-chest-free-video-count";       // int
    static constexpr const char* DailyRewardLastClaimedDay = "daily-reward-last-claimed-day";   // int
    static constexpr const char* DailyRewardLastClaimedTimestamp = "daily-reward-last-claimed-timestamp";  // long
    static constexpr const char* OnboardStep = "onboard-step";    // name of the last onboarding step
    static constexpr const char* isFirstTime = "is-first-time";   // bool
    static constexpr const char* ftue_events = "ftue_events";     // string array of logged steps
    static constexpr const char* booster_shown = "booster_shown"; // bool
    static constexpr const char* KestrelAPIAuthorizationToken = "kaaen";  // stored form of the access token
    static constexpr const char* KestrelAPIAuthIdx1 = "randomI";
    static constexpr const char* KestrelAPIAuthLen1 = "currentL";
    static constexpr const char* KestrelAPIAuthIdx2 = "refreshId";
    static constexpr const char* KestrelAPIAuthLen2 = "nextL";
    static constexpr const char* KestrelSyncTasks = "kestrel-sync-tasks";  // text: the upload queue's JSON
    static constexpr const char* LastPlayerDataSyncTimestamp = "last-player-sync-ts";  // long
    static constexpr const char* LastLoginTime = "l-lg-tm";                            // long
    static constexpr const char* LastLoginAttempt = "l-lg-at";                         // long
};
