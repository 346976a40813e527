// The daily-challenge popup of the menu: one entry per challenge day (reward, today's colours,
// ticks on the days done), today's stars and the time left of the challenge day. Opening it
// collects a reward that waits. It reads the profile's challenge state each time it is enabled.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/ui/delegates.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
}  // namespace engine

class DailyChallengeConfig;

class DailyDayDetails : public engine::Behaviour {
  public:
    // scene data
    engine::Label* day = nullptr;
    engine::Label* reward = nullptr;
    engine::Sprite* icon = nullptr;
    engine::Sprite* BGSprite = nullptr;
    engine::Color todayColor = engine::Color::white();
    engine::Color normalColor = engine::Color::white();
    engine::Color todayLabelColor = engine::Color::white();
    engine::Color normalLabelColor = engine::Color::white();
    engine::GameObject* tickMark = nullptr;

    // Shows challenge day i (0-based) against the profile's streak.
    void Init(const DailyChallengeConfig& config, int i);
};

class DailyScript : public engine::Behaviour {
  public:
    // scene data
    std::vector<DailyDayDetails*> days;
    engine::GameObject* CloseButton = nullptr;
    engine::Label* currentDay = nullptr;
    engine::Label* currentProgress = nullptr;
    engine::Label* timeLeft = nullptr;
    engine::Label* actualTimer = nullptr;
    engine::GameObject* starSprite = nullptr;

    void OnEnable() override;  // the full refresh, and the waiting reward collected
    void OnDisable() override;
    void Update() override;  // the time left

    void PopulateDailyDayDetails();
    void PopulateToday();
    void ShowRewardNotificationIfAvailable();
    static int64_t GetDailyChallengeTimer();  // s left of the challenge day; -1 when none began
    void CloseButtonOnTap(engine::GameObject* go);

  private:
    engine::Delegates<>::Id closeListener_ = 0;
};

namespace UI {
// Fills "DailyChallengePopup" (which carries the ZVPopup) and its "Window" with the daily layout.
DailyScript* BuildDailyPopup(engine::GameObject* popup);
}  // namespace UI
