/*
 * Turns a report of missing keys or gems into an alert and, once that alert closes, the gem store
 * panel with its back button. The report reaches OnResourceRequired, which words the message;
 * ShowAlertAndOpenStore then sets storePending_ and gives the popup a close action that calls
 * OpenShop. IsShopOpen goes up before the alert appears and comes down in BackButtonOnTap.
 * BuildInGameShop assembles the objects and their references under an inactive parent and
 * activates it last.
 */
#include "screens/shop/in_game_shop.h"

#include <string>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "framework/action_manager.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shop/shop_sections.h"

namespace UI {

namespace {
constexpr int kShopDepth = 50;   // over the revive offer
constexpr int kAlertDepth = 60;  // over the store
}  // namespace

void InGameShop::Awake() {
    instance_ = this;
}

void InGameShop::OnEnable() {
    // Both listeners are removed again in OnDisable, so switching the shop off and on does not
    // leave a tap or a report handled twice.
    ZVActionManager::Resource::PlayerResourceRequired.Add(this, &InGameShop::OnResourceRequired);
    if (auto* button = BackButton ? BackButton->GetComponent<engine::Button>() : nullptr)
        button->onClick.Add(this, [this] { BackButtonOnTap(); });
}

void InGameShop::OnDisable() {
    ZVActionManager::Resource::PlayerResourceRequired.Remove(this, &InGameShop::OnResourceRequired);
    if (auto* button = BackButton ? BackButton->GetComponent<engine::Button>() : nullptr)
        button->onClick.RemoveOwner(this);
}

void InGameShop::OnDestroy() {
    // A newer shop's Awake has already overwritten instance_, so an older one destroyed after it
    // must leave the pointer alone.
    if (instance_ == this) instance_ = nullptr;
}

void InGameShop::OnResourceRequired(ResourceType type, int32_t amt) {
    if (type == ResourceType::keys)
        ShowAlertAndOpenStore("Insufficient Keys", "Requires " + std::to_string(amt) + " more");
    else if (type == ResourceType::gem)
        ShowAlertAndOpenStore("Insufficient Gems", "Requires " + std::to_string(amt) + " more gems");
}

void InGameShop::ShowAlertAndOpenStore(const std::string& title, const std::string& message) {
    IsShopOpen = true;
    if (!alertScript) {
        engine::Debug::LogWarning("[InGameShop] no alert popup: the store opens at once");
        OpenShop();
        return;
    }
    // The alert keeps its close action; only the close of this alert opens the store.
    storePending_ = true;
    alertScript->OnClosePopup = [this] {
        if (!storePending_) return;
        // Cleared at the first close, so when a later plain ShowAlert closes on the same popup,
        // the check above returns and the store stays shut.
        storePending_ = false;
        OpenShop();
    };
    alertScript->Show(title, message);
}

void InGameShop::OpenShop() {
    if (gemStore) gemStore->SetActive(true);
    if (backButtonParent) backButtonParent->SetActive(true);
}

void InGameShop::BackButtonOnTap() {
    if (gemStore) gemStore->SetActive(false);
    if (backButtonParent) backButtonParent->SetActive(false);
    IsShopOpen = false;
}

void InGameShop::ShowAlert(const std::string& title, const std::string& message) {
    if (alertScript) alertScript->Show(title, message);
}

InGameShop* BuildInGameShop(engine::GameObject* uiRoot, AlertPopupScript* alert) {
    engine::GameObject* go = Child(uiRoot, "InGameShop");
    go->SetActive(false);  // wakes once its references are set
    auto* shop = go->AddComponent<InGameShop>();

    shop->gemStore = Child(go, "GemStore");
    shop->gemStore->AddComponent<engine::Panel>()->depth = kShopDepth;
    BackdropOn(shop->gemStore, 0, {0.8f, 0.95f, 1, 1});
    LabelOn(Child(shop->gemStore, "Title", {0, 420, 0}), 1, 48, "GEMS");
    BuildGemsShop(Child(shop->gemStore, "Packs", {0, -40, 0}));
    shop->gemStore->SetActive(false);

    shop->backButtonParent = Child(go, "BackButtonParent");
    shop->backButtonParent->AddComponent<engine::Panel>()->depth = kShopDepth + 1;
    shop->BackButton =
        MakeButton(shop->backButtonParent, "BackButton", ZV_UI("Button_Back"), {-240, 500, 0}, 2, 120, 80, "<");
    shop->BackButton->AddComponent<BackKeyButtonHandler>()->closeButton = shop->BackButton;
    shop->backButtonParent->SetActive(false);

    shop->alertScript =
        alert ? alert
              : BuildAlertPopup(go, kAlertDepth, ZV_TEXTURE("UI/AlertPopup"), ZV_TEXTURE("UI/AlertButton"));
    // OnEnable hooks the back button from here. Had the component woken when it was added,
    // BackButton would still have been null and its tap would have no listener.
    go->SetActive(true);
    return shop;
}

}  // namespace UI
