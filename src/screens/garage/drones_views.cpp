/*
 * Builds the drones garage and the evolution screen in code: objects are created, given components
 * and stored in the fields that DronesMenuScript and DroneEvoContainer work with. BuildDronesMenu
 * registers the list entry template first, because the menu looks it up, then puts the lists, lock
 * plate, cards, notes, chest button and info popup under a root that it leaves inactive.
 * BuildDroneEvoContainer assembles three drone stages with one helper and also returns its screen
 * inactive. List entries, the popup's drone and the evolution stages share the same pair of
 * mirrored body halves.
 */
#include "screens/garage/drones_views.h"

#include <string>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render/particle_system.h"
#include "engine/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_texture.h"
#include "screens/garage/card_script.h"
#include "screens/garage/card_templates.h"
#include "screens/garage/drone_evo_container.h"
#include "screens/garage/drones_menu_script.h"
#include "screens/garage/garage_views.h"
#include "screens/garage/stars_panel_script.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/safe_area_adjust.h"
#include "screens/shell/store_drone_script.h"

namespace UI {

namespace {
using engine::GameObject;

constexpr int kH = 1136;
// Positions are measured from the centre with y pointing up, so the top edge is at 568 and the
// title at kTop - 150 stands at 418.
constexpr float kTop = kH / 2.0f;
constexpr int kListW = 180, kListH = 380;
// Shared by both lists, the vehicle and the lock plate, so they move together. With a height of
// 380 the list windows reach from y 10 to y 390.
constexpr float kListY = 200;

// The two halves of a drone body under go, the right one mirrored, both at the inner edge.
void Halves(GameObject* go, int depth, engine::UITexture*& left, engine::UITexture*& right) {
    // Both halves use the right edge as pivot. The left one extends leftwards from the centre
    // line, and the x scale of -1 flips the other so that it extends to the right from the same
    // line.
    auto texture = [&](const std::string& n, float xScale) {
        GameObject* t = Child(go, n);
        t->transform().localScale = {xScale, 1, 1};
        auto* tex = t->AddComponent<engine::UITexture>();
        tex->depth = depth;
        tex->pivot = engine::Pivot::Right;
        return tex;
    };
    left = texture("BodyLeft", 1);
    right = texture("BodyRight", -1);
}


StarsPanelScript* StarRow(GameObject* parent, engine::Vector3 at, int depth, int size) {
    GameObject* go = Child(parent, "Stars", at);
    // Inactive while it is being filled, so that the script is not enabled with its star fields
    // still null.
    go->SetActive(false);
    auto* stars = go->AddComponent<StarsPanelScript>();
    // Pointers to the named fields let the loop below fill Star1 to Star5 in order.
    engine::Sprite** slots[] = {&stars->Star1, &stars->Star2, &stars->Star3, &stars->Star4, &stars->Star5};
    // Subtracting 2 centres the row on its parent. At size 32 the step is 36, which puts the stars
    // at x -72, -36, 0, 36 and 72.
    for (int i = 0; i < 5; ++i)
        *slots[i] = SpriteOn(Child(go, "Star" + std::to_string(i + 1), {(i - 2) * (size + 4.0f), 0, 0}),
                             StarsPanelScript::DisabledStar, depth, size, size);
    // Copies the pointers, so it has to follow the loop; before it they would all be null.
    stars->Stars = {stars->Star1, stars->Star2, stars->Star3, stars->Star4, stars->Star5};
    go->SetActive(true);
    return stars;
}

// One vertical list of a side: a clipped scroll window whose grid centres the entry nearest the middle.
void BuildList(GameObject* view, DronesMenuScript* menu, const std::string& side, float x) {
    const bool left = side == "left";
    GameObject* slot = Child(view, left ? "LeftDrones" : "RightDrones", {x, kListY, 0});
    SpriteOn(slot, ZV_UI("Drone_Slot"), 1, kListW, kListH);
    // the mount's name on the frame's header band, left of the info button
    LabelOn(Child(slot, "Side", {-16, kListH * 0.5f - 47, 0}), 3, 22, left ? "LEFT" : "RIGHT");
    // The scrolling part is a child of its own, so its clip cuts the drones and leaves alone the
    // frame, arrows and info button that hang on the slot.
    GameObject* list = Child(slot, "List");
    auto* clip = list->AddComponent<engine::Panel>();
    clip->depth = 1;
    clip->clipping = engine::Clipping::SoftClip;
    clip->SetClipRegion({0, 0}, {kListW, kListH});
    auto* scroll = list->AddComponent<engine::ScrollView>();
    scroll->movement = engine::Movement::Vertical;
    list->layer = engine::UILayer;
    // As large as the window, so a touch has something to hit anywhere in it and not just on a
    // drone.
    list->AddComponent<engine::BoxCollider>()->size = {kListW, kListH};
    GameObject* gridGo = Child(list, "Grid");
    auto* grid = gridGo->AddComponent<engine::Grid>();
    grid->arrangement = engine::Grid::Arrangement::Vertical;
    grid->cellWidth = kListW;
    grid->cellHeight = kListH;  // one drone in the window at a time: the next comes in as it scrolls
    grid->pivot = engine::Pivot::Top;
    // Placed on the grid's object because the entries to be centred are created as its children.
    auto* center = gridGo->AddComponent<engine::CenterOnChild>();
    // The arrow's centre is 190 + 36 = 226 above the slot's; half its height of 48 leaves 12
    // between it and the frame. Both arrows get their click handlers in
    // DronesMenuScript::OnEnable, while the info button gets its handler here.
    GameObject* up =
        MakeButton(slot, "UpArrow", ZV_UI("Button_ArrowUp"), {0, kListH * 0.5f + 36, 0}, 3, 64, 48);
    GameObject* down =
        MakeButton(slot, "DownArrow", ZV_UI("Button_ArrowDown"), {0, -kListH * 0.5f - 36, 0}, 3, 64, 48);
    // the info button sits over the list's window: a panel above the list's keeps its taps
    GameObject* info = MakeButton(PanelChild(slot, "InfoPanel", 2), "InfoButton", ZV_UI("Button_Info"),
                                  {kListW * 0.5f - 22, kListH * 0.5f - 22, 0}, 4, 36, 36);
    if (left) {
        menu->LeftDroneScrollView = scroll;
        menu->LeftDroneGrid = grid;
        menu->LeftDronesCenterOnChild = center;
        menu->LeftDroneUpArrow = up;
        menu->LeftDroneDownArrow = down;
        menu->LeftDroneInfoButton = info;
        OnClick(info, [menu] { menu->LeftDroneInfoOnTap(); });
    } else {
        menu->RightDroneScrollView = scroll;
        menu->RightDroneGrid = grid;
        menu->RightDronesCenterOnChild = center;
        menu->RightDroneUpArrow = up;
        menu->RightDroneDownArrow = down;
        menu->RightDroneInfoButton = info;
        OnClick(info, [menu] { menu->RightDroneInfoOnTap(); });
        // Registering the slot is enough for the lock to hide the frame, list, arrows and info
        // button together.
        menu->RightDroneLockedObjects.push_back(slot);
    }
}

// In a card's place while its side has no drone: the title on the plate's header band and
// where a drone comes from.
GameObject* EmptyNote(GameObject* view, const std::string& name, engine::Vector3 at) {
    GameObject* go = Child(view, name, at);
    // The plate has a card's size because it stands exactly where the card would.
    SpriteOn(go, ZV_UI("MissionRow"), 3, kCardWidth, kCardHeight);
    LabelOn(Child(go, "Title", {0, kCardHeight * 0.5f - 32, 0}), 4, 26, "NO DRONE YET");
    engine::Label* text = LabelOn(Child(go, "Text", {0, -20, 0}), 4, 24, "Open a DRONE CHEST to win one");
    // Leaves 25 free on each side of the plate; longer text wraps within that width.
    text->SetDimensions(kCardWidth - 50, 120);
    text->wordWrap = true;
    // ShowSideCards turns the note on when its side turns out to have no drone.
    go->SetActive(false);
    return go;
}

void BuildInfoPopup(GameObject* view, DronesMenuScript* menu) {
    // Panel depth 20 puts the popup above the lists at 1 and their info button panels at 2.
    GameObject* popup = PanelChild(view, "InfoPopup", 20);
    MakeShade(popup, "Shade", 0, {0, 0, 0, 0.6f});
    GameObject* window = Child(popup, "Window");
    SpriteOn(window, ZV_UI("PopupWindow"), 1, 520, 560);
    menu->InfoTitle = LabelOn(Child(window, "Title", {0, 230, 0}), 3, 34);
    menu->InfoStarsPanelScript = StarRow(window, {0, 180, 0}, 3, 32);
    // The same display as a list entry, still without a drone: SetInfoPopup gives it one and picks
    // the side each time the popup opens.
    menu->InfoDrone = BuildDroneBodyDisplay(Child(window, "Drone", {0, 60, 0}), 3, 150);
    menu->InfoDescription = LabelOn(Child(window, "Description", {0, -90, 0}), 3, 24);
    GameObject* close = MakeButton(window, "CloseButton", ZV_UI("Button_Close"), {220, 240, 0}, 4, 56, 56);
    OnClick(close, [menu] { menu->InfoPopupCloseOnTap(); });
    // Ties the back key to the close button, so leaving that way also runs InfoPopupCloseOnTap and
    // restores the card effects.
    AddBackKey(close);
    menu->InfoPopup = popup;
    popup->SetActive(false);
}
}  // namespace

// Gives an object both a one-piece body and a pair of halves, and records them on its
// StoreDroneScript. It serves the list entry template as well as the info popup.
StoreDroneScript* BuildDroneBodyDisplay(GameObject* go, int depth, int maxHeight) {
    auto* drone = go->AddComponent<StoreDroneScript>();
    drone->MaxBodyHeight = maxHeight;
    GameObject* body = Child(go, "Body");
    drone->Body = body->AddComponent<engine::UITexture>();
    drone->Body->depth = depth;
    // The one-piece body starts hidden while the two halves stay active.
    body->SetActive(false);
    Halves(go, depth, drone->BodyLeft, drone->BodyRight);
    return drone;
}

// Does nothing if the template is already registered, so it can be called for every menu that is
// built.
void RegisterDroneTemplates() {
    if (engine::Templates::Has(kStoreDronePrefabPath)) return;
    engine::Templates::Register(kStoreDronePrefabPath, [](GameObject& root) { BuildDroneBodyDisplay(&root, 3, 150); });
}

DronesMenuScript* BuildDronesMenu(GameObject* views) {
    RegisterDroneTemplates();
    GameObject* go = Child(views, "DronesContainer");
    go->SetActive(false);  // filled before its first enable
    BackdropOn(go, 0, {0.8f, 0.9f, 1, 1});
    LabelOn(Child(go, "Title", {0, kTop - 150, 0}), 2, 40, "DRONES");
    auto* menu = go->AddComponent<DronesMenuScript>();
    menu->DronesMenu = menu;
    // Found because RegisterDroneTemplates ran at the top. Without a template AddEntry logs an
    // error and the lists stay empty.
    menu->StoreDronePrefab = engine::Templates::Find(kStoreDronePrefabPath);
    menu->VehicleAvatar = BuildAvatarDisplay(Child(go, "Vehicle", {0, kListY, 0}), 2);  // the car with its parts
    // At x -230 and 230 with a width of 180, the lists reach from 140 to 320 on either side of the
    // centre, leaving 280 between them for the vehicle.
    BuildList(go, menu, "left", -230);
    BuildList(go, menu, "right", 230);
    // while the right mount is locked its place holds a greyed frame like the list's, with the
    // level that opens it written inside
    GameObject* locked = Child(go, "RightSlotLocked", {230, kListY, 0});
    SpriteOn(locked, ZV_UI("Drone_Slot"), 1, kListW, kListH)->color = {0.6f, 0.6f, 0.66f, 1};
    LabelOn(Child(locked, "Side", {0, kListH * 0.5f - 47, 0}), 3, 22, "RIGHT");
    menu->RightSlotLockedMessage = LabelOn(Child(locked, "Message", {0, -10, 0}), 3, 24);
    // The width of 180 - 44 = 136 keeps the wrapped message 22 inside the frame on each side.
    menu->RightSlotLockedMessage->SetDimensions(kListW - 44, 240);
    menu->RightSlotLockedMessage->wordWrap = true;
    menu->RightSlotLockedPlate = locked;
    // Hidden until UpdateRightDroneGameobjects compares the player's level with the unlock level
    // on enable.
    locked->SetActive(false);
    menu->LeftDroneCard = BuildCard(go, "LeftDroneCard", CardType::LeftDrone, {-150, -250, 0}, false);
    menu->RightDroneCard = BuildCard(go, "RightDroneCard", CardType::RightDrone, {150, -250, 0}, false);
    // The lock hides this card along with the list. The note is not added, because ShowSideCards
    // already keeps it off while the slot is locked.
    menu->RightDroneLockedObjects.push_back(menu->RightDroneCard->gameObject());
    // Each note takes the same position as its card, and ShowSideCards shows at most one of the
    // two.
    menu->LeftDroneEmpty = EmptyNote(go, "LeftDroneEmpty", {-150, -250, 0});
    menu->RightDroneEmpty = EmptyNote(go, "RightDroneEmpty", {150, -250, 0});
    // The button spans y -527 to -417, which leaves 41 above the bottom edge at -568.
    GameObject* buy = MakeButton(go, "DroneChestButton", ZV_UI("Button_DroneChest"), {0, -472, 0}, 4, 300,
                                 110, "DRONE CHEST");
    // the name over the price, each on a line of its own under the art's shine
    buy->FindChild("Label")->transform().localPosition = {0, 4, 0};
    buy->FindChild("Label")->GetComponent<engine::Label>()->SetHeight(36);
    SpriteOn(Child(buy, "GemIcon", {34, -30, 0}), ZV_UI("Icon_Gems"), 5, 28, 28);
    menu->DroneChestCostLabel = LabelOn(Child(buy, "Cost", {-10, -30, 0}), 5, 24);
    menu->DroneChestCostLabel->SetDimensions(60, 30);
    MatchInk(buy);
    OnClick(buy, [menu] { menu->DroneChestBuyButtonOnTap(); });
    BuildInfoPopup(go, menu);
    return menu;
}

DroneEvoContainer* BuildDroneEvoContainer(GameObject* parent, int depth) {
    GameObject* go = PanelChild(parent, "DroneEvoContainer", depth);
    // a screen of its own: the menu under it is hidden whole, and a tap anywhere answers
    BackdropOn(Child(go, "Backdrop"), 0, {0.7f, 0.75f, 1, 1});
    // The shade carries the one button of the screen, so the tap that starts the evolution and the
    // tap that closes the screen both go to OnPanelTapped.
    GameObject* tap = MakeShade(go, "Shade", 1, {0, 0, 0, 0.35f})->gameObject();
    tap->AddComponent<engine::Button>();
    auto* evo = go->AddComponent<DroneEvoContainer>();
    OnClick(tap, [evo] { evo->OnPanelTapped(); });
    LabelOn(Child(go, "Title", {0, 380, 0}), 3, 44, "DRONE EVOLUTION");
    // Set before the stages are built, since the previous drone's stage is placed from it.
    evo->startPos = {-160, 80, 0};
    // Builds one stage with body, name and stars. The reference parameters are fields of the
    // container, so each call fills that stage's fields directly and returns the parent object to
    // store beside them.
    auto stage = [go](const std::string& name, engine::Vector3 at, engine::Label*& label,
                      engine::UITexture*& left, engine::UITexture*& right,
                      std::vector<engine::Sprite*>& stars) {
        GameObject* parentGo = Child(go, name, at);
        Halves(Child(parentGo, "Body"), 4, left, right);
        label = LabelOn(Child(parentGo, "Name", {0, -100, 0}), 3, 26);
        // Keeps the sprite pointers from the row's script, so the container can reach the stars
        // directly.
        stars = StarRow(parentGo, {0, -136, 0}, 3, 22)->Stars;
        return parentGo;
    };
    // Shares its centre with the evolved drone and the burst. Depth 2 puts the rays over the shade
    // at 1 and behind the drone bodies at 4.
    evo->godRays = Child(go, "GodRays", {0, 80, 0});
    SpriteOn(evo->godRays, ZV_UI("GodRays"), 2, 520, 520);
    evo->prevDroneParent = stage("PrevDrone", evo->startPos, evo->prevDroneName, evo->prevDroneLeft,
                                 evo->prevDroneRight, evo->prevStars);
    evo->nextDroneParent = stage("NextDrone", {160, 80, 0}, evo->nextDroneName, evo->nextDroneLeft,
                                 evo->nextDroneRight, evo->nextStars);
    // Stands at x 0, midway between the two source drones at -160 and 160 and at the same height.
    evo->evoDroneParent = stage("EvoDrone", {0, 80, 0}, evo->evoDroneName, evo->evoDroneLeft,
                                evo->evoDroneRight, evo->evoStars);
    // beside the evolved drone rather than under it, so the drone's punch does not squeeze the burst
    evo->particleEffect =
        BuildBurstFX(Child(go, "EvoBurst", {0, 80, 0}), "EvoParticles", engine::Color(0.6f, 0.85f, 1, 1));
    evo->tapEvoLabel = Child(go, "TapToEvolve", {0, -200, 0});
    LabelOn(evo->tapEvoLabel, 3, 32, "TAP TO EVOLVE");
    evo->evoInfoLabel = Child(go, "EvoInfo", {0, -260, 0});
    LabelOn(evo->evoInfoLabel, 3, 22, "Two drones merge into a stronger one");
    // Uses the same spot as the "TAP TO EVOLVE" prompt, so the two must take turns and not be
    // shown together.
    evo->tapToContinueLabel = Child(go, "TapToContinue", {0, -200, 0});
    LabelOn(evo->tapToContinueLabel, 3, 32, "TAP TO CONTINUE");
    go->SetActive(false);
    return evo;
}

}  // namespace UI
