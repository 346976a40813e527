// A badge on a menu button: a mark and an optional count of what the player can do there now
// (affordable upgrades, a free chest, a finished mission, daily rewards, claimable achievements).
// It reads the profile once a second while shown.
#pragma once

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
}  // namespace engine

namespace Managers {

enum class NotifType { Upgrades = 0, Drones, Pickups, Chests, Missions, DailyChallenges, Achievements };

class NotifWidget : public engine::Behaviour {
  public:
    static constexpr float kRefreshTime = 1;  // s between two reads of the profile
    static constexpr const char* kRoutine = "UpdateNotifCoroutine";

    // ---- scene data
    NotifType Type = NotifType::Upgrades;
    engine::Sprite* BG = nullptr;    // on an object of its own, switched with the badge
    engine::Label* Label = nullptr;  // the count, shown when not 0

    void OnEnable() override;

    void SetNotifActive(bool enabled, int value);
    void UpdateNotif();
    engine::Routine UpdateNotifCoroutine();
};

}  // namespace Managers

namespace UI {

// A hidden badge at the button's top right corner ("Notif").
Managers::NotifWidget* AddNotifWidget(engine::GameObject* button, Managers::NotifType type);

}  // namespace UI
