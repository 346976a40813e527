/*
 * Builds the chest screens in code: the reward panel with its closed chest, and one case template
 * per chest kind. The templates share one builder and differ only in the path and the picture of
 * the case. A case starts with its picture popping up, then switches that off and the reveal on,
 * which holds the reward card, the buttons and the car scene. Positions, depths and tween times
 * set here are relied on by the claim sequence, which moves the same objects and waits for fixed
 * times. Templates must be registered before the panel looks them up.
 */
#include "screens/chests/chest_templates.h"

#include <string>

#include "engine/art_names.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "engine/transform.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "screens/chests/case_reward_card_script.h"
#include "screens/chests/case_reward_script.h"
#include "screens/chests/chest_animation_prefab_script.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/garage/drones_views.h"
#include "screens/garage/garage_views.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/store_drone_script.h"

namespace UI {

namespace {

using engine::GameObject;

constexpr int kCaseDepth = 10;  // over the panel's window

// Adds a tween that is switched off, so nothing moves until the reveal's script plays it.
template <class T>
T* Tween(GameObject* go, float duration) {
    auto* t = go->AddComponent<T>();
    t->duration = duration;
    t->SetEnabled(false);
    return t;
}

// A card: background, highlight, icon or drone body, title and count.
CaseRewardCardScript* BuildCard(GameObject* parent, const std::string& name, engine::Vector3 at, int w, int h,
                                int depth, bool withDrone) {
    // The parts stack from depth to depth + 3, so cards that may overlap need base depths at least
    // 4 apart.
    GameObject* go = Child(parent, name, at);
    auto* card = go->AddComponent<CaseRewardCardScript>();
    card->BGHighlight = Child(go, "Highlight");
    // Being 24 larger each way and one depth below the background, the glow shows only as a rim
    // around the card.
    SpriteOn(card->BGHighlight, ZV_UI("Card_Glow"), depth, w + 24, h + 24);
    card->BGHighlight->SetActive(false);
    card->BG = SpriteOn(Child(go, "BG"), ZV_UI("Card_BG"), depth + 1, w, h);
    card->Icon = SpriteOn(Child(go, "Icon", {0, h * 0.08f, 0}), ZV_UI("Icon_Coin"), depth + 2, 96, 96);
    // Offsets are taken from the card's height: at 330 the title sits at y 137 and the count at
    // -131, at 120 they sit at 32 and -26. Only the large card passes the 250 limit and gets the
    // larger text.
    card->Title = LabelOn(Child(go, "Title", {0, h * 0.5f - 28, 0}), depth + 3, h > 250 ? 30 : 20);
    card->Count = LabelOn(Child(go, "Count", {0, -h * 0.5f + 34, 0}), depth + 3, h > 250 ? 40 : 24);
    if (withDrone) {
        // the same body display as the drones garage: a half and its mirror
        GameObject* droneGo = Child(go, "Drone", {0, h * 0.08f, 0});
        card->Drone = BuildDroneBodyDisplay(droneGo, depth + 2, 150);
        droneGo->SetActive(false);
    }
    // The card settles from 1.2 times its size to normal when this is played.
    card->ScaleAnimation = Tween<engine::TweenScale>(go, 0.25f);
    card->ScaleAnimation->from = {1.2f, 1.2f, 1};
    card->ScaleAnimation->to = engine::Vector3::one();
    card->AlphaAnimation = Tween<engine::TweenAlpha>(card->BGHighlight, 0.4f);
    card->AlphaAnimation->from = 0;
    card->AlphaAnimation->to = 1;
    return card;
}

// The car and its four part cards, shown for vehicle-part rewards.
void BuildCarPanel(GameObject* reveal, CaseRewardScript* script) {
    // The panel stays off until the sequence reaches a vehicle part; drone and plain rewards never
    // show it.
    GameObject* carPanel = Child(reveal, "CarPanel");
    script->CarPanel = carPanel;
    // Starts at the same place below the view that AnimateReward uses as the start of the car's
    // way in.
    GameObject* car = Child(carPanel, "Car", {-150, -1500, 0});
    // Only the duration and easing are fixed here, as AnimateReward sets both end points for each
    // ride. Its waits of 0.5 seconds count on this duration.
    script->CarAnimation = Tween<engine::TweenPosition>(car, 0.5f);
    script->CarAnimation->method = engine::Ease::OutQuad;
    script->VehicleAvatar = BuildAvatarDisplay(car, kCaseDepth + 1);  // the won part's car under its pictures
    // Depths put the weapons over the car's body and the turret over the weapons.
    script->MainWeaponPart =
        SpriteOn(Child(car, "MainWeapon", {0, 60, 0}), ZV_UI("MainWeapon_V1"), kCaseDepth + 3, 48, 72);
    script->TurretPart =
        SpriteOn(Child(car, "Turret", {0, 0, 0}), ZV_UI("Turret_V1"), kCaseDepth + 4, 64, 64);
    script->SideWeaponPart =
        SpriteOn(Child(car, "SideWeapon", {40, -20, 0}), ZV_UI("SideWeapon_V1"), kCaseDepth + 3, 32, 56);

    GameObject* parts = Child(carPanel, "Parts", {0, -1200, 0});
    // Unlike the car and card tweens, this one keeps the end points given here: it plays forward
    // to show the row and in reverse to take it away.
    script->PartsAnimation = Tween<engine::TweenPosition>(parts, 0.4f);
    script->PartsAnimation->from = {0, -1200, 0};
    script->PartsAnimation->to = engine::Vector3::zero();
    const int w = CaseRewardCardScript::kBGWidth;
    // PartCardSpot holds the same four positions as landing places for the reward card; move a
    // card here and the flight there has to follow.
    script->MainWeaponPanel = BuildCard(parts, "MainWeapon", {-175, -355, 0}, w, 120, kCaseDepth + 5, false);
    script->TurretPanel = BuildCard(parts, "Turret", {0, -355, 0}, w, 120, kCaseDepth + 5, false);
    script->SideWeaponPanel = BuildCard(parts, "SideWeapon", {175, -355, 0}, w, 120, kCaseDepth + 5, false);
    script->ArmorPanel = BuildCard(parts, "Armor", {0, -215, 0}, w, 120, kCaseDepth + 5, false);
    for (CaseRewardCardScript* c :
         {script->MainWeaponPanel, script->TurretPanel, script->SideWeaponPanel, script->ArmorPanel})
        c->Count->gameObject()->SetActive(false);
    script->MainWeaponPanel->Icon->spriteName = ZV_UI("MainWeapon_V1");
    script->TurretPanel->Icon->spriteName = ZV_UI("Turret_V1");
    script->SideWeaponPanel->Icon->spriteName = ZV_UI("SideWeapon_V1");
    script->ArmorPanel->Icon->spriteName = ZV_UI("Icon_Shield");
    carPanel->SetActive(false);
}

// The root carries the script that the reward panel looks for after placing the case; without its
// RewardScript the panel gives up and destroys the case.
void BuildCase(GameObject& root, const std::string& caseSprite) {
    auto* prefab = root.AddComponent<ChestAnimationPrefabScript>();

    // the reveal, built off so its enable sees the reward the panel sets
    GameObject* reveal = Child(&root, "Reveal");
    reveal->SetActive(false);
    auto* script = reveal->AddComponent<CaseRewardScript>();
    prefab->RewardScript = script;
    script->AudioPlayer = reveal->AddComponent<engine::AudioSource>();
    script->SwipeIn = engine::Resources::LoadClip(ZV_CLIP("resources/Audio/SFX/SwipeIn"));
    script->SwipeOut = engine::Resources::LoadClip(ZV_CLIP("resources/Audio/SFX/SwipeOut"));
    script->CarSlideIn = engine::Resources::LoadClip(ZV_CLIP("resources/Audio/SFX/CarSlideIn"));
    script->CarSlideOut = engine::Resources::LoadClip(ZV_CLIP("resources/Audio/SFX/CarSlideOut"));
    script->CardCollected = engine::Resources::LoadClip(ZV_CLIP("resources/Audio/SFX/CardCollected"));

    // The holder carries the flight and the shrinking, while the card inside has its own scale
    // tween. On separate objects the two scales multiply and do not overwrite each other.
    GameObject* cardHolder = Child(reveal, "CardHolder", {0, 60, 0});
    script->CardAnimation = Tween<engine::TweenPosition>(cardHolder, 0.3f);
    script->CardScaleAnimation = Tween<engine::TweenScale>(cardHolder, 0.3f);
    script->CardScaleAnimation->from = engine::Vector3::one();
    // Brings the 250 by 330 card to about 165 by 119, close to the height of 120 of the part card
    // it lands on.
    script->CardScaleAnimation->to = {0.66f, 0.36f, 1};
    // Base depth 20 keeps the flying card over the part cards, which take 15 to 18, and under the
    // buttons at 30.
    script->CardPanel = BuildCard(cardHolder, "Card", {}, 250, 330, kCaseDepth + 10, true);
    script->CardPanel->gameObject()->SetActive(false);

    script->ContinueButton = MakeButton(reveal, "ContinueButton", ZV_UI("Button_Continue"), {0, -420, 0},
                                        kCaseDepth + 20, 300, 96, "CONTINUE");
    // The plain pointer is enough here, since the button is a child of the object that carries the
    // script and goes away with it.
    OnClick(script->ContinueButton, [script] { script->ContinueButtonOnTap(); });
    script->ContinueButton->SetActive(false);
    script->Claim2XButton = MakeButton(reveal, "Claim2XButton", ZV_UI("Button_Claim2x"), {0, -300, 0},
                                       kCaseDepth + 20, 240, 90, "2X");
    script->Claim2XButton->FindChild("Label")->transform().localPosition = {-30, 0, 0};
    SpriteOn(Child(script->Claim2XButton, "Video", {60, 0, 0}), ZV_UI("Icon_Video"), kCaseDepth + 22, 52, 40);
    OnClick(script->Claim2XButton, [script] { script->Claim2xButtonOnTap(); });
    script->Claim2XButton->SetActive(false);
    BuildCarPanel(reveal, script);

    // the closed case pops, then gives way to the reveal
    GameObject* box = Child(&root, "Case", {0, 40, 0});
    SpriteOn(box, caseSprite, kCaseDepth, 320, 266);
    // Added without the Tween helper, because this one must stay enabled and play as soon as the
    // case appears. Its easing overshoots full size a little before settling.
    auto* pop = box->AddComponent<engine::TweenScale>();
    pop->from = {0.4f, 0.4f, 1};
    pop->to = engine::Vector3::one();
    pop->duration = kCaseOpenTime;
    pop->method = engine::Ease::OutBack;
    // Handles are used so that the end of the pop does nothing to an object that was destroyed
    // meanwhile. Switching the reveal on here is what starts it, kCaseOpenTime after the case
    // appeared and so after the panel has filled in the reward.
    const engine::Handle<GameObject> boxHandle(box), revealHandle(reveal);
    pop->onFinished.Add(box, [boxHandle, revealHandle] {
        if (GameObject* b = boxHandle.get()) b->SetActive(false);
        if (GameObject* r = revealHandle.get()) r->SetActive(true);
    });
}

}  // namespace

void RegisterChestTemplates() {
    const std::pair<const char*, const char*> cases[] = {
        {kFreeCasePath, ZV_UI("01_Free Case")},   {kHeroicCasePath, ZV_UI("02_Heroic Case")},
        {kEpicCasePath, ZV_UI("03_Epic Case")},   {kLegendaryCasePath, ZV_UI("04_Legendary Case")},
        {kDroneCasePath, ZV_UI("05_Drone Case")},
    };
    for (const auto& [path, sprite] : cases) {
        // Each panel built calls this function again, so paths that are already known are passed
        // over.
        if (engine::Templates::Has(path)) continue;
        // The builder keeps its own copy of the name, as it can run long after this function has
        // returned.
        const std::string name = sprite;
        engine::Templates::Register(path, [name](GameObject& root) { BuildCase(root, name); });
    }
}

// Registration comes first because the lookups at the end find only registered templates. A kind
// whose lookup gives null falls back to the free case when tapped.
ChestRewardScript* BuildChestRewardPanel(GameObject* parent, int depth) {
    RegisterChestTemplates();
    GameObject* go = PanelChild(parent, "ChestRewardPanel", depth);
    MakeShade(go, "Shade", 0, {0, 0, 0, 0.6f});
    GameObject* window = Child(go, "Window");
    SpriteOn(window, ZV_UI("PopupWindow"), 1, 560, 640);
    auto* panel = go->AddComponent<ChestRewardScript>();
    panel->Title = LabelOn(Child(window, "Title", {0, 240, 0}), 3, 36);  // on the window's header band
    panel->ChestIcon = SpriteOn(Child(window, "ChestIcon", {0, 40, 0}), ZV_UI("01_Free Case"), 2, 256, 213);
    panel->OpenButton =
        MakeButton(window, "OpenButton", ZV_UI("Button_Open"), {0, -200, 0}, 4, 260, 90, "OPEN");
    // The shade put on this panel has depth 9: over the closed chest's window, which uses 1 to 4
    // and the button's layers, and just under the case picture at 10.
    panel->RewardPanel = Child(go, "RewardPanel");
    // opaque: the closed chest's window and title would show through the reveal
    MakeShade(panel->RewardPanel, "Shade", kCaseDepth - 1, {0.05f, 0.06f, 0.12f, 1});
    panel->RewardPanel->SetActive(false);
    panel->FreeCasePrefab = engine::Templates::Find(kFreeCasePath);
    panel->HeroicCasePrefab = engine::Templates::Find(kHeroicCasePath);
    panel->EpicCasePrefab = engine::Templates::Find(kEpicCasePath);
    panel->LegendaryCasePrefab = engine::Templates::Find(kLegendaryCasePath);
    panel->DroneCasePrefab = engine::Templates::Find(kDroneCasePath);
    // Left off so that the opener can call Init and set its callback before the first enable draws
    // the chest.
    go->SetActive(false);
    return panel;
}

}  // namespace UI
