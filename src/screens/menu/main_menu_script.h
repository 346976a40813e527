// The main menu view: each time it shows it settles what the player must see first (a required
// or offered update, the onboarding's next step, the week's league results, newer data on the
// server), refreshes the player's level and avatar, and carries Play (one key per run) and the
// feature buttons, each locked below its unlock level.
#pragma once

#include <string>

#include "engine/routine.h"
#include "screens/shell/abstract_view.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
}  // namespace engine

class Avatar;
class LeaderboardRankingScript;

class MainMenuScript : public AbstractView {
public:
    static constexpr float kRunStartDelay = 1.3f;  // the cover plays between the key and the run

    // scene data: labels and pictures
    engine::Label* PlayerLevel = nullptr;
    engine::Sprite* PlayerAvatar = nullptr;
    engine::Label* DailyGiftTimer = nullptr;
    Avatar* VehicleAvatar = nullptr;  // the vehicle preview; none in a scene without it
    // scene data: buttons
    engine::GameObject* PlayButton = nullptr;
    engine::GameObject* UpgradesButton = nullptr;
    engine::GameObject* DronesButton = nullptr;
    engine::GameObject* SettingsButton = nullptr;
    engine::GameObject* MissionsButton = nullptr;
    engine::GameObject* AchievementsButton = nullptr;
    engine::GameObject* DailyGiftButton = nullptr;
    engine::GameObject* PickupsShopButton = nullptr;
    engine::GameObject* DailyChallengeButton = nullptr;
    engine::GameObject* ChestsButton = nullptr;
    engine::GameObject* LeaderboardsButton = nullptr;
    // scene data: popups the buttons open
    engine::GameObject* SettingsContainer = nullptr;
    engine::GameObject* MissionsContainer = nullptr;
    engine::GameObject* DailyChallengeContainer = nullptr;
    engine::GameObject* AvatarSelectionContainer = nullptr;
    LeaderboardRankingScript* rankingScript = nullptr;

    bool isLoadingGame = false;  // a key is spent and the run is loading

    void OnEnable() override;
    void OnDisable() override;

    void SceneLoaded();  // the refresh
    void CheckPlayerDataOutSync();
    bool CanClaimDailyReward() const;
    void UpdatePlayerAvatar();
    void PlayerAvatarOnTap();
    void PlayButtonOnTap(engine::GameObject* go);
    void ConsumeKeyAndLoadGame();
    void LoadGame();
    void TrackGameStartEvent();

    // feature buttons
    void UpgradesButtonOnTap();
    void DronesButtonOnTap();
    void SettingsButtonOnTap();
    void MissionsButtonOnTap();
    void AchievementsButtonOnTap();
    void DailyGiftButtonOnTap();
    void PickupsShopButtonOnTap();
    void DailyChallengeButtonOnTap();
    void ChestsButtonOnTap();
    void LeaderboardsButtonOnTap();

private:
    engine::Routine WaitForOnboarding();
    static bool ManagersExist();
    void Listen(bool on);
};
