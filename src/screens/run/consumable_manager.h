// The pre-run boosters panel of the game scene: shown at run set-up with the three configured
// consumables (unless onboarding runs or they are still locked), hidden when the run starts.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class GameObject;
}
namespace UI {
class Consumable;
}

namespace Managers {

class ConsumableManager : public engine::Behaviour {
  public:
    static constexpr float kHideTime = 0.2f;  // s the panel takes to scale out

    static ConsumableManager* Instance() { return instance_; }

    std::vector<UI::Consumable*> consumables;  // scene data, in configuration order

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

    void Init();  // at run set-up
    void OnGameStarted();

  private:
    void ScaleTo(engine::Vector3 to, float duration);
    void SetTapsOn(bool on);
    static inline ConsumableManager* instance_ = nullptr;
};

}  // namespace Managers

namespace UI {
// The "Consumables" panel under the game scene's interface root, above the tap-to-start overlay.
Managers::ConsumableManager* BuildConsumablesPanel(engine::GameObject* ui);
}  // namespace UI
