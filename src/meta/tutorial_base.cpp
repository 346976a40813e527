#include "meta/tutorial_base.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "meta/onboarding_manager.h"
#include "race/avatar.h"
#include "screens/menu/check_if_unlocked.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/view_state.h"

namespace Tutorials {

void TutorialBase::OnEnable() {
    ZVActionManager::Scene::MainMenuSceneLoaded.Add(this, &TutorialBase::OnMainMenuLoaded);
    ZVActionManager::PlayerDataEvents::RecheckOnboarding.Add(this, &TutorialBase::OnMainMenuLoaded);
}

void TutorialBase::OnDisable() {
    ZVActionManager::Scene::MainMenuSceneLoaded.Remove(this, &TutorialBase::OnMainMenuLoaded);
    ZVActionManager::PlayerDataEvents::RecheckOnboarding.Remove(this, &TutorialBase::OnMainMenuLoaded);
    ClearNextStep();
    // Left by a scene change: a held flag would keep the next run from spawning and the back key
    // dead, so it goes with the tutorial.
    ReleaseRunningFlag();
}

void TutorialBase::DoRunAnimateMessage(const std::string& msg) {
    StopRoutine(kTextRoutine);
    StartRoutine(kTextRoutine, AnimateMessage(msg));
}

engine::Routine TutorialBase::AnimateMessage(std::string msg) {
    if (!message) co_return;
    message->SetText("");
    if (msg.empty()) co_return;
    // laid out once, whole, and shown as far as it is typed
    message->SetText(msg);
    message->SetShownBytes(0);
    const float delay = 1.0f / static_cast<float>(msg.size());
    size_t shown = 0;
    bool inTag = false;
    for (char c : msg) {
        if (TypedShows(c, inTag)) message->SetShownBytes(++shown);
        // every character waits, markup too, so each message takes about a second
        co_await engine::Seconds(delay);
    }
    message->SetText(msg);
}

bool TypedShows(char c, bool& inTag) {
    if (c == '[') {
        inTag = true;
        return false;
    }
    if (inTag) {
        if (c == ']') inTag = false;
        return false;
    }
    return true;
}

void SetMenuTappable(const std::vector<engine::Collider*>& colliders,
                     const std::vector<Utils::CheckIfUnlocked*>& locks, bool on) {
    for (engine::Collider* c : colliders)
        if (c) c->SetEnabled(on);
    for (Utils::CheckIfUnlocked* lock : locks) {
        if (!lock) continue;
        if (on)
            lock->ShowItems();
        else
            lock->HideItems();
    }
}

void TutorialBase::ToggleColliders(bool value) { SetMenuTappable(colliders, ButtonsToLock, value); }

void TutorialBase::DoRunToggleButtons(bool value) {
    StartRoutine(ToggleButtonsLater(value));
}

engine::Routine TutorialBase::ToggleButtonsLater(bool value) {
    co_await engine::Seconds(kToggleDelay);
    ToggleColliders(value);
}

void TutorialBase::ToggleCollider(bool value, engine::GameObject* button) {
    if (!button) return;
    if (auto* box = button->GetComponent<engine::BoxCollider>()) box->SetEnabled(value);
    if (ButtonsToLock.empty()) return;
    if (auto* lock = button->GetComponent<Utils::CheckIfUnlocked>()) {
        if (value)
            lock->ShowItems();
        else
            lock->HideItems();
    }
}

void TutorialBase::DoRunToggleButton(bool value, engine::GameObject* button) {
    StartRoutine(ToggleButtonLater(value, button));
}

engine::Routine TutorialBase::ToggleButtonLater(bool value, engine::GameObject* button) {
    co_await engine::Seconds(kButtonToggleDelay);
    ToggleCollider(value, button);
}

void TutorialBase::TakeRunningFlag() {
    holdsFlag_ = true;
    if (OnboardingManager* onboarding = OnboardingManager::Instance()) onboarding->SetIsRunning(true);
}

void TutorialBase::ReleaseRunningFlag() {
    if (!holdsFlag_) return;
    holdsFlag_ = false;
    if (OnboardingManager* onboarding = OnboardingManager::Instance()) onboarding->SetIsRunning(false);
}

void TutorialBase::ClearNextStep() {
    ZVActionManager::Onboarding::GotoNextStep = nullptr;
}

void TutorialBase::SetDepths(engine::Panel* container) {
    if (mainPanel) mainPanel->depth = OnboardingPanelDepth;
    if (container) container->depth = OnboardingPanelDepth + 1;
}

void TutorialBase::Opening(engine::Panel* container) {
    TakeRunningFlag();
    if (HUDManager* hud = HUDManager::Instance()) hud->ShowView(ViewState::MainMenu, false);
    if (mainPanel) mainPanel->SetAlpha(1);
    SetDepths(container);
    DoRunToggleButtons(false);
}

void TutorialBase::Closing(engine::Panel* container, engine::GameObject* pulsed) {
    DoRunToggleButtons(true);
    if (container) container->depth = 1;
    if (mainPanel) mainPanel->SetAlpha(0);
    StopPulse(pulsed);
    ReleaseRunningFlag();
}

namespace {
constexpr const char* kTapHint = "TapHint";
constexpr float kHintW = 34, kHintH = 40;
constexpr float kHintInset = 6;  // the arrow's tip over the button's edge
constexpr float kHintBob = 6;    // towards the button and back, once a second

// The arrow stays in its button's panel (lifted above the tutorial's shade with it) but keeps its
// own size and place while the button pulses: grown with it, it would reach over the next row.
class TapHintHold : public engine::Behaviour {
  public:
    engine::Vector3 rest;  // the arrow's middle, in the button's unscaled units
    float towards = -1;    // the bob's direction: towards the button
    float flip = 1;        // -1: under the button, pointing up

    void Restart() { time_ = 0; }
    void LateUpdate() override {
        time_ += engine::Time::deltaTime();
        const float bob = kHintBob * 0.5f * (1 - std::cos(2 * 3.14159265f * time_));
        const engine::Vector3 s = transform().parent() ? transform().parent()->localScale : engine::Vector3::one();
        const float sx = s.x != 0 ? s.x : 1, sy = s.y != 0 ? s.y : 1;
        transform().localScale = {1 / sx, flip / sy, 1};
        transform().localPosition = {rest.x / sx, (rest.y + towards * bob) / sy, rest.z};
    }

  private:
    float time_ = 0;
};

// The arrow's middle above the button (under it when something of the step stands above), its tip
// just over the button's edge so that it fits the gap to the next row.
float HintY(const engine::GameObject* button, bool below) {
    const auto* art = button->GetComponent<engine::Widget>();
    const float y = (art ? art->height() * 0.5f : 50) - kHintInset + kHintH * 0.5f;
    return below ? -y : y;
}

// The arrow over a highlighted button, pointing down at it, made the first time it is needed.
engine::GameObject* TapHint(engine::GameObject* button, bool make) {
    engine::GameObject* hint = button->FindChild(kTapHint);
    if (hint || !make) return hint;
    const auto* art = button->GetComponent<engine::Widget>();
    hint = engine::GameObject::Create(kTapHint, button);
    auto* arrow = hint->AddComponent<engine::Sprite>();
    arrow->spriteName = ZV_UI("Tap_Arrow");
    arrow->SetAtlas("UI");
    arrow->depth = (art ? art->depth : 3) + 4;  // over the button's label and badge
    arrow->SetDimensions(static_cast<int>(kHintW), static_cast<int>(kHintH));
    hint->AddComponent<TapHintHold>();
    return hint;
}
}  // namespace

void Pulse(engine::GameObject* button, bool hintBelow) {
    if (!button) return;
    // a second pulse of the same button (the menu shown again) must not stack on the first
    engine::Tweens::Kill(button);
    engine::Tweens::Scale(button->transform(), {1.15f, 1.15f, 1.15f}, 1.0f)
        ->SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(button);
    // the step waits for a tap on this button alone: an arrow says which
    engine::GameObject* hint = TapHint(button, true);
    hint->SetActive(true);
    auto* hold = hint->GetComponent<TapHintHold>();
    hold->rest = {0, HintY(button, hintBelow), 0};
    hold->towards = hintBelow ? 1.0f : -1.0f;
    hold->flip = hintBelow ? -1.0f : 1.0f;
    hold->Restart();
    hint->transform().localPosition = hold->rest;
    hint->transform().localScale = {1, hold->flip, 1};
}

void StopPulse(engine::GameObject* button) {
    if (!button) return;
    engine::Tweens::Kill(button);
    button->transform().localScale = engine::Vector3::one();
    if (engine::GameObject* hint = TapHint(button, false)) hint->SetActive(false);
}

engine::Panel* LiftablePanel(engine::GameObject* button) {
    if (!button) return nullptr;
    if (auto* panel = button->GetComponent<engine::Panel>()) return panel;
    auto* panel = button->AddComponent<engine::Panel>();
    panel->depth = 1;
    return panel;
}

std::vector<engine::Collider*> MenuColliders(MainMenuScript& menu, HUDManager& hud,
                                             const engine::GameObject* except) {
    const engine::GameObject* objects[] = {
        menu.PlayButton,
        menu.UpgradesButton,
        menu.DronesButton,
        menu.SettingsButton,
        menu.MissionsButton,
        menu.AchievementsButton,
        menu.DailyGiftButton,
        menu.PickupsShopButton,
        menu.DailyChallengeButton,
        menu.ChestsButton,
        menu.LeaderboardsButton,
        menu.PlayerAvatar ? menu.PlayerAvatar->gameObject() : nullptr,
        menu.VehicleAvatar ? menu.VehicleAvatar->gameObject() : nullptr,
        hud.BackButton,
        hud.MainMenuCoinsButton,
        hud.CoinsButton,
        hud.GemsButton,
        hud.KeysButton,
    };
    std::vector<engine::Collider*> found;
    for (const engine::GameObject* go : objects) {
        if (!go || go == except) continue;
        if (auto* c = go->GetComponent<engine::Collider>()) found.push_back(c);
    }
    return found;
}

void AddOneShotClick(engine::GameObject* button, std::function<void()> fn) {
    if (!button) return;
    auto* listener = engine::ClickListener::Get(button);
    auto id = std::make_shared<engine::Delegates<engine::GameObject*>::Id>(0);
    *id = listener->onClick.Add([listener, id, fn = std::move(fn)](engine::GameObject*) {
        listener->onClick.Remove(*id);
        fn();
    });
}

}  // namespace Tutorials
