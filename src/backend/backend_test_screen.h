// Developer screen for exercising the backend client by hand: one button per client operation or
// upload record kind. Only the developer scene "KestrelAPITestScene" holds it; the game never opens it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/behaviour.h"

namespace engine {
class Grid;
}

// The button of one test: shows its label and runs its action on a tap.
class AnalyticsButton : public engine::Behaviour {
  public:
    void Set(const std::string& label, std::function<void()> action);
    const std::string& Label() const { return label_; }
    void Tap() const {
        if (action_) action_();
    }

  private:
    std::string label_;
    std::function<void()> action_;
};

class KestrelAPITester : public engine::Behaviour {
  public:
    static constexpr const char* kSceneName = "KestrelAPITestScene";
    static constexpr const char* kButtonTemplate = "UI/AnalyticsButton";

    engine::Grid* grid = nullptr;                             // parent of the buttons
    std::string analyticsButtonTemplate = kButtonTemplate;  // a button carrying an AnalyticsButton
    std::vector<std::pair<std::string, std::function<void()>>> analyticsMethods;  // in button order

    void Start() override;
    void PopulateButtons();

    // the tests
    void RegisterTest();
    void LoginTest();
    void PlayerGetTest();
    void PlayerSetTest();
    void AchievementTest();
    void AdAnalyticsTest();
    void DailyChallengeTest();
    void DroneUpgradeTest();
    void DroneEvolutionTest();
    void GachaTest();
    void LevelUpTest();
    void MissionTest();
    void CoinsGainedTest();
    void CoinsSpentTest();
    void GemsGainedTest();
    void GemsSpentTest();
    void ReviveTest();
    void RaceTest();
    void DailyRewardTest();
    void VehicleTest();

    // registers the button template and the developer scene
    static void RegisterContent();
};
