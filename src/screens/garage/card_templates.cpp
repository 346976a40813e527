/*
 * Builds the upgrade cards in code. Each card builder creates an inactive root, adds the card
 * component, lets FillCard create the shared widgets and store them in the card's fields, and
 * activates the root last, so the first enable meets a complete card. Positions are offsets from
 * the card's centre derived from kCardWidth and kCardHeight, and layering comes from offsets to
 * the caller's depth. BuildBurstFX supplies the finishing particles and can also be used alone.
 */
#include "screens/garage/card_templates.h"

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/transform.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "screens/garage/card_script.h"
#include "screens/garage/pickup_item_script.h"
#include "screens/garage/shine_card_effect.h"
#include "screens/garage/stars_panel_script.h"
#include "screens/garage/upgrade_cost.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {

using engine::GameObject;

constexpr int kOverWidgetsQueue = 3100;  // widgets draw at 3000
constexpr float kFlashTime = 0.25f;      // the colour flash, which also delays the star blink
// At 78 high the icon spans y -27 to 51, between the stars' lower edge at 55 and the progress
// bar's upper edge at -30. Check both when moving it.
constexpr float kIconY = 12;             // the part's picture, under the star row

// Fills a card object built by the caller with the shared widgets.
void FillCard(CardScript* card, GameObject* go, CardType type, bool withBullets, int depth) {
    // With 280 by 260 the half height is 130, which puts the header at y 108, the stars at 68 and
    // the button at -94.
    const int w = kCardWidth, h = kCardHeight;
    card->CardScriptType = type;

    GameObject* ready = Child(go, "Ready");
    // It has the lowest depth of the card, so it lies behind the frame and shows 6 units beyond it
    // on each side.
    SpriteOn(ready, ZV_UI("Card_Ready"), depth, w + 12, h + 12);  // a glow short of the cards beside it
    ready->SetActive(false);
    card->readyFXObject = ready;

    card->BGFrame = SpriteOn(Child(go, "Frame"), ZV_UI("Card_Frame"), depth + 1, w, h);
    card->HeaderSprite =
        SpriteOn(Child(go, "Header", {0, h * 0.5f - 22, 0}), ZV_UI("Card_Header"), depth + 2, w - 12, 40);
    card->Name = LabelOn(Child(go, "Name", {0, h * 0.5f - 22, 0}), depth + 3, 22);
    card->Name->SetDimensions(w - 48, 40);  // inside the header strip's rounded ends
    card->Name->shrinkToFit = true;
    // between the stars and the bar, clear of both
    card->Icon = SpriteOn(Child(go, "Icon", {0, kIconY, 0}), ZV_UI("Icon_Shield"), depth + 2, 78, 78);
    // the icon flashes on an upgrade (the frame keeps its tier colour)
    card->tweenColor = card->Icon->gameObject()->AddComponent<engine::TweenColor>();
    card->tweenColor->duration = kFlashTime;
    card->tweenColor->from = engine::Color::white();
    card->tweenColor->to = engine::Color(1, 1, 0.6f, 1);
    // Off until FlashColour plays it, so that building the card does not start a flash.
    card->tweenColor->SetEnabled(false);

    // stars under the header
    GameObject* starsGo = Child(go, "Stars", {0, h * 0.5f - 62, 0});
    auto* stars = starsGo->AddComponent<StarsPanelScript>();
    // Addresses of the five named members, so that the loop below can assign them by index.
    engine::Sprite** slots[] = {&stars->Star1, &stars->Star2, &stars->Star3, &stars->Star4, &stars->Star5};
    // Subtracting 2 centres the row: x runs -60, -30, 0, 30, 60, which leaves 4 units between
    // stars 26 wide.
    for (int i = 0; i < 5; ++i)
        *slots[i] = SpriteOn(Child(starsGo, "Star" + std::to_string(i + 1), {(i - 2) * 30.0f, 0, 0}),
                             StarsPanelScript::DisabledStar, depth + 3, 26, 26);
    // Copies the pointers, so it has to come after the loop that sets them.
    stars->Stars = {stars->Star1, stars->Star2, stars->Star3, stars->Star4, stars->Star5};
    card->StarsPanel = stars;

    // card progress
    GameObject* barGo = Child(go, "Progress", {0, -42, 0});
    SpriteOn(barGo, ZV_UI("Card_ProgressBack"), depth + 2, w - 60, 24);
    // Inset by 2 on each side: 216 by 20 over a back of 220 by 24.
    engine::Sprite* fill = SpriteOn(Child(barGo, "Fill"), ZV_UI("Card_ProgressFill"), depth + 3, w - 64, 20);
    fill->type = engine::Sprite::Type::Filled;
    auto* bar = barGo->AddComponent<engine::ProgressBar>();
    bar->foregroundWidget = engine::Handle<engine::Widget>(fill);
    card->ProgressBar = bar;
    card->Cards = LabelOn(Child(barGo, "Cards"), depth + 4, 18, "0/0");

    // upgrade button with its price
    GameObject* button = MakeButton(go, "UpgradeButton", ZV_UI("Button_Upgrade"), {0, -h * 0.5f + 36, 0},
                                    depth + 2, w - 60, 56);
    card->UpgradeButton = button;
    GameObject* costGo = Child(button, "Cost");
    auto* cost = costGo->AddComponent<UpgradeCost>();
    cost->sprite = SpriteOn(Child(costGo, "Icon", {-50, 0, 0}), ZV_UI("Icon_Coin"), depth + 4, 32, 32);
    cost->label = LabelOn(Child(costGo, "Amount", {16, 0, 0}), depth + 4, 24);
    MatchInk(button);
    card->cost = cost;

    // Without bullets both fields stay null, which CardScript::ShowBullets takes as nothing to
    // draw.
    if (withBullets) {
        card->BulletIcon = SpriteOn(Child(go, "BulletIcon", {w * 0.5f - 50, kIconY, 0}), ZV_UI("Icon_Bullet"),
                                    depth + 3, 20, 20);
        card->BulletCount =
            LabelOn(Child(go, "BulletCount", {w * 0.5f - 24, kIconY, 0}), depth + 3, 18, "x1");
    }

    // the shine strip sweeps across the card
    // the strip stays inside the card's edges: nothing clips it
    constexpr float kStripWidth = 40;
    // The limit for the strip's centre: 140 - 20 = 120. Sweeping from -120 to 120, its 40 units of
    // width end exactly at the card's edges, -140 and 140.
    const float edge = w * 0.5f - kStripWidth * 0.5f;
    GameObject* strip = Child(go, "Shine", {-edge, 0, 0});
    SpriteOn(strip, ZV_UI("Card_Shine"), depth + 5, kStripWidth, h);
    strip->SetActive(false);
    auto* shine = go->AddComponent<ShineCardEffect>();
    shine->stripTransform = &strip->transform();
    shine->startPosition = {-edge, 0, 0};
    shine->endPosition = {edge, 0, 0};
    card->shineCard = shine;

    auto* pulse = go->AddComponent<engine::TweenScale>();
    // Swells the card by 4 percent, from 280 to about 291 wide, and back, taking 0.6 s each way.
    // It is built switched off.
    pulse->from = engine::Vector3::one();
    pulse->to = {1.04f, 1.04f, 1};
    pulse->duration = 0.6f;
    pulse->style = engine::Tweener::Style::PingPong;
    pulse->SetEnabled(false);
    card->scaleTween = pulse;

    card->upgradeDoneFX = BuildBurstFX(go, "UpgradeDoneFX", engine::Color(1, 0.85f, 0.3f, 1));
}

}  // namespace

CardScript* BuildCard(GameObject* parent, const std::string& name, CardType type, engine::Vector3 at,
                      bool withBullets, int depth) {
    GameObject* go = Child(parent, name, at);
    go->SetActive(false);  // filled before its first enable
    auto* card = go->AddComponent<CardScript>();
    FillCard(card, go, type, withBullets, depth);
    // Enabling runs CardScript::OnEnable, which attaches the click to UpgradeButton, so that field
    // must be set by now.
    go->SetActive(true);
    return card;
}

PickupItemScript* BuildPickupCard(GameObject* parent, const std::string& name, engine::Vector3 at,
                                  int depth) {
    GameObject* go = Child(parent, name, at);
    go->SetActive(false);
    auto* card = go->AddComponent<PickupItemScript>();
    // Type None yields no vehicle id, so UpdateDisplay leaves the icon's sprite alone on a pickup
    // card.
    FillCard(card, go, CardType::None, false, depth);
    card->InfoButton = MakeButton(go, "InfoButton", ZV_UI("Button_Info"),
                                  {kCardWidth * 0.5f - 28, kCardHeight * 0.5f - 22, 0}, depth + 4, 36, 36);
    // the name keeps to the header's left of the info button
    constexpr float kInfoLeft = kCardWidth * 0.5f - 28 - 18 - 6;
    // The free strip runs from -140 + 24 = -116 to 140 - 28 - 18 - 6 = 88, where 18 is half the
    // info button and 6 a gap. The name is therefore centred at -14 and 204 wide.
    constexpr float kHeaderLeft = -kCardWidth * 0.5f + 24;
    card->Name->transform().localPosition.x = (kHeaderLeft + kInfoLeft) * 0.5f;
    card->Name->SetWidth(static_cast<int>(kInfoLeft - kHeaderLeft));
    go->SetActive(true);
    return card;
}

engine::ParticleSystem* BuildBurstFX(GameObject* parent, const std::string& name, engine::Color colour) {
    GameObject* go = Child(parent, name);
    auto* fx = go->AddComponent<engine::ParticleSystem>();
    // It neither starts by itself nor loops, so each Play gives a single burst.
    fx->playOnAwake = false;
    fx->looping = false;
    fx->duration = 1;
    // With no steady emission, the burst entry is the only source of particles.
    fx->rateOverTime = 0;
    fx->bursts = {engine::Burst{0, 40, 1, 0.01f}};
    fx->startLifetime = {0.6f, 0.9f};
    fx->startSpeed = {120, 260};
    fx->startSize = {8, 16};
    fx->spread = 360;
    fx->maxParticles = 64;
    fx->startColor = engine::ColorRange(colour);
    // The same colour at alpha 0, so the particles fade out without shifting in hue.
    engine::Color faded = colour;
    faded.a = 0;
    fx->colorOverLifetime.keys = {{0, colour}, {1, faded}};
    fx->sizeOverLifetime.keys = {{0, 1}, {1, 0.4f}};
    fx->renderer()->material().renderQueue = kOverWidgetsQueue;
    return fx;
}

}  // namespace UI
