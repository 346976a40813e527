#include "screens/garage/garage_views.h"

#include <string>
#include <utility>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/templates.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "entities/vehicle.h"
#include "entities/visual.h"
#include "entities/weapons.h"
#include "race/avatar.h"
#include "screens/garage/card_script.h"
#include "screens/garage/card_templates.h"
#include "screens/garage/pickup_item_script.h"
#include "screens/garage/store_vehicle_script.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {

using engine::GameObject;

constexpr int kW = 640;
// The garage's layout, in the view's space (screen centre at 0, the title under the top bar).
// The car stands high in its window so the panel of a car not yet owned fits under it, over
// nothing but the gap above the cards.
constexpr float kCarouselY = 218;
constexpr int kCarouselHeight = 200;
constexpr float kLockPanelY = 35;  // its texts stand where the car's purchase puts them
constexpr float kArrowX = 285, kNeighbourX = 222;
constexpr int kViewsDepth = 0;  // the menu's views panel
constexpr float kCardX = 150, kCardTopY = -150, kCardBottomY = -425;
constexpr float kPickupRowY[] = {240, -35, -310};  // clear of the title, glows apart
constexpr int kPopupDepth = 20;  // over the top bar, like the menu's popups

engine::UITexture* TextureOn(GameObject* go, int depth) {
    auto* t = go->AddComponent<engine::UITexture>();
    t->depth = depth;
    return t;
}

void BuildStoreVehicle(GameObject& root) {
    auto* display = root.AddComponent<StoreVehicleScript>();
    display->VehicleAvatar = BuildAvatarDisplay(&root, 2);
}

}  // namespace

void RegisterGarageTemplates() {
    if (!engine::Templates::Has(kStoreVehiclePrefab))
        engine::Templates::Register(kStoreVehiclePrefab, BuildStoreVehicle);
}

Avatar* BuildAvatarDisplay(GameObject* parent, int depth) {
    GameObject* go = Child(parent, "Avatar");
    auto* a = go->AddComponent<Avatar>();
    GameObject* shadow = Child(go, "Shadow");
    TextureOn(shadow, depth);
    a->shadow = shadow->AddComponent<Entities::EntityShadow>();
    GameObject* side = Child(go, "SideWeapon");
    a->sideWeapon = side->AddComponent<Entities::AvatarSideWeapon>();
    a->sideWeapon->texture = TextureOn(side, depth + 1);
    GameObject* paint = Child(go, "Paint");
    a->vehiclePaint = paint->AddComponent<Entities::VehiclePaintJob>();
    a->vehiclePaint->unSplitTexture = TextureOn(Child(paint, "Whole"), depth + 2);
    a->vehiclePaint->leftTexture = TextureOn(Child(paint, "Left"), depth + 2);
    a->vehiclePaint->rightTexture = TextureOn(Child(paint, "Right"), depth + 2);
    GameObject* armor = Child(go, "Armor");
    a->vehicleArmor = armor->AddComponent<Entities::VehicleArmor>();
    a->vehicleArmor->texture = TextureOn(armor, depth + 3);
    a->mainWeapon = Child(go, "MainWeapon")->AddComponent<Entities::AvatarMainWeapon>();
    a->turretParent = Child(go, "TurretMount");
    return a;
}

UpgradesMenuScript* BuildUpgradesMenu(UpgradesMenuScript* view) {
    RegisterGarageTemplates();
    GameObject* go = view->gameObject();
    view->StoreVehiclePrefab = engine::Templates::Find(kStoreVehiclePrefab);
    view->Name = LabelOn(Child(go, "Name", {0, 372, 0}), 3, 34);
    view->HP = LabelOn(Child(go, "HP", {0, 336, 0}), 3, 24);

    // the carousel: a clipped window that drags sideways and snaps one car to its centre
    GameObject* carousel = Child(go, "Carousel", {0, kCarouselY, 0});
    auto* clip = carousel->AddComponent<engine::Panel>();
    clip->depth = kViewsDepth + 1;
    clip->clipping = engine::Clipping::SoftClip;
    clip->SetClipRegion({0, 0}, {kW, kCarouselHeight});
    view->UpgradesScrollView = carousel->AddComponent<engine::ScrollView>();
    view->UpgradesScrollView->movement = engine::Movement::Horizontal;
    carousel->layer = engine::UILayer;
    carousel->AddComponent<engine::BoxCollider>()->size = {kW, kCarouselHeight};
    GameObject* gridGo = Child(carousel, "Grid");
    view->UpgradesGrid = gridGo->AddComponent<engine::Grid>();
    view->UpgradesGrid->cellWidth = kW;
    view->UpgradesGrid->cellHeight = kCarouselHeight;
    view->UpgradesCenterOnChild = gridGo->AddComponent<engine::CenterOnChild>();
    view->vehicleGlowFX =
        BuildBurstFX(Child(go, "Glow", {0, kCarouselY, 0}), "VehicleGlow", {1, 0.85f, 0.3f, 1});

    // the arrows, each with the neighbour car it leads to; over the carousel (and its lock panel),
    // whose drag area spans the screen, so a tap on an arrow reaches the arrow
    GameObject* arrows = PanelChild(go, "Arrows", kViewsDepth + 3);
    auto side = [&](const char* name, const char* arrow, float sign, engine::Sprite*& car) {
        GameObject* neighbour = Child(go, std::string(name) + "Parent", {sign * kNeighbourX, kCarouselY, 0});
        car = SpriteOn(Child(neighbour, name), ZV_UI("CarSelection_V1"), 3, 40, 80);
        car->color.a = 0.6f;
        return MakeButton(arrows, std::string("Upgrades") + name + "Arrow", arrow,
                          {sign * kArrowX, kCarouselY, 0}, 4, 56, 90);
    };
    view->UpgradesLeftArrow = side("LeftCar", ZV_UI("Button_ArrowLeft"), -1, view->LeftCar);
    view->UpgradesRightArrow = side("RightCar", ZV_UI("Button_ArrowRight"), 1, view->RightCar);

    // under the car, which stays in sight: why it cannot be driven yet (the level above the
    // description), or what it costs (the description above the price)
    view->LockPanel = PanelChild(go, "LockPanel", kViewsDepth + 2);
    view->LockPanel->transform().localPosition = {0, kLockPanelY, 0};
    SpriteOn(Child(view->LockPanel, "Plate", {0, 20, 0}), ZV_UI("LockPanel"), 0, 560, 140);
    view->UnlockLevel = LabelOn(Child(view->LockPanel, "UnlockLevel", {0, 58, 0}), 2, 30);
    view->VehicleDescription = LabelOn(Child(view->LockPanel, "VehicleDescription", {0, -20, 0}), 2, 22);
    view->VehicleDescription->SetDimensions(500, 54);
    view->VehicleDescription->wordWrap = true;
    view->VehiclePurchaseButton =
        MakeButton(view->LockPanel, "VehiclePurchaseButton", ZV_UI("Button_BuyCar"), {0, -16, 0}, 3, 220, 60);
    view->VehiclePurchaseButtonIcon =
        SpriteOn(Child(view->VehiclePurchaseButton, "Icon", {-60, 0, 0}), ZV_UI("Icon_Gems"), 4, 40, 40);
    view->VehiclePurchaseButtonPrice =
        LabelOn(Child(view->VehiclePurchaseButton, "Price", {20, 0, 0}), 4, 30);
    MatchInk(view->VehiclePurchaseButton);
    view->VehiclePurchaseButton->SetActive(false);
    view->LockPanel->SetActive(false);

    view->ArmorCard = BuildCard(go, "ArmorCard", CardType::Armor, {-kCardX, kCardTopY, 0}, false);
    view->MainWeaponCard =
        BuildCard(go, "MainWeaponCard", CardType::MainWeapon, {kCardX, kCardTopY, 0}, true);
    view->TurretCard = BuildCard(go, "TurretCard", CardType::Turret, {-kCardX, kCardBottomY, 0}, false);
    view->SideWeaponCard =
        BuildCard(go, "SideWeaponCard", CardType::SideWeapon, {kCardX, kCardBottomY, 0}, true);
    // the garage names no part on its cards: each strip says which part it shows
    const std::pair<CardScript*, const char*> captions[] = {{view->ArmorCard, "ARMOR"},
                                                            {view->MainWeaponCard, "MAIN GUN"},
                                                            {view->TurretCard, "TURRET"},
                                                            {view->SideWeaponCard, "SIDE GUN"}};
    for (const auto& [card, caption] : captions) card->Name->SetText(caption);
    return view;
}

PickupsShopScript* BuildPickupsShop(PickupsShopScript* view) {
    GameObject* go = view->gameObject();
    PickupItemScript** cards[] = {&view->Boost,    &view->Magnet, &view->DoubleShot,
                                  &view->ScoreMod, &view->Repair, &view->DoubleCoin};
    const char* names[] = {"Boost", "Magnet", "DoubleShot", "ScoreMod", "Repair", "DoubleCoin"};
    for (int i = 0; i < 6; ++i) {
        const engine::Vector3 at{(i % 2 ? 1 : -1) * kCardX, kPickupRowY[i / 2], 0};
        *cards[i] = BuildPickupCard(go, names[i], at);
        (*cards[i])->Parent = view;
    }

    GameObject* popup = PanelChild(go, "PickupInfoPopup", kPopupDepth);
    view->PickupInfoPopup = popup;
    MakeShade(popup, "Shade", 0, {0, 0, 0, 0.6f});
    GameObject* window = Child(popup, "Window");
    SpriteOn(window, ZV_UI("PopupWindow"), 1, 520, 560);
    view->InfoTitle = LabelOn(Child(window, "InfoTitle", {0, 230, 0}), 3, 34);
    view->InfoTitle->SetWidth(380);  // short of the close button, smaller when longer
    view->InfoTitle->shrinkToFit = true;
    view->InfoIcon = SpriteOn(Child(window, "InfoIcon", {0, 110, 0}), ZV_UI("Icon_Coin"), 3, 128, 128);
    view->InfoDescription = LabelOn(Child(window, "InfoDescription", {0, -30, 0}), 3, 24);
    view->InfoDescription->SetDimensions(440, 120);
    view->InfoDescription->wordWrap = true;
    view->InfoTip = LabelOn(Child(window, "InfoTip", {0, -150, 0}), 3, 20);
    view->InfoTip->SetDimensions(440, 80);
    view->InfoTip->wordWrap = true;
    view->InfoCloseButton =
        MakeButton(window, "InfoCloseButton", ZV_UI("Button_Close"), {220, 240, 0}, 4, 64, 64);
    AddBackKey(view->InfoCloseButton);
    popup->SetActive(false);
    return view;
}

}  // namespace UI
