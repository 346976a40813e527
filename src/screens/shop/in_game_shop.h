// The in-run shop: a player short of gems or keys gets the insufficient-funds alert, then the gem
// store panel with its back button. While it is open the revive offer's clock waits for it. The
// store panel's gem packs come with the shop sections.
#pragma once

#include <cstdint>
#include <string>

#include "config/config_enums.h"
#include "engine/behaviour.h"

class AlertPopupScript;
namespace engine {
class GameObject;
}

namespace UI {

class InGameShop : public engine::Behaviour {
  public:
    static InGameShop* Instance() { return instance_; }

    // ---- scene data
    AlertPopupScript* alertScript = nullptr;
    engine::GameObject* gemStore = nullptr;  // the gem store panel
    engine::GameObject* backButtonParent = nullptr;
    engine::GameObject* BackButton = nullptr;

    bool IsShopOpen = false;  // from the alert until the back button

    // ---- lifecycle
    void Awake() override;
    void OnEnable() override;  // the resource report and the back button
    void OnDisable() override;
    void OnDestroy() override;

    // ---- steps
    void OnResourceRequired(ResourceType type, int32_t amt);  // keys and gems only
    void ShowAlertAndOpenStore(const std::string& title, const std::string& message);
    void OpenShop();
    void BackButtonOnTap();
    void ShowAlert(const std::string& title, const std::string& message);

  private:
    bool storePending_ = false;  // the alert now shown opens the store when it closes
    static inline InGameShop* instance_ = nullptr;
};

// The shop under the run's interface root, closed: the store panel, the back button and the alert it
// shows (the scene's own when given, else one of the shop's, for a shop built alone).
InGameShop* BuildInGameShop(engine::GameObject* uiRoot, AlertPopupScript* alert = nullptr);

}  // namespace UI
