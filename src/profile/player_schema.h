// The one- and two-letter keys of the saved profile and of its saved-values map "z".
#pragma once

namespace Vireo {

// The names sit side by side in one object, so no two here may share a value. Changing a value
// cuts the field off from profiles already saved under the old one. The single letters still free
// are f, j, q, t, w and y.
struct NewPlayerSchema {
    // Two letters long: plain "n" belongs to DivisionIndex below.
    static constexpr const char* Nickname = "ni";
    static constexpr const char* Avatar = "i";
    static constexpr const char* Level = "l";
    static constexpr const char* XP = "x";
    // Coins, Gems and Keys repeat the letters that the wallet code defines for itself when it
    // writes gold, gems and keys; a change must be made in both places.
    static constexpr const char* Coins = "c";
    static constexpr const char* Gems = "g";
    static constexpr const char* VehicleSet = "v";
    static constexpr const char* DroneSet = "d";
    static constexpr const char* PickupSet = "p";
    static constexpr const char* AchievementSet = "a";
    static constexpr const char* Mission = "m";
    // The check for losses on saving removes this key from both sides before comparing.
    static constexpr const char* DailyChallenge = "h";
    // Its value is a nested map, and MiscellaneousSchema names the keys inside it.
    static constexpr const char* Miscellaneous = "z";
    static constexpr const char* LastUpdated = "u";
    static constexpr const char* SpinSet = "s";
    static constexpr const char* Rewards = "r";
    static constexpr const char* Possessions = "o";
    static constexpr const char* LeagueIndex = "e";
    static constexpr const char* DivisionIndex = "n";
    static constexpr const char* BountyCollectedCount = "b";
    static constexpr const char* Keys = "k";
    // grants recorded but not yet paid (a level-up's reward until its popup pays it); local only,
    // never sent to the server
    static constexpr const char* PendingGrants = "pg";
};

// A separate set of names from the profile's own, so letters repeat with other meanings: "s" is
// HighScore here and SpinSet there, "l" is LeftDroneTutorial here and Level there. A key must
// therefore be used with the object it belongs to. Free single letters are j, q, y and z.
struct MiscellaneousSchema {
    static constexpr const char* HighScore = "s";
    static constexpr const char* MaxDistance = "x";
    static constexpr const char* LaunchCount = "c";
    static constexpr const char* FirstLaunchTime = "t";
    static constexpr const char* FirstVersion = "f";
    static constexpr const char* CurrentVersion = "v";
    static constexpr const char* LeftDroneTutorial = "l";
    static constexpr const char* RightDroneTutorial = "r";
    static constexpr const char* DailyChallengeTutorial = "h";
    static constexpr const char* MissionTutorial = "u";
    static constexpr const char* ShowMissionNotification = "n";
    static constexpr const char* BackgroundIndex = "i";
    static constexpr const char* AchievementGames = "a";
    static constexpr const char* BossGames = "b";
    static constexpr const char* DailyGames = "d";
    static constexpr const char* MissionGames = "m";
    static constexpr const char* LevelUpTime = "e";
    static constexpr const char* RacesSinceLevelUp = "p";
    static constexpr const char* TotalRaces = "o";
    static constexpr const char* BountyTutorial = "w";
    static constexpr const char* LeagueTutorial = "g";
    static constexpr const char* KeyRegenTimestamp = "k";
    // The one long key in this map; it has to stay spelled as it is for saved values to be found.
    static constexpr const char* GuestTargetScore = "guest-mgr-target-score";
};

}  // namespace Vireo
