#include "screens/run/in_game_hud.h"

#include <limits>
#include <string>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_texture.h"
#include "race/app_data.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/chests/chest_templates.h"
#include "screens/garage/drone_evo_container.h"
#include "screens/garage/drones_views.h"
#include "race/app_data.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/level_up_bar.h"
#include "screens/run/level_up_screen.h"
#include "screens/run/update_score.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/safe_area_adjust.h"
#include "screens/shell/zv_screen_transition.h"

namespace UI {

namespace {
using engine::GameObject;

constexpr int kW = 640, kH = 1136;
constexpr float kTop = kH / 2.0f;

// Panel depths of the scene's interface: the HUD's widgets draw without a panel, under these.
enum Layer : int { Result = 20, LevelPopup = 21, Chest = 22, Evolution = 23, Cover = 40 };

constexpr int kHudDepth = 20;
constexpr float kButtonInTime = 0.3f;  // the continue button's scale-in; the sequence's last wait
constexpr float kGoldSlideTime = 0.35f;
constexpr float kBarFadeTime = 0.3f;

// A modal shade over the whole screen, drawn as the menus' are.
GameObject* Shade(GameObject* parent, float alpha) {
    return MakeShade(parent, "Shade", 0, {0, 0, 0, alpha})->gameObject();
}

// ---- over the road

void BuildRunHUD(GameObject* hudObject, InGameUIController* hud) {
    // The figures along the top, inside the screen's safe area, in one band no deeper than
    // kHudBandDepth: below it the road's own signs come in (a strike's warning, the boss's bar).
    GameObject* safe = SafeAreaFrame(hudObject, hudObject->GetComponentInParent<engine::UIRoot>(), "SafeArea");
    GameObject* top = PinToEdge(safe, "Top", SafeAreaEdge::Edge::Top, 0);
    Child(top, "BandFloor", {0, -kHudBandDepth, 0})->AddComponent<HudBandFloor>();

    // the score at the top centre, the run's gold under it
    GameObject* score = Child(top, "Score", {0, -31, 0});
    SpriteOn(score, ZV_UI("HUD_ScorePlate"), kHudDepth, 176, 52);
    hud->scoreLabel = LabelOn(Child(score, "Label"), kHudDepth + 1, 34);
    hud->scoreLabel->SetWidth(156);
    hud->scoreLabel->shrinkToFit = true;
    GameObject* gold = Child(top, "Gold", {0, -71, 0});
    SpriteOn(gold, ZV_UI("HUD_GoldPlate"), kHudDepth, 132, 28);
    SpriteOn(Child(gold, "Icon_Coin", {-48, 0, 0}), ZV_UI("Icon_Coin"), kHudDepth + 1, 24, 24);
    // the gold counts from 0 as the run starts
    hud->currencyLabel = LabelOn(Child(gold, "Label", {10, 0, 0}), kHudDepth + 1, 22, "0");

    // the next target, left of the score (the pause button keeps the corner): rank and name,
    // then the gap
    GameObject* target = Child(top, "Target", {-170, -40, 0});
    SpriteOn(target, ZV_UI("HUD_TargetPlate"), kHudDepth, 156, 68)->PreparePicture();  // shown mid-run
    hud->targetNameLabel = LabelOn(Child(target, "Name", {0, 13, 0}), kHudDepth + 1, 18);
    hud->targetScoreLabel = LabelOn(Child(target, "Gap", {0, -14, 0}), kHudDepth + 1, 20);
    for (engine::Label* l : {hud->targetNameLabel, hud->targetScoreLabel}) {
        l->SetWidth(140);
        l->shrinkToFit = true;
    }
    hud->targetScoreLabel->color = {1, 0.85f, 0.3f, 1};
    // it first shows mid-run: what it shows without a ranking is laid out and drawn with the scene
    hud->targetNameLabel->PrepareText(AppData::OwnTargetLine());
    for (const char* text : {AppData::kHighScoreText, AppData::kBountyText}) hud->targetScoreLabel->PrepareText(text);
    hud->targetPanel = target;
    target->SetActive(false);

    // the health bar, top right: the trail shows the lost share, white, then fades
    constexpr float kBarLeft = -InGameUIController::HEALTH_BAR_WIDTH / 2.0f;
    hud->healthBarParent = Child(top, "HealthBar", {212, -28, 0});
    SpriteOn(hud->healthBarParent, ZV_UI("HUD_HealthBack"), kHudDepth,
             InGameUIController::HEALTH_BAR_WIDTH + 14, 30);
    hud->lifeDelta =
        SpriteOn(Child(hud->healthBarParent, "Trail", {kBarLeft, 0, 0}), ZV_UI("HUD_HealthTrail"),
                 kHudDepth + 1, InGameUIController::HEALTH_BAR_WIDTH, 20);
    hud->lifeDelta->pivot = engine::Pivot::Left;
    hud->lifeDelta->color = {1, 1, 1, 0};
    hud->lifeDelta->PreparePicture();  // clear until the first hit
    hud->lifeSprite = SpriteOn(Child(hud->healthBarParent, "Life", {kBarLeft, 0, 0}), ZV_UI("HUD_HealthFill"),
                               kHudDepth + 2, InGameUIController::HEALTH_BAR_WIDTH, 20);
    hud->lifeSprite->pivot = engine::Pivot::Left;
    // the caption on a plate of its own: under it the traffic passes
    engine::GameObject* caption = Child(hud->healthBarParent, "Caption", {0, -31, 0});
    SpriteOn(caption, ZV_UI("softSquare"), kHudDepth, 110, 22)->color = {0.06f, 0.07f, 0.1f, 0.75f};
    LabelOn(Child(caption, "Label"), kHudDepth + 1, 17, "ARMOR");

    // the damage flash over the whole screen, under the HUD's figures
    GameObject* flash = Child(hudObject, "DamageFlash");
    engine::Sprite* damage = SpriteOn(flash, ZV_UI("HUD_DamageFlash"), kHudDepth - 1, kW, kH);
    damage->SetAlpha(0);
    damage->PreparePicture();  // clear until the first hit
    hud->damageTexture = damage;
    FitToScreen(flash);
}

// ---- the result panel

// The run's score and title, the best so far, and the run's gold sliding in from both sides.
void BuildScore(GameObject* window, InGameUIController* hud) {
    auto* score = window->AddComponent<UpdateScore>();
    GameObject* ribbon = Child(window, "HighScoreRibbon", {0, 300, 0});
    SpriteOn(ribbon, ZV_UI("HUD_Ribbon"), 2, 470, 84);
    GameObject* trophy = Child(window, "HighScoreTrophy", {0, 390, 0});
    SpriteOn(trophy, ZV_UI("01_Trophy_Gold"), 4, 84, 100);
    score->highScoreElements = {ribbon, trophy};
    ribbon->SetActive(false);
    trophy->SetActive(false);
    score->scoreTitleLabel = LabelOn(Child(window, "Title", {0, 300, 0}), 3, 40, "SCORE");
    score->scoreLabel = LabelOn(Child(window, "Score", {0, 200, 0}), 3, 84);

    LabelOn(Child(window, "BestCaption", {-70, 115, 0}), 3, 24, "BEST")->color = {0.6f, 0.8f, 1, 1};
    hud->hiScoreLabel = LabelOn(Child(window, "Best", {50, 115, 0}), 3, 28);

    GameObject* coin = Child(window, "GoldIcon", {-420, 35, 0});
    SpriteOn(coin, ZV_UI("Icon_Coin"), 3, 56, 56);
    score->coinScoreTween = coin->AddComponent<engine::TweenPosition>();
    score->coinScoreTween->from = {-420, 35, 0};
    score->coinScoreTween->to = {-70, 35, 0};
    GameObject* gold = Child(window, "Gold", {420, 35, 0});
    score->currencyLabel = LabelOn(gold, 3, 44);
    score->currencyLabel->color = {1, 0.85f, 0.3f, 1};
    score->actualCoinTween = gold->AddComponent<engine::TweenPosition>();
    score->actualCoinTween->from = {420, 35, 0};
    score->actualCoinTween->to = {40, 35, 0};
    for (engine::TweenPosition* t : {score->coinScoreTween, score->actualCoinTween}) {
        t->duration = kGoldSlideTime;
        t->method = engine::Ease::OutBack;
        t->SetEnabled(false);
    }
    hud->updateScore = score;
}

// The experience bar: the level the run began at over a bar that fills; it fades in.
LevelUpBar* BuildLevelBar(GameObject* window) {
    GameObject* go = Child(window, "LevelBar", {0, -90, 0});
    go->AddComponent<engine::Widget>()->SetAlpha(0);  // the fade's widget: the bar's parts sit under it
    auto* bar = go->AddComponent<LevelUpBar>();
    bar->levelLabel = LabelOn(Child(go, "Level", {0, 48, 0}), 3, 30, "LEVEL");
    SpriteOn(Child(go, "Back"), ZV_UI("HUD_LevelBarBack"), 2, 440, 40);
    auto* fill = SpriteOn(Child(go, "Fill"), ZV_UI("HUD_LevelBarFill"), 3, 428, 28);
    fill->type = engine::Sprite::Type::Filled;
    bar->fillSlider = go->AddComponent<engine::ProgressBar>();
    bar->fillSlider->foregroundWidget = engine::Handle<engine::Widget>(fill);
    bar->fillSlider->SetValue(0);
    bar->tween = go->AddComponent<engine::TweenAlpha>();
    bar->tween->from = 0;
    bar->tween->to = 1;
    bar->tween->duration = kBarFadeTime;
    bar->tween->SetEnabled(false);
    return bar;
}

ChestRewardScript* BuildChestPanel(GameObject* panel) {
    ChestRewardScript* chest = UI::BuildChestRewardPanel(panel, Chest);
    GameObject* window = chest->gameObject()->FindChild("Window");
    LabelOn(Child(window, "Title", {0, 260, 0}), 3, 40, "LEVEL CHEST");
    LabelOn(Child(window, "Text", {0, 200, 0}), 3, 26, "A reward for your new level");
    return chest;
}

DroneEvoContainer* BuildEvolution(GameObject* panel) { return BuildDroneEvoContainer(panel, Evolution); }

void BuildResultPanel(GameObject* ui, InGameUIController* hud) {
    GameObject* panel = PanelChild(ui, "ResultPanel", Result);
    Shade(panel, 0.72f);

    // the wallet along the top
    GameObject* wallet = Child(panel, "Wallet", {0, kTop - 45, 0});
    SpriteOn(wallet, ZV_UI("TopBar"), 1, kW, 90);
    SpriteOn(Child(wallet, "Icon_Coin", {-230, 0, 0}), ZV_UI("Icon_Coin"), 2, 44, 44);
    hud->resultCoinsLabel = LabelOn(Child(wallet, "Coins", {-140, 0, 0}), 2, 30);
    SpriteOn(Child(wallet, "Icon_Gem", {90, 0, 0}), ZV_UI("Icon_Gem"), 2, 44, 44);
    hud->resultGemsLabel = LabelOn(Child(wallet, "Gems", {170, 0, 0}), 2, 30);

    GameObject* window = Child(panel, "Window", {0, -20, 0});
    SpriteOn(window, ZV_UI("HUD_ResultWindow"), 1, 560, 760);
    BuildScore(window, hud);
    hud->levelUp = BuildLevelBar(window);

    GameObject* next =
        MakeButton(window, "ContinueButton", ZV_UI("Button_Continue"), {0, -285, 0}, 4, 320, 104, "CONTINUE");
    next->transform().localScale = engine::Vector3::zero();
    OnClick(next, [hud] { hud->OnContinueClicked(); });
    hud->openButtonTween = next->AddComponent<engine::TweenScale>();
    hud->openButtonTween->from = engine::Vector3::zero();
    hud->openButtonTween->to = engine::Vector3::one();
    hud->openButtonTween->duration = kButtonInTime;
    hud->openButtonTween->method = engine::Ease::OutBack;
    hud->openButtonTween->SetEnabled(false);

    hud->levelUp->levelUpPopup = BuildLevelUpPopup(PanelChild(panel, "LevelUpPopup", LevelPopup), hud);
    hud->chestRewardScript = BuildChestPanel(panel);
    hud->evoContainer = BuildEvolution(panel);
    panel->SetActive(false);
    hud->resultPanel = panel;
}

// The cover that hides the scene change back to the menus: the menus' own round cover, grown
// from nothing to as wide as the screen's diagonal, so it hides every corner.
void BuildCover(GameObject* ui, InGameUIController* hud) {
    GameObject* covers = PanelChild(ui, "Covers", Cover);
    auto* transition = covers->AddComponent<ZVScreenTransition>();
    transition->transitionObject = Child(covers, "TransitionCover");
    auto* cover = transition->transitionObject->AddComponent<engine::UITexture>();
    cover->SetTexturePath(ZV_TEXTURE("resources/UI/Cover"));
    cover->depth = 1;
    FitToScreenDiagonal(transition->transitionObject);
    transition->StartScale = {0, 0, 1};
    transition->EndScale = {1, 1, 1};
    transition->transitionObject->transform().localScale = transition->StartScale;
    hud->screenTransition = transition;
}
}  // namespace

void HudBandFloor::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    const EntityManager* em = EntityManager::Instance();
    if (!camera) return;
    // the interface's world is the screen's pixels; the road is seen through the camera
    const engine::Vector3 scene = camera->ScreenToWorldPoint(transform().position());
    Game::HUD_FLOOR_Y = em ? em->ConvertFromWorldToEntity(scene).y : scene.y;
}

void HudBandFloor::OnDestroy() {
    Game::HUD_FLOOR_Y = std::numeric_limits<float>::max();
}

InGameUIController* BuildInGameHUD(GameObject* uiRoot) {
    GameObject* hudObject = Child(uiRoot, "HUD");
    auto* hud = hudObject->AddComponent<InGameUIController>();
    BuildRunHUD(hudObject, hud);
    BuildResultPanel(uiRoot, hud);
    BuildCover(uiRoot, hud);
    return hud;
}

}  // namespace UI
