#include "screens/menu/main_menu_scene.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/art_names.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui/atlas.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_texture.h"
#include "framework/game_init.h"
#include "framework/game_manager.h"
#include "meta/drone_upgrade_tutorial_builder.h"
#include "meta/feature_tutorial_builder.h"
#include "meta/tutorial_base.h"
#include "profile/player_data.h"
#include "race/avatar.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/chests/chest_templates.h"
#include "screens/garage/drones_views.h"
#include "screens/garage/garage_views.h"
#include "screens/menu/avatar_selection_script.h"
#include "screens/menu/check_if_unlocked.h"
#include "screens/menu/keys_ui_script.h"
#include "screens/menu/main_menu_script.h"
#include "screens/menu/notif_widget.h"
#include "screens/menu/onboarding_script.h"
#include "screens/progress/achievement_menu_script.h"
#include "screens/progress/daily_reward_script.h"
#include "screens/progress/daily_script.h"
#include "screens/progress/leaderboard_ranking_script.h"
#include "screens/progress/leaderboard_script.h"
#include "screens/progress/missions_script.h"
#include "screens/shell/abstract_view.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/audio_manager.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/safe_area_adjust.h"
#include "screens/shell/settings_script.h"
#include "screens/shell/zv_notifications.h"
#include "screens/shell/zv_popup.h"
#include "screens/shell/zv_screen_transition.h"
#include "screens/shop/coins_shop_script.h"
#include "screens/shop/gems_shop_script.h"
#include "screens/shop/keys_shop_script.h"
#include "screens/shop/shop_script.h"
#include "screens/shop/shop_sections.h"

namespace MainMenuScene {

namespace {
using engine::GameObject;
using UI::Child;
using UI::LabelOn;
using UI::MakeButton;
using UI::PanelChild;
using UI::SpriteOn;

constexpr int kW = 640, kH = 1136;
constexpr float kTop = kH / 2.0f;
constexpr float kBarHeight = 100;

// The shop's sections and the feature buttons are named "Background_" or "Button_" and the view.
const engine::ArtUse kViewArt(engine::ArtKind::Sprite, "UI",
                              {"Background_ChestsShop", "Background_CoinsShop", "Background_GemsShop",
                               "Background_KeysShop", "Button_Upgrades", "Button_Drones",
                               "Button_PickupsShop", "Button_DailyGift", "Button_Achievements",
                               "Button_Leaderboards", "Button_Missions", "Button_DailyChallenge",
                               "Button_Settings"},
                              __FILE__);

// Panel depths, back to front.
enum Layer : int { Views = 0, TopBar = 10, Popups = 20, Reward = 25, Alert = 30, Loading = 35, Cover = 40 };
// The popups' windows stand this far under the screen's middle, clear of the banners.
constexpr float kPopupY = -60;
// The onboarding overlay and the tutorials, over the popups; a highlighted button goes one above.
constexpr int kOnboardingDepth = 22;

// Each view's hue over the menus' backdrop.
engine::Color ViewTint(const std::string& view) {
    static const std::map<std::string, engine::Color> tints = {
        {"Shop", {1, 0.86f, 0.8f, 1}},         {"UpgradesMenu", {0.8f, 1, 0.86f, 1}},
        {"PickupsShop", {0.86f, 0.96f, 1, 1}}, {"DailyRewards", {0.95f, 0.8f, 1, 1}},
        {"Achievement", {0.96f, 0.84f, 1, 1}}, {"Leaderboards", {0.8f, 0.96f, 0.96f, 1}},
    };
    const auto it = tints.find(view);
    return it == tints.end() ? engine::Color::white() : it->second;
}

// A full-screen view with its backdrop and a title under the top bar; the screen of each view
// fills it in.
template <class View = AbstractView>
View* MakeView(GameObject* parent, const std::string& name, const std::string& background,
               const std::string& title) {
    GameObject* go = Child(parent, name);
    UI::BackdropOn(go, 0, ViewTint(background));  // a tall window's view reaches its edges
    if (!title.empty()) LabelOn(Child(go, "Title", {0, kTop - kBarHeight - 50, 0}), 2, 40, title);
    return go->AddComponent<View>();
}

// The player's current vehicle beside Play, drawn with its parts; a tap on it opens the upgrades.
// Its collider is on once the refresh has shown the vehicle.
Avatar* BuildVehiclePreview(GameObject* menu) {
    Avatar* preview = UI::BuildAvatarDisplay(Child(menu, "VehiclePreview", {-215, 150, 0}), 2);
    GameObject* car = preview->gameObject();
    car->layer = engine::UILayer;
    preview->boxCollider = car->AddComponent<engine::BoxCollider>();
    preview->ToggleCollider(false);
    return preview;
}

// The main menu: the title, the player's level and avatar, the vehicle, Play, and the feature
// buttons in a grid below it.
MainMenuScript* BuildMainView(GameObject* views) {
    GameObject* go = Child(views, "MainContainer");
    go->SetActive(false);  // its view manager shows it once it has started
    UI::BackdropOn(go, 0);
    auto* view = go->AddComponent<MainMenuScript>();
    LabelOn(Child(go, "Logo", {0, 330, 0}), 2, 72, "ZELVANA");
    GameObject* avatar = Child(go, "PlayerAvatar", {-250, 420, 0});
    view->PlayerAvatar = SpriteOn(avatar, PlayerData::Avatar(), 2, 80, 80);
    view->PlayerAvatar->SetAtlas("Avatars");
    avatar->layer = engine::UILayer;
    avatar->AddComponent<engine::BoxCollider>()->size = {80, 80};
    view->PlayerLevel = LabelOn(Child(go, "PlayerLevel", {-150, 420, 0}), 2, 30, "LVL");
    view->VehicleAvatar = BuildVehiclePreview(go);
    // Play keeps the screen's middle under it (the touch scripts tap (0, 150)), beside the vehicle
    view->PlayButton = MakeButton(go, "PlayButton", ZV_UI("Button_Play"), {50, 150, 0}, 3, 300, 120, "PLAY");
    GameObject* features = Child(go, "Features", {-200, 0, 0});
    auto* grid = features->AddComponent<engine::Grid>();
    grid->cellWidth = 200;
    grid->cellHeight = 130;
    grid->maxPerLine = 3;
    // the garage sells the cars and their upgrades: the tutorials that lead there call it the shop
    const std::vector<std::pair<std::string, std::string>> buttons = {
        {"Upgrades", "CAR SHOP"},   {"Drones", "DRONES"},
        {"PickupsShop", "PICKUPS"}, {"DailyGift", "DAILY"},
        {"Achievements", "AWARDS"}, {"Leaderboards", "RANKS"},
        {"Missions", "MISSIONS"},   {"DailyChallenge", "CHALLENGE"},
        {"Settings", "SETTINGS"},
    };
    std::map<std::string, GameObject*> made;
    for (const auto& [name, text] : buttons)
        made[name] = MakeButton(features, name + "Button", "Button_" + name, {}, 3, 180, 110, text);
    grid->Reposition();
    view->UpgradesButton = made["Upgrades"];
    view->DronesButton = made["Drones"];
    view->PickupsShopButton = made["PickupsShop"];
    view->DailyGiftButton = made["DailyGift"];
    view->DailyGiftTimer = view->DailyGiftButton->GetComponentInChildren<engine::Label>(true);  // built hidden
    view->AchievementsButton = made["Achievements"];
    view->LeaderboardsButton = made["Leaderboards"];
    view->MissionsButton = made["Missions"];
    view->DailyChallengeButton = made["DailyChallenge"];
    view->SettingsButton = made["Settings"];
    // the shop button at the bottom, inside the screen's safe area
    GameObject* safe = UI::SafeAreaFrame(go, views->GetComponentInParent<engine::UIRoot>(), "BottomSafeArea");
    GameObject* bottom = UI::PinToEdge(safe, "Bottom", UI::SafeAreaEdge::Edge::Bottom, kH / 2.0f - 440);
    view->ChestsButton = MakeButton(bottom, "ChestsButton", ZV_UI("Button_Shop"), {}, 3, 300, 90, "SHOP");
    using Managers::NotifType;
    UI::AddNotifWidget(made["Upgrades"], NotifType::Upgrades);
    UI::AddNotifWidget(made["Drones"], NotifType::Drones);
    UI::AddNotifWidget(made["PickupsShop"], NotifType::Pickups);
    UI::AddNotifWidget(made["Missions"], NotifType::Missions);
    UI::AddNotifWidget(made["DailyChallenge"], NotifType::DailyChallenges);
    UI::AddNotifWidget(made["Achievements"], NotifType::Achievements);
    UI::AddNotifWidget(view->ChestsButton, NotifType::Chests);
    return view;
}

// The shop: its four sections side by side in a list that centres one of them.
ShopScript* BuildShop(GameObject* views, HUDManager* hud) {
    ShopScript* shop = MakeView<ShopScript>(views, "ShopContainer", "Shop", "SHOP");
    GameObject* list = Child(shop->gameObject(), "Sections", {0, -50, 0});
    auto* clip = list->AddComponent<engine::Panel>();
    clip->depth = Views + 1;
    clip->clipping = engine::Clipping::SoftClip;
    clip->SetClipRegion({0, 0}, {kW, 860});
    list->AddComponent<engine::ScrollView>();
    list->layer = engine::UILayer;
    list->AddComponent<engine::BoxCollider>()->size = {kW, 860};
    GameObject* gridGo = Child(list, "Grid");
    auto* grid = gridGo->AddComponent<engine::Grid>();
    grid->cellWidth = kW;
    grid->cellHeight = 860;
    auto section = [gridGo](const std::string& name, const std::string& title) {
        GameObject* go = Child(gridGo, name);
        SpriteOn(go, "Background_" + name, 1, kW - 40, 820);
        LabelOn(Child(go, "Title", {0, 370, 0}), 3, 32, title);
        return go;
    };
    shop->ChestsShop = section("ChestsShop", "CHESTS");
    shop->CoinsShop = section("CoinsShop", "COINS");
    shop->GemsShop = section("GemsShop", "GEMS");
    shop->KeysShop = section("KeysShop", "KEYS");
    grid->Reposition();
    shop->Grid = gridGo->AddComponent<engine::CenterOnChild>();
    // the menu's reward panel is built after the shop: the chest section takes it from the HUD
    UI::BuildChestsShop(shop->ChestsShop, nullptr);
    // the three sections that are views of their own
    hud->CoinsShopContainer = UI::BuildCoinsShop(shop->CoinsShop);
    hud->GemsShopContainer = UI::BuildGemsShop(shop->GemsShop);
    hud->KeysShopContainer = UI::BuildKeysShop(shop->KeysShop);
    return shop;
}

// Left: Back (off the main menu) or the main menu's gold; then gold, gems and keys, each pill
// whole inside the bar with its rim clear of the screen's edges. The bar keeps to the screen's
// safe area.
void BuildTopBar(GameObject* ui, HUDManager* hud) {
    GameObject* safe = UI::SafeAreaFrame(ui, ui->GetComponent<engine::UIRoot>(), "TopBarSafeArea");
    GameObject* pin = UI::PinToEdge(safe, "Top", UI::SafeAreaEdge::Edge::Top, kBarHeight / 2);
    GameObject* bar = PanelChild(pin, "TopBar", TopBar);
    SpriteOn(bar, ZV_UI("TopBar"), 0, kW, static_cast<int>(kBarHeight));

    // x spans, from the left: Back -304..-224, gold -214..-38 (on the main menu -304..-128),
    // gems -28..122, keys 132..304
    hud->BackButtonContainer = Child(bar, "BackButtonContainer");
    hud->BackButton = MakeButton(hud->BackButtonContainer, "BackButton", ZV_UI("Button_Back"), {-264, 0, 0},
                                 2, 80, 70, "<");
    UI::AddBackKey(hud->BackButton);  // shown off the main menu only, so the key steps back a view

    auto goldButton = [](GameObject* container, float x, engine::Label*& label) {
        GameObject* button =
            MakeButton(container, "CoinsButton", ZV_UI("Button_Coins"), {x, 0, 0}, 2, 176, 70);
        SpriteOn(Child(button, "Icon_Coin", {-58, 0, 0}), ZV_UI("Icon_Coin"), 4, 46, 46);
        label = button->GetComponentInChildren<engine::Label>();
        label->transform().localPosition = {22, 0, 0};
        label->SetDimensions(110, 70);
        return button;
    };
    hud->MainMenuCoinsButtonContainer = Child(bar, "MainMenuCoinsButtonContainer");
    hud->MainMenuCoinsButton = goldButton(hud->MainMenuCoinsButtonContainer, -216, hud->MainMenuCoinsLabel);
    hud->CoinsButtonContainer = Child(bar, "CoinsButtonContainer");
    hud->CoinsButton = goldButton(hud->CoinsButtonContainer, -126, hud->CoinsLabel);
    // the bar as the main menu has it until the first view is shown under the cover
    hud->BackButtonContainer->SetActive(false);
    hud->CoinsButtonContainer->SetActive(false);

    hud->GemsButton = MakeButton(bar, "GemsButton", ZV_UI("Button_Gems"), {47, 0, 0}, 2, 150, 70);
    SpriteOn(Child(hud->GemsButton, "Icon_Gem", {-48, 0, 0}), ZV_UI("Icon_Gem"), 4, 44, 44);
    hud->GemsLabel = hud->GemsButton->GetComponentInChildren<engine::Label>();
    hud->GemsLabel->transform().localPosition = {20, 0, 0};
    hud->GemsLabel->SetDimensions(90, 70);

    // the count, then the time to the next key or MAX when the wallet is full, in the pill
    hud->KeysButton = MakeButton(bar, "KeysButton", ZV_UI("Button_Keys"), {218, 0, 0}, 2, 172, 70);
    SpriteOn(Child(hud->KeysButton, "Icon_Key", {-60, 0, 0}), ZV_UI("Icon_Key"), 4, 44, 44);
    auto* keys = hud->KeysButton->AddComponent<KeysUIScript>();
    keys->KeyCountLabel = hud->KeysButton->GetComponentInChildren<engine::Label>();
    keys->KeyCountLabel->transform().localPosition = {-20, 0, 0};
    keys->KeyCountLabel->SetDimensions(30, 70);
    keys->MaxKeysLabel = Child(hud->KeysButton, "MaxKeysLabel", {36, 0, 0});
    LabelOn(keys->MaxKeysLabel, 4, 22, "MAX")->SetDimensions(74, 40);
    keys->MaxKeysLabel->SetActive(false);
    keys->CountdownTimerContainer = Child(hud->KeysButton, "CountdownTimerContainer", {36, 0, 0});
    keys->TimerLabel = LabelOn(Child(keys->CountdownTimerContainer, "TimerLabel"), 4, 22, "");
    keys->TimerLabel->SetDimensions(74, 40);
    keys->CountdownTimerContainer->SetActive(false);
    for (engine::Label* l : {keys->TimerLabel, keys->MaxKeysLabel->GetComponent<engine::Label>()})
        l->shrinkToFit = true;
    UI::MatchInk(hud->KeysButton);
}

// The popups that are not views: their owners switch them on and off.
void BuildPopups(GameObject* ui, MainMenuScript* menu) {
    GameObject* popups = PanelChild(ui, "Popups", Popups);
    for (const char* name : {"SettingsPopup", "MissionsPopup", "DailyChallengePopup", "AvatarSelectPopup",
                             "LeagueResultsPopup"}) {
        GameObject* go = Child(popups, name);
        UI::MakeShade(go, "Shade", 0, {0, 0, 0, 0.5f});
        // low enough that a banner under the top bar never covers the window's title or close button
        GameObject* window = Child(go, "Window", {0, kPopupY, 0});
        SpriteOn(window, ZV_UI("PopupWindow"), 1, 560, 760);
        go->AddComponent<ZVPopup>()->tweenTarget = window;
        go->SetActive(false);
    }
    UI::BuildMissionsPopup(popups->FindChild("MissionsPopup"));
    UI::BuildDailyPopup(popups->FindChild("DailyChallengePopup"));
    UI::BuildSettingsPopup(popups->FindChild("SettingsPopup"));
    UI::BuildAvatarSelection(popups->FindChild("AvatarSelectPopup"), menu);
    menu->SettingsContainer = popups->FindChild("SettingsPopup");
    menu->MissionsContainer = popups->FindChild("MissionsPopup");
    menu->DailyChallengeContainer = popups->FindChild("DailyChallengePopup");
    menu->AvatarSelectionContainer = popups->FindChild("AvatarSelectPopup");
    GameObject* results = popups->FindChild("LeagueResultsPopup");
    menu->rankingScript = UI::BuildLeagueResultsPanel(results);
}

// The first-run steps of the menu (the welcome) show on this overlay: a shade without a collider
// (the menu's colliders are switched off instead, so Play stays tappable above it), the message
// box, and Play lifted in its own panel. The menu buttons carry the lock displays it greys.
void BuildOnboarding(GameObject* ui, MainMenuScript* menu, HUDManager* hud) {
    const std::vector<Utils::CheckIfUnlocked*> locks = UI::AddMenuLockDisplays(*menu);
    GameObject* go = PanelChild(ui, "Onboarding", kOnboardingDepth);
    UI::ShadeOn(Child(go, "Shade"), 0, {0, 0, 0, 0.6f});
    auto* onboarding = go->AddComponent<OnboardingScript>();
    onboarding->OnboardingPanelDepth = kOnboardingDepth;
    onboarding->OnboardingPanel = go->GetComponent<engine::Panel>();
    onboarding->OnboardingPanel->SetAlpha(0);
    GameObject* box = Child(go, "MessageBox", {0, 330, 0});
    SpriteOn(box, ZV_UI("Tutorial_MessageBox"), 1, 560, 220);
    onboarding->Title = LabelOn(Child(box, "Title", {0, 60, 0}), 2, 32);
    onboarding->Message = LabelOn(Child(box, "Message", {0, -20, 0}), 2, 24);
    onboarding->Message->SetDimensions(500, 120);
    onboarding->Message->wordWrap = true;
    onboarding->swipArrows = Child(go, "SwipeArrows");
    onboarding->swipArrows->SetActive(false);
    onboarding->ButtonContainer = Tutorials::LiftablePanel(menu->PlayButton);
    onboarding->playButtonTransform = menu->PlayButton;
    onboarding->colliders = Tutorials::MenuColliders(*menu, *hud, menu->PlayButton);
    for (Utils::CheckIfUnlocked* lock : locks)
        if (lock->gameObject() != menu->PlayButton) onboarding->ButtonsToLock.push_back(lock);
}

ChestRewardScript* BuildRewardPanel(GameObject* ui) {
    return UI::BuildChestRewardPanel(ui, Reward);
}

void BuildLoading(GameObject* ui, HUDManager* hud) {
    hud->LoadingPanel = PanelChild(ui, "LoadingPanel", Loading);
    UI::MakeShade(hud->LoadingPanel, "Shade", 0, {0, 0, 0, 0.6f});
    // on a plate of its own, over whatever button lies under the middle of the screen: the text
    // on the plate's header band, the spinner under it
    SpriteOn(Child(hud->LoadingPanel, "Plate", {0, 10, 0}), ZV_UI("PopupWindow"), 1, 380, 240);
    SpriteOn(Child(hud->LoadingPanel, "LoadingSpinner", {0, -22, 0}), ZV_UI("LoadingSpinner"), 2, 96, 96);
    hud->LoadingLabel = LabelOn(Child(hud->LoadingPanel, "Label", {0, 100, 0}), 3, 30, "Loading...");
    hud->LoadingLabel->SetDimensions(320, 40);
    hud->LoadingLabel->shrinkToFit = true;
    hud->LoadingPanel->SetActive(false);
}

// The view change's cover and its blocker, and the run-start cover, over everything.
void BuildCovers(GameObject* ui, HUDManager* hud) {
    GameObject* covers = PanelChild(ui, "Covers", Cover);
    auto* transition = covers->AddComponent<ZVScreenTransition>();
    // the game's round cover, at its full size as wide as the screen's diagonal: grown from
    // nothing it hides every corner, and it is never drawn larger than its picture allows
    transition->transitionObject = Child(covers, "TransitionCover");
    auto* cover = transition->transitionObject->AddComponent<engine::UITexture>();
    cover->SetTexturePath(ZV_TEXTURE("resources/UI/Cover"));
    cover->depth = 1;
    UI::FitToScreenDiagonal(transition->transitionObject);
    transition->StartScale = {0, 0, 1};
    transition->EndScale = {1, 1, 1};
    transition->transitionObject->transform().localScale = transition->StartScale;
    transition->blockCollider = UI::MakeBlocker(covers, "TransitionBlocker", 2);
    transition->blockCollider->SetActive(false);
    hud->screenTransition = transition;

    hud->ScreenTransitionAnimation = Child(covers, "RunStartCover");
    SpriteOn(hud->ScreenTransitionAnimation, ZV_UI("RunStartCover"), 3, kW, kH);
    hud->ScreenTransitionAnimation->SetActive(false);
}

// Starts decoding, off the frame, the atlas pages of every sprite under root (hidden ones too),
// for a part of the screen about to be shown.
void PreparePicturesUnder(GameObject* root) {
    for (const engine::Sprite* s : root->GetComponentsInChildren<engine::Sprite>(true)) {
        const engine::AtlasSprite* a = s->atlas ? s->GetAtlasSprite() : nullptr;
        if (!a) continue;
        const std::vector<engine::Atlas::Page>& pages = s->atlas->pages;
        if (a->page >= 0 && static_cast<size_t>(a->page) < pages.size())
            engine::Resources::PrepareTexture(pages[static_cast<size_t>(a->page)].path);
    }
}

void BuildScene() {
    // The guard sends an unbooted start to the splash; nothing else is built then, so the menu
    // never starts without its configuration.
    engine::GameObject::Create("GameIntegrityManager")->AddComponent<GameIntegrityManager>();
    if (!GameManager::Instance()) return;
    AudioManager::Build("");  // the menus' effects; the view manager plays the menu's music
    BuildMenu();
}
}  // namespace

HUDManager* BuildMenu() {
    GameObject* ui = GameObject::Create("UI Root");
    ui->AddComponent<engine::UIRoot>();

    // The manager wakes last, once every reference below is set.
    GameObject* managerObject = Child(ui, "HUDManager");
    managerObject->SetActive(false);
    auto* hud = managerObject->AddComponent<HUDManager>();
    // The menu's music plays while its source is enabled, which the view manager keeps to the
    // music setting; at the level the run's music plays at.
    hud->mainMenuSource = managerObject->AddComponent<engine::AudioSource>();
    hud->mainMenuSource->loop = true;
    hud->mainMenuSource->playOnAwake = true;
    hud->mainMenuSource->SetVolume(AudioManager::MUSIC_DEFAULT_VOLUME);
    hud->mainMenuSource->clip = engine::Resources::LoadClip(ZV_CLIP("resources/Audio/Music/Menu_01"));

    GameObject* views = PanelChild(ui, "Views", Views);
    MainMenuScript* menu = BuildMainView(views);
    hud->MainContainer = menu;
    hud->UpgradesContainer = UI::BuildUpgradesMenu(
        MakeView<UI::UpgradesMenuScript>(views, "UpgradesContainer", "UpgradesMenu", "CAR SHOP"));
    UI::DronesMenuScript* drones = UI::BuildDronesMenu(views);
    hud->DronesContainer = drones;
    hud->PickupsShopContainer = UI::BuildPickupsShop(MakeView<UI::PickupsShopScript>(views, "PickupsShopContainer", "PickupsShop", "PICKUPS"));
    // the daily rewards are behind a switch that is off: most visits never open them
    auto* daily = MakeView<UI::DailyRewardScript>(views, "DailyRewardsContainer", "DailyRewards", "DAILY REWARDS");
    daily->BuildWhenShown([daily] { UI::BuildDailyRewardsView(daily); });
    hud->DailyRewardsContainer = daily;
    auto* achievements = MakeView<UI::AchievementMenuScript>(views, "AchievementContainer", "Achievement", "ACHIEVEMENTS");
    UI::BuildAchievementsView(achievements);
    hud->AchievementContainer = achievements;
    auto* board = MakeView<UI::LeaderboardScript>(views, "LeaderboardsContainer", "Leaderboards", "LEADERBOARDS");
    UI::BuildLeaderboardsView(board);
    hud->LeaderboardsContainer = board;
    hud->Shop = BuildShop(views, hud);
    hud->ShopContainer = hud->Shop;

    BuildTopBar(ui, hud);
    BuildPopups(ui, menu);
    board->rankingScript = menu->rankingScript;
    board->LeaderboardRankingPanel = menu->rankingScript->gameObject();
    BuildOnboarding(ui, menu, hud);
    Tutorials::BuildFeatureTutorials(ui, menu, hud);
    hud->rewardScript = BuildRewardPanel(ui);
    daily->GiftScript = hud->rewardScript;
    drones->ChestRewardPanel = hud->rewardScript;
    drones->evoContainer = UI::BuildDroneEvoContainer(ui, Reward + 2);
    hud->AlertPopup = UI::BuildAlertPopup(ui, Alert);
    BuildLoading(ui, hud);
    BuildCovers(ui, hud);
    Tutorials::BuildDroneAndUpgradeTutorials(ui, menu, hud);
    UI::BuildNotifications(ui, 33);  // above the alert, under the loading panel

    // the main menu is shown once the cover has filled the screen: its pictures decode meanwhile
    PreparePicturesUnder(menu->gameObject());
    managerObject->SetActive(true);
    return hud;
}

void Register() {
    engine::SceneRegistry::Register("MainMenuScene", BuildScene);
    UI::RegisterChestTemplates();
    UI::RegisterDroneTemplates();
}

}  // namespace MainMenuScene
