/*
 * Fills a popup with one tile per sprite of an atlas and turns a tap into a saved profile change.
 * BuildAvatarSelection wires the template, atlas, grid and OK button, and Start then makes the
 * tiles a single time. The tiles share the Avatars list, through which a tap clears the old tick
 * before it marks the new one. The sprite name held by each tile is what goes into the profile.
 */
#include "screens/menu/avatar_selection_script.h"

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "engine/ui/atlas.h"
#include "engine/ui/button.h"
#include "engine/physics.h"
#include "engine/ui/grid.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "profile/player_data.h"
#include "screens/shell/back_key_manager.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {
constexpr int kItemSize = 110;
constexpr int kColumns = 4;
// The pictures scroll in a window between the title and OK: more of them than it holds.
constexpr float kListY = 20;
// Cells are 110 + 10 = 120 units, so four columns take 480 of the 500 width and four and a half
// rows show in the 540 height.
constexpr int kListW = 500, kListH = 540;
// The popups' panel is at depth 20 and the onboarding overlay at 22, so 21 also keeps the pictures
// under that overlay.
constexpr int kListDepth = 21;  // over the popups' own panel

void BuildItem(engine::GameObject& root) {
    // the toolkit's click needs a collider of the picture's size
    engine::GameObject* go = &root;
    auto* item = go->AddComponent<AvatarItemPrefabScript>();
    engine::GameObject* art =
        MakeButton(go, "Button", ZV_UI("softSquare"), {}, 3, kItemSize - 10, kItemSize - 10);
    // The icon is the button's own sprite, so SetIcon replaces the square it was built with and
    // the picture itself takes the tap.
    item->Icon = art->GetComponent<engine::Sprite>();
    // At offset 36 a tick 40 wide spans 16 to 56: past the picture's edge at 50, but inside the
    // cell's half width of 60.
    item->Tick = Child(go, "Tick", {36, 36, 0});
    SpriteOn(item->Tick, ZV_UI("Icon_Tick"), 5, 40, 40);
    item->Tick->SetActive(false);
}
}  // namespace

void AvatarItemPrefabScript::SetIcon(const std::string& spriteName) {
    // Stored before the Icon check, because a tap saves this name to the profile even if the tile
    // has no sprite to draw it.
    spriteName_ = spriteName;
    if (!Icon) return;
    Icon->SetAtlas(AvatarSelectionScript::kAtlasName);
    Icon->spriteName = spriteName;
}

void AvatarItemPrefabScript::ToggleSelected(bool selected) {
    if (Tick) Tick->SetActive(selected);
}

void AvatarSelectionScript::OnEnable() {
    if (auto* b = OkButton ? OkButton->GetComponent<engine::Button>() : nullptr)
        b->onClick.Add(this, [this] { OkButtonOnTap(); });
}

void AvatarSelectionScript::OnDisable() {
    // Drops the OK handler added in OnEnable, so reopening the popup does not stack a second one.
    // The tiles' handlers are added once in PopulateList and stay.
    if (auto* b = OkButton ? OkButton->GetComponent<engine::Button>() : nullptr) b->onClick.RemoveOwner(this);
}

void AvatarSelectionScript::Start() {
    if (!Populated) PopulateList();
}

void AvatarSelectionScript::PopulateList() {
    // Set before the checks, so Start does not try again after a failure. This method does not
    // test the flag itself: a second direct call would add every tile again.
    Populated = true;
    if (!AvatarAtlas || !AvatarPrefab || !Grid) {
        engine::Debug::LogError(
            "[AvatarSelectionScript] no avatar atlas, item template or grid: the grid stays empty");
        return;
    }
    int n = 0;
    for (const std::string& sprite : AvatarAtlas->GetListOfSprites()) {
        engine::GameObject* go = engine::Instantiate(*AvatarPrefab, Grid->gameObject());
        go->SetName("Avatar_" + std::to_string(++n));
        go->transform().localScale = {1, 1, 1};
        go->transform().localPosition = {0, 0, 0};
        auto* item = go->GetComponent<AvatarItemPrefabScript>();
        if (!item) continue;
        if (auto* b = go->GetComponentInChildren<engine::Button>())
            b->onClick.Add(this, [this, go] { AvatarItemOnTap(go); });
        item->SetIcon(sprite);
        // Ticks the tile whose name equals the profile's avatar; if no sprite has that name, the
        // grid opens with no tick.
        item->ToggleSelected(sprite == PlayerData::Avatar());
        Avatars.push_back(item);
    }
    // Every tile was placed at the origin, so the layout has to run after the last one is added.
    Grid->Reposition();
}

void AvatarSelectionScript::AvatarItemOnTap(engine::GameObject* go) {
    auto* item = go ? go->GetComponent<AvatarItemPrefabScript>() : nullptr;
    if (!item) return;
    // Clearing comes first because the tapped tile is in the list too; the other order would
    // remove its new tick.
    UncheckAllAvatars();
    item->ToggleSelected(true);
    PlayerData::SetAvatar(item->spriteName());
    PlayerData::Save();
    if (Parent) Parent->UpdatePlayerAvatar();
}

void AvatarSelectionScript::UncheckAllAvatars() {
    for (AvatarItemPrefabScript* item : Avatars)
        if (item) item->ToggleSelected(false);
}

void AvatarSelectionScript::OkButtonOnTap() {
    // There is nothing to confirm or undo here: the tap has already saved the choice.
    gameObject()->SetActive(false);
}

// ---- layout

AvatarSelectionScript* BuildAvatarSelection(engine::GameObject* popup, MainMenuScript* menu) {
    // Registers the template on the first build only; it must happen before the Find below, which
    // looks up the same name.
    if (!engine::Templates::Has(AvatarSelectionScript::kItemTemplate))
        engine::Templates::Register(AvatarSelectionScript::kItemTemplate, BuildItem);
    engine::GameObject* window = popup->FindChild("Window");
    // BuildPopups switches the popup off before calling this, so the fields set below are in place
    // by the time it is first shown.
    auto* script = popup->AddComponent<AvatarSelectionScript>();
    script->Parent = menu;
    script->AvatarPrefab = engine::Templates::Find(AvatarSelectionScript::kItemTemplate);
    script->AvatarAtlas = engine::Atlas::Find(AvatarSelectionScript::kAtlasName);
    LabelOn(Child(window, "Title", {0, 330, 0}), 3, 40, "CHOOSE AVATAR");
    engine::GameObject* list = Child(window, "List", {0, kListY, 0});
    auto* clip = list->AddComponent<engine::Panel>();
    clip->depth = kListDepth;
    clip->clipping = engine::Clipping::SoftClip;
    clip->SetClipRegion({0, 0}, {float(kListW), float(kListH)});
    list->AddComponent<engine::ScrollView>()->movement = engine::Movement::Vertical;
    // drags between the pictures; its own widget under them keeps their taps theirs
    list->AddComponent<engine::BoxCollider>()->size = {float(kListW), float(kListH)};
    list->AddComponent<engine::Widget>()->SetDimensions(kListW, kListH);
    // the first row's centre half a cell under the window's top edge
    engine::GameObject* grid = Child(list, "Grid", {0, kListH / 2.0f - (kItemSize + 10) / 2.0f - 5, 0});
    script->Grid = grid->AddComponent<engine::Grid>();
    script->Grid->cellWidth = kItemSize + 10;
    script->Grid->cellHeight = kItemSize + 10;
    script->Grid->maxPerLine = kColumns;
    script->Grid->pivot = engine::Pivot::Top;
    script->OkButton = MakeButton(window, "OkButton", ZV_UI("Button_Ok"), {0, -310, 0}, 3, 200, 80, "OK");
    AddBackKey(script->OkButton);
    return script;
}

}  // namespace UI
