/*
 * Runs the menu's views, top bar, dialogs and the reveal of unclaimed rewards. Awake maps view
 * states to their containers; after that a stack of states tells what is open, its last entry
 * being the current view. Going forward, ShowView hides the current view, pushes the new state and
 * shows it inside a callback given to the screen transition. Going back, BackButtonOnTap pops and
 * hides first, and ShowView only shows what is then on top. The top bar is matched to the stack
 * after each change, so UpdateHUDButtons has to come after the push or pop.
 */
#include "screens/shell/hud_manager.h"

#include <utility>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/unclaimed_reward_data.h"
#include "platform/device.h"
#include "profile/player_data.h"
#include "profile/settings_manager.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/shell/abstract_view.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/zv_screen_transition.h"
#include "screens/shop/shop_script.h"

namespace {
// The HUD is stored as the owner because a lambda cannot be compared later; Unlisten removes the
// handlers by that owner. A button the scene lacks is skipped.
void Listen(engine::GameObject* go, HUDManager* owner, std::function<void()> fn) {
    if (!go) return;
    engine::ClickListener::Get(go)->onClick.Add(owner, [fn = std::move(fn)](engine::GameObject*) { fn(); });
}

void Unlisten(engine::GameObject* go, HUDManager* owner) {
    if (go)
        if (auto* l = go->GetComponent<engine::ClickListener>()) l->onClick.RemoveOwner(owner);
}

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// ---- lifecycle

void HUDManager::Awake() {
    if (instance_ && instance_ != this) engine::Debug::LogWarning("HUDManager: a second menu view manager takes over");
    instance_ = this;
    ViewStateStack.clear();
    const std::pair<ViewState, AbstractView*> views[] = {
        {ViewState::MainMenu, MainContainer},         {ViewState::UpgradesMenu, UpgradesContainer},
        {ViewState::DronesMenu, DronesContainer},     {ViewState::GemsShop, GemsShopContainer},
        {ViewState::CoinsShop, CoinsShopContainer},   {ViewState::PickupsShop, PickupsShopContainer},
        {ViewState::DailyRewards, DailyRewardsContainer}, {ViewState::Achievement, AchievementContainer},
        {ViewState::Shop, ShopContainer},             {ViewState::Leaderboards, LeaderboardsContainer},
        {ViewState::KeysShop, KeysShopContainer},
    };
    for (const auto& [state, view] : views) {
        // A view missing from the scene is still entered, as null, so ToggleView passes over it
        // quietly. Its warning is for states with no entry, such as ChestsShop, which is used only
        // as a section of the shop.
        Views[state] = view;
        // the shop's sections show as the scene has them, inside the shop view
        if (view && state != ViewState::GemsShop && state != ViewState::CoinsShop && state != ViewState::KeysShop)
            view->HideView();
    }
}

void HUDManager::OnEnable() {
    ZVActionManager::Resource::OnUpdate.Add(this, &HUDManager::OnResourceUpdate);
    ZVActionManager::Audio::MusicSettingChange.Add(this, &HUDManager::MusicSettingsChange);
    ZVActionManager::GameInit::OnDataManagetInitComplete.Add(this, &HUDManager::DataManagerLoaded);
    Listen(GemsButton, this, [this] { OpenGemsShop(); });
    Listen(MainMenuCoinsButton, this, [this] { OpenCoinsShop(); });
    Listen(CoinsButton, this, [this] { OpenCoinsShop(); });
    Listen(KeysButton, this, [this] { OpenKeysShop(); });
    Listen(BackButton, this, [this] { BackButtonOnTap(); });
}

void HUDManager::OnDisable() {
    ZVActionManager::Resource::OnUpdate.Remove(this, &HUDManager::OnResourceUpdate);
    ZVActionManager::Audio::MusicSettingChange.Remove(this, &HUDManager::MusicSettingsChange);
    ZVActionManager::GameInit::OnDataManagetInitComplete.Remove(this, &HUDManager::DataManagerLoaded);
    for (engine::GameObject* go : {GemsButton, MainMenuCoinsButton, CoinsButton, KeysButton, BackButton})
        Unlisten(go, this);
}

void HUDManager::Start() {
    // the bar shows the wallet from the first frame, while the opening cover still grows
    UpdateHUDButtons();
    // The stack is still empty, so CurrentViewState also answers MainMenu: the callback turns that
    // view off, pushes it and turns it on again, leaving one entry at the bottom.
    ShowView(ViewState::MainMenu, false);
    if (mainMenuSource) mainMenuSource->SetEnabled(Managers::SettingsManager::Music);
    CheckIfUnclaimedChest();
}

void HUDManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

// ---- views

ViewState HUDManager::CurrentViewState() const {
    // Silent, unlike GetTopView, because an empty stack is normal until Start's first push has
    // run.
    return ViewStateStack.empty() ? ViewState::MainMenu : ViewStateStack.back();
}

ViewState HUDManager::GetTopView() const {
    if (ViewStateStack.empty()) {
        engine::Debug::LogWarning("HUDManager: the view stack is empty; the main menu stands for its top");
        return ViewState::MainMenu;
    }
    return ViewStateStack.back();
}

void HUDManager::ShowView(ViewState viewState, bool isBackPressed) {
    const int32_t level = PlayerData::CurrentPlayerLevel();
    std::function<void()> filled;
    // The transition may run the callback after this HUD is destroyed, so the callbacks hold a
    // handle and test it instead of using a bare pointer.
    engine::Handle<HUDManager> self(this);
    if (isBackPressed) {
        // Level 2 sends number 11 with "main_screen_2", level 3 sends 16 with "main_screen_3";
        // other levels send nothing. This happens only on the way back to the main menu.
        if (viewState == ViewState::MainMenu && (level == 2 || level == 3))
            AnalyticsEvents::Instance()->LogFTUEvent(level == 2 ? 11 : 16, "main_screen_" + std::to_string(level));
        // The caller has already popped and hidden the old view, so this one is shown at once and
        // nothing is pushed; only the top bar waits for the callback.
        ToggleView(viewState, true);
        filled = [self] {
            if (self) self->UpdateHUDButtons();
        };
    } else {
        filled = [self, viewState] {
            HUDManager* hud = self.get();
            if (!hud) return;
            // The view to hide is looked up when the callback runs, not when ShowView was called.
            // It has to come before the push, which makes the new state the current one.
            hud->ToggleView(hud->CurrentViewState(), false);
            hud->PushView(viewState);
            hud->ToggleView(viewState, true);
            hud->UpdateHUDButtons();
        };
    }
    if (screenTransition)
        screenTransition->TransitionToScreen(std::move(filled), nullptr);
    else
        filled();
    // Logged right away, whether or not the transition has already run the callback.
    LogScreenEvent(viewState);
}

void HUDManager::PushView(ViewState state) { ViewStateStack.push_back(state); }

ViewState HUDManager::PopView() {
    const ViewState top = GetTopView();
    if (!ViewStateStack.empty()) ViewStateStack.pop_back();
    return top;
}

void HUDManager::ToggleView(ViewState viewState, bool isEnabled) {
    const auto it = Views.find(viewState);
    if (it == Views.end()) {
        engine::Debug::LogWarning(std::string("HUDManager: no view for ") + ::ToString(viewState));
        return;
    }
    if (it->second) it->second->ToggleView(isEnabled);
}

void HUDManager::BackButtonOnTap() {
    if (BackButtonCallback) {
        // Emptied before the call, so the callback serves one tap only and may set a new one for
        // the next without it being wiped afterwards.
        std::function<void()> once = std::exchange(BackButtonCallback, nullptr);
        once();
        return;
    }
    // Back is offered above the main menu only; the back key may still reach here
    if (ViewStateStack.size() <= 1) return;
    // With MainMenu and Shop on the stack, Shop is popped and hidden, then MainMenu, now on top,
    // is shown without a second push.
    ToggleView(PopView(), false);
    ShowView(CurrentViewState(), true);
}

// ---- top bar and shop shortcuts

void HUDManager::OpenShopSection(ViewState section, ViewState logged) {
    if (CurrentViewState() != ViewState::Shop) {
        ShowView(ViewState::Shop, false);
        // ShowView has just logged Shop, which has no name in LogScreenEvent and sends nothing, so
        // this is the one event for the opening.
        LogScreenEvent(logged);
    }
    // Runs for a shop that is already open too; in that case no screen event is sent.
    if (Shop) StartRoutine(Shop->FocusItem(section));
}

void HUDManager::OpenGemsShop() { OpenShopSection(ViewState::GemsShop, ViewState::GemsShop); }
void HUDManager::OpenCoinsShop() { OpenShopSection(ViewState::CoinsShop, ViewState::CoinsShop); }
void HUDManager::OpenKeysShop() { OpenShopSection(ViewState::KeysShop, ViewState::KeysShop); }
// The two arguments differ on purpose of the log: this opening is sent as "store_coins", while
// ChestsShop itself would be sent as "main_screen".
void HUDManager::OpenChestsShop() { OpenShopSection(ViewState::ChestsShop, ViewState::CoinsShop); }

void HUDManager::UpdateResources() {
    const int32_t gold = PlayerData::ResourceHandler().CurrentGold();
    const std::string text = std::to_string(gold);
    // Both gold labels are written whichever view is open, so neither is out of date when
    // UpdateHUDButtons swaps the coin buttons.
    if (MainMenuCoinsLabel) MainMenuCoinsLabel->SetPlainText(text);
    if (CoinsLabel) CoinsLabel->SetPlainText(text);
    if (GemsLabel) GemsLabel->SetPlainText(std::to_string(PlayerData::ResourceHandler().CurrentGems()));
    Utils::Log("PlayerData.Gold.ToString : " + text);
}

void HUDManager::UpdateHUDButtons() {
    const bool main = CurrentViewState() == ViewState::MainMenu;
    SetActive(BackButtonContainer, !main);
    SetActive(CoinsButtonContainer, !main);
    SetActive(MainMenuCoinsButtonContainer, main);
    UpdateResources();
}

// ---- dialogs

void HUDManager::ShowAlert(const std::string& title, const std::string& message) {
    if (!AlertPopup) {
        engine::Debug::LogWarning("HUDManager: no alert popup for \"" + title + "\"");
        return;
    }
    AlertPopup->Show(title, message);
}

void HUDManager::ShowConfirmDialog(const std::string& title, const std::string& message, const std::string& okText,
                                   const std::string& cancelText, ConfirmCallback callback) {
    if (!AlertPopup) {
        // a question that cannot be asked is declined, so the caller never waits forever
        engine::Debug::LogWarning("HUDManager: no alert popup for \"" + title + "\"; answered no");
        if (callback) callback(false);
        return;
    }
    AlertPopup->ShowConfirmDialog(title, message, okText, cancelText, std::move(callback));
}

void HUDManager::ShowForceUpdate() {
    ShowConfirmDialog("New Version Available", "Zelvana requires an update to continue! Update now?", "Update", "",
                      [](bool status) {
                          // The HUD is looked up when the answer comes, as the one that asked may
                          // be gone by then; with none, the answer is dropped.
                          if (HUDManager* hud = Instance()) hud->GameUpdateCallback(status);
                      });
}

void HUDManager::ShowSoftUpdate() {
    ShowConfirmDialog("New Version Available", "There's a new update available! Update now?", "Update", "Cancel",
                      [](bool status) {
                          if (HUDManager* hud = Instance()) hud->GameUpdateCallback(status);
                      });
}

void HUDManager::GameUpdateCallback(bool status) {
    if (!status) return;
    Utils::GoToAppStore();
    platform::Device::Quit();
}

void HUDManager::AnimateScreenTransition() { SetActive(ScreenTransitionAnimation, true); }

void HUDManager::ShowLoading(const std::string& text) {
    // Calls are not counted: while the panel is up a second ShowLoading changes nothing, not even
    // the text, and a single HideLoading closes it.
    if (!LoadingLabel || !LoadingPanel || LoadingPanel->activeSelf()) return;
    LoadingLabel->SetText(text);
    LoadingPanel->SetActive(true);
}

void HUDManager::HideLoading() {
    if (!LoadingLabel || !LoadingPanel || !LoadingPanel->activeSelf()) return;
    LoadingPanel->SetActive(false);
    LoadingLabel->SetText("Loading...");
}

void HUDManager::CheckIfUnclaimedChest() {
    const auto& rewards = PlayerData::unclaimedRewards();
    if (rewards.empty() || !rewards.front()) return;
    const Missions::UnclaimedRewardData& record = *rewards.front();
    // Returning here or below takes nothing off the list, so the reward is still in front at the
    // next check.
    if (!rewardScript) {
        engine::Debug::LogWarning("HUDManager: no chest reward panel for unclaimed reward " + record.unique_id);
        return;
    }
    DataManager* data = DataManager::Instance();
    if (!data) {
        engine::Debug::LogWarning("HUDManager: no configuration to reveal unclaimed reward " + record.unique_id);
        return;
    }
    const Models::ChestRewardItem item(static_cast<CaseRewardType>(record.reward_type), record.unique_id, record.amt,
                                       record.entity_id);
    // The reward itself is in the record; a chest the configuration lacks only changes the
    // picture, so the player still gets what was won.
    ChestType type = ChestType::free;
    if (auto chest = data->GetChestById(record.chest_id))
        type = chest->Type;
    else
        engine::Debug::LogWarning("HUDManager: no chest " + record.chest_id + " for unclaimed reward " +
                                  record.unique_id + "; shown as a free chest");
    rewardScript->Init(item, type, GachaChestSource::FreeChest);
    // the records wait in turn: the next shows once this one is claimed, so none is left behind
    const engine::Handle<HUDManager> self(this);
    // A copy, because record refers into the rewards, and the claim may have removed it by the
    // time the callback runs.
    const std::string shown = record.unique_id;
    rewardScript->OnClaimFinished = [self, shown] {
        HUDManager* hud = self.get();
        if (!hud) return;
        const auto& left = PlayerData::unclaimedRewards();
        // With rewards A and B waiting, claiming A leaves B in front and B is revealed next. If A
        // is still in front, checking again would only show it once more, over and over, so the
        // chain stops.
        if (!left.empty() && left.front() && left.front()->unique_id == shown) {
            engine::Debug::LogWarning("HUDManager: unclaimed reward " + shown + " was not claimed");
            return;
        }
        hud->CheckIfUnclaimedChest();
    };
    // Comes last, so the panel already has its reward and its callback when it wakes.
    rewardScript->gameObject()->SetActive(true);
}

void HUDManager::LogScreenEvent(ViewState viewState) {
    AnalyticsEvents::ui_type = AnalyticsEvents::UIType::Screen;
    // The name is static and keeps its last value. Without this reset a state that has no case,
    // such as Leaderboards, would be sent under the previous screen's name instead of not at all.
    AnalyticsEvents::ui_name = "";
    switch (viewState) {
        case ViewState::MainMenu:
        case ViewState::ChestsShop: AnalyticsEvents::ui_name = "main_screen"; break;
        case ViewState::UpgradesMenu:
            AnalyticsEvents::ui_name = "upgrade_car";
            // At level 3 this extra event goes out before the screen's own one below.
            if (PlayerData::CurrentPlayerLevel() == 3)
                AnalyticsEvents::Instance()->LogFTUEvent(17, "optional_car_upgrade_screen");
            break;
        case ViewState::DronesMenu: AnalyticsEvents::ui_name = "upgrade_drone"; break;
        case ViewState::GemsShop: AnalyticsEvents::ui_name = "store_gems"; break;
        case ViewState::CoinsShop: AnalyticsEvents::ui_name = "store_coins"; break;
        case ViewState::PickupsShop: AnalyticsEvents::ui_name = "upgrade_pickup"; break;
        case ViewState::Achievement: AnalyticsEvents::ui_name = "achievements"; break;
        case ViewState::KeysShop: AnalyticsEvents::ui_name = "store_keys"; break;
        default: break;
    }
    if (!AnalyticsEvents::ui_name.empty()) AnalyticsEvents::Instance()->LogUIOpened();
}

// ---- music

void HUDManager::MusicSettingsChange(bool state) {
    // The menu's source is switched on and off as a component, not muted by volume as AudioManager
    // does with its own music.
    if (mainMenuSource) mainMenuSource->SetEnabled(state);
}

// Applies the stored setting once more when loading is done, in case Start read it before then.
void HUDManager::DataManagerLoaded() { MusicSettingsChange(Managers::SettingsManager::Music); }
