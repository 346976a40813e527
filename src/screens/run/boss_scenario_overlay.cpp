/*
 * Builds the boss warning panel as a template: each picture is an inactive widget with its own
 * texture and draw depth, and pointers to them are stored on the BossScenarioOverlay for whoever
 * animates the warning.
 */
#include "screens/run/boss_scenario_overlay.h"

#include <string>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/tween/tweener.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_texture.h"
#include "screens/run/zv_ui_widget.h"

namespace UI {

namespace {

constexpr int kOverlayDepth = 40;  // above the in-run HUD

// Depth is relative to kOverlayDepth. The piece starts inactive and gets no picture here, so its
// user must supply a texture and activate it.
ZVUIWidget* Piece(engine::GameObject* parent, const std::string& name, int depth) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* w = go->AddComponent<ZVUIWidget>();
    w->texture = go->AddComponent<engine::UITexture>();
    w->texture->depth = kOverlayDepth + depth;
    go->SetActive(false);
    return w;
}

void Build(engine::GameObject& root) {
    root.layer = engine::UILayer;
    auto* panel = root.AddComponent<BossScenarioOverlay>();
    panel->warningOverlay = Piece(&root, "Overlay", 0);
    panel->warningStrip = Piece(&root, "Strip", 1);
    // The text slides in from the left: its holder puts the slide's end beside the skull.
    engine::GameObject* textHolder = engine::GameObject::Create("TextHolder", &root);
    // Text positions are relative to this holder, 1100 units left of the panel's origin.
    textHolder->transform().localPosition = {-1100, 0, 0};
    panel->warningText = Piece(textHolder, "Text", 3);
    panel->warningSkull = Piece(&root, "Skull", 3);
    panel->warningLogo = Piece(&root, "Logo", 4);

    // The skull's danger glow pulses behind it.
    engine::GameObject* danger = engine::GameObject::Create("Danger", panel->warningSkull->gameObject());
    auto* glow = danger->AddComponent<engine::UITexture>();
    // Depth 42 falls between the strip at 41 and the skull at 43, so the glow is drawn behind the
    // skull though it is its child.
    glow->depth = kOverlayDepth + 2;
    glow->SetTexturePath(ZV_TEXTURE("UI/Boss/Boss_Danger_Glow"));
    glow->SetDimensions(220, 220);
    auto* tween = danger->AddComponent<engine::TweenScale>();
    tween->from = {0.9f, 0.9f, 1};
    tween->to = {1.2f, 1.2f, 1};
    // One way takes 0.25 s, so a full swell from 0.9 to 1.2 and back takes half a second.
    tween->duration = 0.25f;
    tween->style = engine::Tweener::Style::PingPong;
    panel->dangerTween = tween;
    danger->SetActive(false);
}

}  // namespace

// Must run before the template is first instantiated under kTemplate.
void RegisterBossScenarioPanel() {
    engine::Templates::Register(BossScenarioOverlay::kTemplate, Build);
}

}  // namespace UI
