// The menu scene's view manager: the stack of full-screen views switched behind the screen
// transition, the top bar (Back, gold, gems and the shop shortcuts), the shared alert and
// confirm dialogs, the loading panel, the menu music and the first unclaimed chest reward.
//
// One per visit of "MainMenuScene"; Instance() reads none once the scene is gone.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "screens/shell/view_state.h"

namespace engine {
class AudioSource;
class GameObject;
class Label;
}  // namespace engine

class AbstractView;
class AlertPopupScript;
class ChestRewardScript;
class ShopScript;
class ZVScreenTransition;

class HUDManager : public engine::Behaviour {
  public:
    using ConfirmCallback = std::function<void(bool)>;  // true for the confirm button

    static HUDManager* Instance() { return instance_; }

    // scene data: the top bar
    engine::Label* MainMenuCoinsLabel = nullptr;  // gold on the main menu
    engine::Label* CoinsLabel = nullptr;          // gold on the other views
    engine::Label* GemsLabel = nullptr;
    engine::GameObject* GemsButton = nullptr;
    engine::GameObject* MainMenuCoinsButton = nullptr;
    engine::GameObject* CoinsButton = nullptr;
    engine::GameObject* KeysButton = nullptr;
    engine::GameObject* BackButton = nullptr;
    engine::GameObject* MainMenuCoinsButtonContainer = nullptr;
    engine::GameObject* CoinsButtonContainer = nullptr;
    engine::GameObject* BackButtonContainer = nullptr;
    // scene data: the views
    AbstractView* MainContainer = nullptr;
    AbstractView* UpgradesContainer = nullptr;
    AbstractView* DronesContainer = nullptr;
    AbstractView* GemsShopContainer = nullptr;
    AbstractView* CoinsShopContainer = nullptr;
    AbstractView* PickupsShopContainer = nullptr;
    AbstractView* DailyRewardsContainer = nullptr;
    AbstractView* AchievementContainer = nullptr;
    AbstractView* ShopContainer = nullptr;
    AbstractView* LeaderboardsContainer = nullptr;
    AbstractView* KeysShopContainer = nullptr;
    // scene data: the rest
    AlertPopupScript* AlertPopup = nullptr;
    engine::GameObject* ScreenTransitionAnimation = nullptr;  // the run-start cover
    ShopScript* Shop = nullptr;
    engine::AudioSource* mainMenuSource = nullptr;
    engine::GameObject* LoadingPanel = nullptr;
    engine::Label* LoadingLabel = nullptr;
    ChestRewardScript* rewardScript = nullptr;
    ZVScreenTransition* screenTransition = nullptr;

    std::vector<ViewState> ViewStateStack;  // the last is on screen
    std::map<ViewState, AbstractView*> Views;
    std::function<void()> BackButtonCallback;  // one-shot; replaces the next Back press

    // lifecycle
    void Awake() override;  // the scene references are set by then (the builder wakes it last)
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    // views
    ViewState CurrentViewState() const;  // the top; MainMenu while the stack is empty
    ViewState GetTopView() const;        // logged, MainMenu, on an empty stack
    void ShowView(ViewState viewState, bool isBackPressed);
    void PushView(ViewState state);
    ViewState PopView();  // logged, MainMenu, on an empty stack
    void ToggleView(ViewState viewState, bool isEnabled);
    void HideView(ViewState viewState) { ToggleView(viewState, false); }
    void BackButtonOnTap();

    // top bar and shop shortcuts
    void OpenGemsShop();
    void OpenCoinsShop();
    void OpenKeysShop();
    void OpenChestsShop();
    void UpdateResources();
    void UpdateHUDButtons();

    // dialogs
    void ShowAlert(const std::string& title, const std::string& message);
    // With no popup in the scene the answer is false at once.
    void ShowConfirmDialog(const std::string& title, const std::string& message, const std::string& okText,
                           const std::string& cancelText, ConfirmCallback callback);
    void ShowForceUpdate();
    void ShowSoftUpdate();
    void GameUpdateCallback(bool status);

    void AnimateScreenTransition();
    void ShowLoading(const std::string& text);
    void HideLoading();
    void CheckIfUnclaimedChest();
    void LogScreenEvent(ViewState viewState);

    // music
    void MusicSettingsChange(bool state);
    void DataManagerLoaded();

  private:
    void OpenShopSection(ViewState section, ViewState logged);
    void OnResourceUpdate() { UpdateResources(); }
    static inline HUDManager* instance_ = nullptr;
};
