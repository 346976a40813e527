/*
 * Runs the pre-run booster panel and builds its widgets. Init either opens it, handing each item
 * its config by index, or keeps it shut, and the game-start event closes it. Opening and closing
 * are done by scaling the panel rather than deactivating it, so taps have to be switched on and
 * off separately.
 */
#include "screens/run/consumable_manager.h"

#include <string>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/onboarding_manager.h"
#include "screens/run/consumable.h"
#include "screens/run/show_and_hide_text.h"
#include "screens/shell/menu_widgets.h"

namespace Managers {

void ConsumableManager::Awake() {
    instance_ = this;
}

void ConsumableManager::OnDestroy() {
    // The check keeps a panel destroyed late from clearing the pointer of one that has since taken
    // its place.
    if (instance_ == this) instance_ = nullptr;
}

void ConsumableManager::OnEnable() {
    // The owner and the key "consumables" identify the subscription, so OnDisable must pass the
    // same pair to remove it.
    ZVActionManager::Game::GameStarted.Add(this, "consumables", [this] { OnGameStarted(); });
}

void ConsumableManager::OnDisable() {
    ZVActionManager::Game::GameStarted.Remove(this, "consumables");
}

void ConsumableManager::Init() {
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    const DataManager* data = DataManager::Instance();
    // The panel also stays shut without a DataManager, as there would be no configs to show. A
    // missing OnboardingManager counts as onboarding not running.
    if ((onboarding && onboarding->IsRunning()) || !data || !data->IsConsumablesUnlocked()) {
        SetTapsOn(false);
        ScaleTo(engine::Vector3::zero(), kHideTime);
        return;
    }
    SetTapsOn(true);
    // One frame's duration makes the panel appear practically at once, while closing takes
    // kHideTime.
    ScaleTo(engine::Vector3::one(), engine::Time::deltaTime());
    // Items and configs are paired by index. With two configs for three items the third is hidden
    // and an error logged; configs beyond the last item are not used.
    const auto& configs = data->GetConsumableConfigs();
    if (configs.size() < consumables.size())
        Utils::LogError("[ConsumableManager] " + std::to_string(configs.size()) +
                        " consumables configured for " + std::to_string(consumables.size()) +
                        " items; the rest are hidden");
    for (size_t i = 0; i < consumables.size(); ++i) {
        UI::Consumable* item = consumables[i];
        if (!item) continue;
        // An empty config slot hides its item too, so Init is not handed a null config from here.
        const bool shown = i < configs.size() && configs[i];
        item->gameObject()->SetActive(shown);
        if (shown) item->Init(configs[i]);
    }
    // The type and name are static fields, set before LogUIOpened so that they describe this panel
    // when it is logged.
    AnalyticsEvents::ui_type = AnalyticsEvents::UIType::Popup;
    AnalyticsEvents::ui_name = "pre_game_powerups";
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) {
        analytics->LogUIOpened();
        // Consumable reads this flag when a booster is equipped, to log its own onboarding step;
        // OnGameStarted clears it.
        analytics->SetIsBoosterShownFirstTime(true);
        analytics->LogFTUEvent(38, "pre_game_booster_pitch");
    }
}

void ConsumableManager::OnGameStarted() {
    // What is equipped from here on would be neither paid nor used: taps end with the start,
    // not with the end of the scale-out.
    SetTapsOn(false);
    ScaleTo(engine::Vector3::zero(), kHideTime);
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
        analytics->SetIsBoosterShownFirstTime(false);
}

// Animates from the present scale, so a close that interrupts an opening carries on from there
// without a jump. The one tween component is reused between calls.
void ConsumableManager::ScaleTo(engine::Vector3 to, float duration) {
    auto* tween = GetComponent<engine::TweenScale>();
    if (!tween) tween = gameObject()->AddComponent<engine::TweenScale>();
    tween->from = transform().localScale;
    tween->to = to;
    tween->duration = duration;
    tween->ResetToBeginning();
    tween->PlayForward();
}

// Disables the buttons themselves, because a panel that is still shrinking could otherwise take a
// tap.
void ConsumableManager::SetTapsOn(bool on) {
    for (UI::Consumable* item : consumables)
        if (item)
            if (auto* button = item->GetComponent<engine::Button>()) button->SetIsEnabled(on);
}

}  // namespace Managers

namespace UI {

namespace {
constexpr int kPanelDepth = 15;  // above the tap-to-start overlay, so items take their taps first
constexpr int kItemW = 180, kItemH = 220;
// Above the screen's middle: below it the tap-to-start picture shows its tap.
constexpr float kRowY = 180, kSpacing = 200;
}  // namespace

// Creates the three items and leaves them without configs; ConsumableManager::Init fills them in
// at run set-up.
Managers::ConsumableManager* BuildConsumablesPanel(engine::GameObject* ui) {
    engine::GameObject* panel = PanelChild(ui, "Consumables", kPanelDepth);
    panel->transform().localScale = engine::Vector3::zero();  // hidden until the run is set up
    auto* manager = panel->AddComponent<Managers::ConsumableManager>();
    for (int i = 0; i < 3; ++i) {
        // The offsets come to x = -200, 0 and 200, which centres the row. Frames 180 wide at a
        // spacing of 200 leave gaps of 20.
        engine::GameObject* go = Child(panel, "Consumable" + std::to_string(i + 1),
                                       {(static_cast<float>(i) - 1) * kSpacing, kRowY, 0});
        SpriteOn(go, ZV_UI("ShopItem_Frame"), 0, kItemW, kItemH);
        go->layer = engine::UILayer;
        auto* item = go->AddComponent<Consumable>();
        item->boxCollider = go->AddComponent<engine::BoxCollider>();
        // Sized to the frame, so the whole card can be tapped and not just the buy button drawn on
        // it.
        item->boxCollider->size = {static_cast<float>(kItemW), static_cast<float>(kItemH)};
        go->AddComponent<engine::Button>()->onClick.Add(item, [item] { item->OnTapConsumable(); });
        // the icon and its rays between the name and the price, the rays short of the name
        item->godRays = Child(go, "GodRays", {0, 20, 0});
        SpriteOn(item->godRays, ZV_UI("GodRays"), 1, 120, 120);
        item->icon = SpriteOn(Child(go, "Icon", {0, 20, 0}), ZV_UI("consumable_headstart"), 2, 96, 96);
        item->ConsumableName = LabelOn(Child(go, "Name", {0, 94, 0}), 3, 20);
        // Leaves 12 units free on each side of the frame; longer names shrink to fit.
        item->ConsumableName->SetWidth(kItemW - 24);
        item->ConsumableName->shrinkToFit = true;
        item->buyButton = Child(go, "BuyButton", {0, -70, 0});
        SpriteOn(item->buyButton, ZV_UI("Button_Buy"), 2, 150, 56);
        item->cost = LabelOn(Child(item->buyButton, "Cost", {-15, 0, 0}), 3, 24);
        item->cost->color = {0.11f, 0.11f, 0.15f, 1};  // dark on the light price button
        SpriteOn(Child(item->buyButton, "Icon_Gem", {40, 0, 0}), ZV_UI("Icon_Gem"), 3, 32, 32);
        // Same place as the buy button, which it replaces while the item is equipped.
        item->equippedMark = Child(go, "EquippedMark", {0, -70, 0});
        SpriteOn(item->equippedMark, ZV_UI("Icon_Check"), 3, 56, 56);
        // the description in one line over the row, centred on the screen whichever item it is for
        const float x = (static_cast<float>(i) - 1) * kSpacing;
        // The text is a child of the item, so -x cancels the item's offset: the first item at -200
        // puts its text at +200, which is 0 on the panel. Its height there is 180 + 140 = 320.
        auto* label = LabelOn(Child(go, "Text", {-x, 140, 0}), 4, 20);
        label->SetWidth(600);
        label->shrinkToFit = true;
        item->text = label->gameObject()->AddComponent<Utils::ShowAndHideText>();
        item->text->label = label;
        // Matches the unequipped state the item starts in, before its first ShowEquipped.
        item->godRays->SetActive(false);
        item->equippedMark->SetActive(false);
        // The order of insertion is the order in which Init hands out configs, from left to right.
        manager->consumables.push_back(item);
    }
    return manager;
}

}  // namespace UI
