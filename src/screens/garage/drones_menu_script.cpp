/*
 * Keeps two lists of owned drones, one per mount side, with most methods taking the side as text.
 * Centring an entry drives the rest: the callback records it, writes that drone's id to the
 * profile, feeds the side's card and chooses between the card and the empty note, so the arrows
 * and the first fill merely ask for an entry to be centred. A chest purchase runs as a chain of
 * callbacks, from the queued payment through the draw to the reward panel. The evolution event
 * then either opens the evolution screen or adds an entry to a list. Drone pointers are borrowed
 * from the profile and have to be looked up again when it is replaced.
 */
#include "screens/garage/drones_menu_script.h"

#include <cctype>
#include <utility>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/drone_configs.h"
#include "config/player_level_config.h"
#include "config/store_records.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/gacha_manager.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/resource_change_reason.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "race/avatar.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/garage/card_script.h"
#include "screens/garage/drone_evo_container.h"
#include "screens/garage/stars_panel_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/store_drone_script.h"

namespace UI {

namespace {

// "drone_" and the shipped drone ids in lower case
const engine::ArtUse kDroneArt(engine::ArtKind::Sprite, "UI", "drone_d", 1, 8, 1, __FILE__);
// The cast to unsigned char is needed because toupper is undefined for negative char values. The
// text is converted byte by byte.
std::string Upper(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// Same bytewise conversion as Upper; ShowOnCard uses it to turn a drone id into the spelling of
// its sprite name.
std::string Lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Gives null both for a null object and for one without the component, so callers need a single
// check.
StoreDroneScript* DisplayOf(engine::GameObject* go) {
    return go ? go->GetComponent<StoreDroneScript>() : nullptr;
}

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// Without a config the level is 0, so any player level from 0 up counts as having the right slot
// unlocked.
int32_t RightUnlockLevel() {
    const DataManager* data = DataManager::Instance();
    return data && data->playerLevelConfig ? data->playerLevelConfig->DRONE_RIGHT_UNLOCK_LEVEL : 0;
}
}  // namespace

// The started_ flag makes a repeated call do nothing. It also tells OnEnable and OnProfileReplaced
// that the vehicle may be drawn, which they leave alone until this has run.
void DronesMenuScript::Start() {
    if (started_) return;
    started_ = true;
    ShowVehicle();
    Invoke("PopulateDrones", 0.1f, [this] { PopulateDrones(); });
    // Kept for the whole life of the view: DroneChestBuyButtonOnTap and Purchase both return at
    // once while Product is null.
    if (const DataManager* data = DataManager::Instance()) Product = data->GetIAPProductById("drone_chest");
    if (!Product) {
        Utils::LogError("[DronesMenuScript] no \"drone_chest\" product: the drone chest cannot be bought");
    } else if (DroneChestCostLabel) {
        // Casting to a whole number first keeps any decimals out of the price text.
        DroneChestCostLabel->SetPlainText(std::to_string(static_cast<int64_t>(Product->Cost)));
    }
}

// This subscription lasts from Awake to OnDestroy, unlike those made in OnEnable, so a profile
// replaced while the view is hidden still gets its drone pointers renewed.
void DronesMenuScript::Awake() {
    ZVActionManager::PlayerDataEvents::ProfileReplaced.Add(this, "drones", [this] { OnProfileReplaced(); });
}

void DronesMenuScript::OnDestroy() {
    ZVActionManager::PlayerDataEvents::ProfileReplaced.Remove(this, "drones");
}

// The list entries and cards point into the old profile's drone states: the entries find their
// drone again by id (none: it shows nothing), and the centred ones feed the cards again.
void DronesMenuScript::OnProfileReplaced() {
    // The cards and the info popup let go of the old drone states before the entries are looked up
    // again.
    for (CardScript* card : {LeftDroneCard, RightDroneCard})
        if (card) card->ForgetEntity();
    if (InfoDrone) InfoDrone->Drone = nullptr;
    for (const char* side : {"left", "right"}) {
        const auto& list = ListOf(side);
        if (!list) continue;
        // DroneId is the text AddEntry stored beside the pointer, so it can still be used when the
        // pointer cannot.
        for (engine::GameObject* go : *list)
            if (StoreDroneScript* display = DisplayOf(go))
                display->Drone = PlayerData::GetPlayerDroneById(display->DroneId);
    }
    // Feeds the cards from the centred entries that still have a drone, which also equips those
    // drones in the new profile. ShowSideCards comes after it and swaps the card for the note on a
    // side whose drone was not found.
    UpdateDronesDisplay();
    ShowSideCards();
    if (started_) ShowVehicle();
}

// The car may have changed or been upgraded in the garage since the view last showed.
void DronesMenuScript::ShowVehicle() {
    if (VehicleAvatar) VehicleAvatar->InitWithCurrentVehicle();
}

// Every hook made here has its counterpart in OnDisable. The view can be shown many times, so a
// hook added on one side and forgotten on the other would pile up and run more than once per
// event.
void DronesMenuScript::OnEnable() {
    // An id left from an earlier showing must not be picked up by the next evolution event.
    droneRewardId.clear();
    if (started_) ShowVehicle();
    OnClick(LeftDroneUpArrow, this, [this] { UpArrowOnTap("left"); });
    OnClick(LeftDroneDownArrow, this, [this] { DownArrowOnTap("left"); });
    OnClick(RightDroneUpArrow, this, [this] { UpArrowOnTap("right"); });
    OnClick(RightDroneDownArrow, this, [this] { DownArrowOnTap("right"); });
    // Passing this as the owner is what lets OnDisable drop the handler with RemoveOwner.
    if (LeftDronesCenterOnChild)
        LeftDronesCenterOnChild->onCenter.Add(this,
                                              [this](engine::GameObject* go) { LeftDronesCenterOn(go); });
    if (RightDronesCenterOnChild)
        RightDronesCenterOnChild->onCenter.Add(this,
                                               [this](engine::GameObject* go) { RightDronesCenterOn(go); });
    // A panel set in the scene wins; otherwise the menu's shared reward panel is used and
    // remembered.
    if (!ChestRewardPanel)
        if (const HUDManager* hud = HUDManager::Instance()) ChestRewardPanel = hud->rewardScript;
    if (ChestRewardPanel) {
        // the panel has one callback: the view's runs after the one it found, which comes back on disable
        previousClaim_ = ChestRewardPanel->OnClaimFinished;
        // The panel can outlive this view, so the callback holds a Handle instead of a bare
        // pointer. Once the view is gone, the earlier callback still runs and the view's part is
        // skipped.
        const engine::Handle<DronesMenuScript> self(this);
        ChestRewardPanel->OnClaimFinished = [prev = previousClaim_, self] {
            if (prev) prev();
            if (DronesMenuScript* view = self.get()) view->ChestClaimFinished();
        };
        // An earlier callback may well be empty, so previousClaim_ alone cannot tell OnDisable
        // whether there is something to hand back.
        claimTaken_ = true;
    }
    // The order matters. The right card is among the objects this call turns on when the slot is
    // unlocked, and ShowSideCards then hides it if no drone is centred. The other way round, an
    // empty side would show its card and its note together.
    UpdateRightDroneGameobjects();
    ShowSideCards();
    ZVActionManager::PlayerDataEvents::DroneEvoDone.Add(this, &DronesMenuScript::OnDroneEvoDoneCheck);
}

void DronesMenuScript::OnDisable() {
    for (engine::GameObject* arrow :
         {LeftDroneUpArrow, LeftDroneDownArrow, RightDroneUpArrow, RightDroneDownArrow})
        RemoveClicks(arrow, this);
    if (LeftDronesCenterOnChild) LeftDronesCenterOnChild->onCenter.RemoveOwner(this);
    if (RightDronesCenterOnChild) RightDronesCenterOnChild->onCenter.RemoveOwner(this);
    // Puts back the callback found on enable, whichever one is set by now, including the one
    // OnPaymentAnswer installs. The exchange empties the stored copy, and clearing claimTaken_
    // keeps a second disable from writing that empty copy to the panel.
    if (ChestRewardPanel && claimTaken_)
        ChestRewardPanel->OnClaimFinished = std::exchange(previousClaim_, nullptr);
    claimTaken_ = false;
    ZVActionManager::PlayerDataEvents::DroneEvoDone.Remove(this, &DronesMenuScript::OnDroneEvoDoneCheck);
}

// Both sides pass through one loop, the left one marked as shown whatever the player's level. A
// centred entry counts only while its Drone is set, because a profile swap can leave an entry
// without one.
void DronesMenuScript::ShowSideCards() {
    // With an unlock level of 5, a player at level 4 gets neither the right card nor the right
    // note; at level 5 the centred drone decides which of the two appears.
    const bool rightShown = PlayerData::CurrentPlayerLevel() >= RightUnlockLevel();
    const struct {
        bool shown;
        const StoreDroneScript* centred;
        CardScript* card;
        engine::GameObject* note;
        const std::optional<std::vector<engine::GameObject*>>& list;
        engine::GameObject* up;
        engine::GameObject* down;
    } sides[] = {{true, CurrentLeftDrone, LeftDroneCard, LeftDroneEmpty, LeftDrones, LeftDroneUpArrow,
                  LeftDroneDownArrow},
                 {rightShown, CurrentRightDrone, RightDroneCard, RightDroneEmpty, RightDrones,
                  RightDroneUpArrow, RightDroneDownArrow}};
    for (const auto& side : sides) {
        const bool drone = side.centred && side.centred->Drone;
        if (side.card) Show(side.card->gameObject(), side.shown && drone);
        Show(side.note, side.shown && !drone);
        // an empty list has nothing to step through
        const bool entries = side.list && !side.list->empty();
        // The lock needs no test here: the right arrows are built under the slot object that
        // UpdateRightDroneGameobjects hides.
        Show(side.up, entries);
        Show(side.down, entries);
    }
}

// RightDroneLockedObjects holds what the lock hides, so those objects are on when the slot is
// unlocked and the plate is on when it is not. At unlock level 5 a level 4 player sees the plate
// with "RIGHT DRONE SLOT UNLOCKS AT LEVEL 5"; at level 5 the message is emptied and the list takes
// its place.
void DronesMenuScript::UpdateRightDroneGameobjects() {
    const int32_t level = RightUnlockLevel();
    const bool unlocked = PlayerData::CurrentPlayerLevel() >= level;
    for (engine::GameObject* go : RightDroneLockedObjects) Show(go, unlocked);
    if (RightSlotLockedMessage)
        RightSlotLockedMessage->SetPlainText(
            unlocked ? "" : "RIGHT DRONE SLOT UNLOCKS AT LEVEL " + std::to_string(level));
    Show(RightSlotLockedPlate, !unlocked);
}

// Any text other than "left" means the right side, here and in the other side tests. The optional
// itself is returned by reference so that callers can create the list in place.
std::optional<std::vector<engine::GameObject*>>& DronesMenuScript::ListOf(const std::string& side) {
    return side == "left" ? LeftDrones : RightDrones;
}

const std::optional<std::vector<engine::GameObject*>>& DronesMenuScript::ListOf(
    const std::string& side) const {
    return side == "left" ? LeftDrones : RightDrones;
}

engine::CenterOnChild* DronesMenuScript::CenterOf(const std::string& side) const {
    return side == "left" ? LeftDronesCenterOnChild : RightDronesCenterOnChild;
}

// A side that already has a list is skipped, so calling this again does not add its drones twice.
void DronesMenuScript::PopulateDrones() {
    for (const char* side : {"left", "right"}) {
        if (ListOf(side)) continue;
        // Created before the fill, so a side without drones ends up with an empty list rather than
        // none and counts as filled.
        ListOf(side).emplace();
        AddDronesToGrid(side);
    }
}

// Picks the drones whose config names this side and whose level is above 0. The pointers still
// belong to the profile and last no longer than its drone states.
std::vector<DataSchema::DroneData*> DronesMenuScript::GetDroneData(const std::string& side) {
    std::vector<DataSchema::DroneData*> out;
    for (const auto& drone : PlayerData::AllPlayerDrones())
        if (drone && drone->Config && drone->Config->slot == side && drone->CurrentLevel() > 0)
            out.push_back(drone.get());
    return out;
}

// Adds one entry at the end of a side's list, or returns null and leaves the list alone when the
// template or grid is missing. The entry is not laid out here: the caller has to call Reposition
// on the grid afterwards.
engine::GameObject* DronesMenuScript::AddEntry(DataSchema::DroneData* drone, const std::string& side) {
    engine::Grid* grid = side == "left" ? LeftDroneGrid : RightDroneGrid;
    if (!StoreDronePrefab || !grid) {
        Utils::LogError("[DronesMenuScript] no list entry template or grid for the " + side + " drones");
        return nullptr;
    }
    auto& list = ListOf(side);
    if (!list) list.emplace();
    engine::GameObject* go = engine::Instantiate(*StoreDronePrefab, grid->gameObject());
    // The number is the list's size before the entry is added, giving "Drone_left_0", then
    // "Drone_left_1". Entries are not removed, so names stay unique within a side, and
    // GetCurrentDroneIndex relies on that.
    go->SetName("Drone_" + side + "_" + std::to_string(list->size()));
    go->transform().localScale = engine::Vector3::one();
    go->transform().localPosition = engine::Vector3::zero();
    if (StoreDroneScript* display = DisplayOf(go)) {
        display->Drone = drone;
        display->DroneId = drone ? drone->Id() : "";
        display->SetBody(side);
    }
    list->push_back(go);
    return go;
}

void DronesMenuScript::AddDronesToGrid(const std::string& side) {
    engine::GameObject* info = side == "left" ? LeftDroneInfoButton : RightDroneInfoButton;
    const std::vector<DataSchema::DroneData*> drones = GetDroneData(side);
    // With nothing to centre no centring callback will come, so the info button and the note are
    // settled here.
    if (drones.empty()) {
        Show(info, false);
        ShowSideCards();
        return;
    }
    const std::string& equipped =
        side == "left" ? PlayerData::CurrentLeftDroneId() : PlayerData::CurrentRightDroneId();
    // Stays 0 when the equipped id is not among the drones; the first one is then centred, and
    // centring equips it.
    int focus = 0;
    for (size_t i = 0; i < drones.size(); ++i) {
        AddEntry(drones[i], side);
        // The position in drones serves as the list index too, because PopulateDrones hands over a
        // list that is still empty.
        if (drones[i]->Id() == equipped) focus = static_cast<int>(i);
    }
    // AddEntry leaves the entries at the grid's origin. They need their places before CenterDrone
    // moves the list to one of them.
    if (engine::Grid* grid = side == "left" ? LeftDroneGrid : RightDroneGrid) grid->Reposition();
    CenterDrone(focus, side);
    Show(info, true);
}

// A missing or empty list and an index out of range are ignored, so ShowDroneRight can ask for
// entry 0 without checking. Recording and equipping the drone are left to the onCenter callback.
void DronesMenuScript::CenterDrone(int index, const std::string& side) {
    const auto& list = ListOf(side);
    if (!list || list->empty() || index < 0 || index >= static_cast<int>(list->size())) return;
    if (engine::CenterOnChild* center = CenterOf(side)) center->CenterOn((*list)[static_cast<size_t>(index)]);
}

// An object without a drone is ignored and the previous entry stays current. The current entry is
// set before ShowSideCards, which reads it.
void DronesMenuScript::LeftDronesCenterOn(engine::GameObject* go) {
    StoreDroneScript* display = DisplayOf(go);
    if (!display || !display->Drone) return;
    CurrentLeftDrone = display;
    UpdateLeftDroneDisplay(*display->Drone);
    ShowSideCards();
}

// Follows the same path as the left side. While the slot is locked ShowSideCards keeps the right
// card hidden even with a drone centred.
void DronesMenuScript::RightDronesCenterOn(engine::GameObject* go) {
    StoreDroneScript* display = DisplayOf(go);
    if (!display || !display->Drone) return;
    CurrentRightDrone = display;
    UpdateRightDroneDisplay(*display->Drone);
    ShowSideCards();
}

// The card names no icon for a drone: the view gives it the drone's picture.
void DronesMenuScript::ShowOnCard(CardScript* card, DataSchema::DroneData& drone) {
    if (!card) return;
    card->UpdateDisplay(&drone, Upper(drone.Name().value_or("")));
    // Set after UpdateDisplay so that the picture chosen here is the one that remains. An id of
    // "D3" would give "drone_d3".
    if (card->Icon) card->Icon->spriteName = "drone_" + Lower(drone.Id());
}

// Changes the profile as well as the card: each call makes this drone the equipped left one.
void DronesMenuScript::UpdateLeftDroneDisplay(DataSchema::DroneData& drone) {
    ShowOnCard(LeftDroneCard, drone);
    PlayerData::UpdateCurrentLeftDrone(drone.Id());
}

void DronesMenuScript::UpdateRightDroneDisplay(DataSchema::DroneData& drone) {
    ShowOnCard(RightDroneCard, drone);
    PlayerData::UpdateCurrentRightDrone(drone.Id());
}

// Runs after a chest claim and after a profile swap, when the data behind the cards may have
// changed while the centred entries stayed the same.
void DronesMenuScript::UpdateDronesDisplay() {
    if (CurrentLeftDrone && CurrentLeftDrone->Drone) UpdateLeftDroneDisplay(*CurrentLeftDrone->Drone);
    if (CurrentRightDrone && CurrentRightDrone->Drone) UpdateRightDroneDisplay(*CurrentRightDrone->Drone);
}

// Finds the entry by its object name. A null object, a missing list and an unknown name all give
// 0, which callers cannot tell from the first entry.
int DronesMenuScript::GetCurrentDroneIndex(const engine::GameObject* go, const std::string& side) const {
    const auto& list = ListOf(side);
    if (!go || !list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] && (*list)[i]->name() == go->name()) return static_cast<int>(i);
    return 0;
}

// Stops at the top of the list instead of wrapping round.
void DronesMenuScript::UpArrowOnTap(const std::string& side) {
    const StoreDroneScript* current = side == "left" ? CurrentLeftDrone : CurrentRightDrone;
    if (!current) return;
    const int i = GetCurrentDroneIndex(current->gameObject(), side);
    if (i > 0) CenterDrone(i - 1, side);
}

void DronesMenuScript::DownArrowOnTap(const std::string& side) {
    const StoreDroneScript* current = side == "left" ? CurrentLeftDrone : CurrentRightDrone;
    const auto& list = ListOf(side);
    if (!current || !list) return;
    const int i = GetCurrentDroneIndex(current->gameObject(), side);
    // With three drones the last index is 2, and 2 < 2 fails, so the list stops at its end. The
    // size is made an int before the subtraction: an empty list gives -1, where an unsigned size
    // would wrap to a huge number.
    if (i < static_cast<int>(list->size()) - 1) CenterDrone(i + 1, side);
}

void DronesMenuScript::SetInfoPopup(const std::string& side) {
    StoreDroneScript* current = side == "left" ? CurrentLeftDrone : CurrentRightDrone;
    if (!current || !current->Drone) return;  // the side has no drone: its button is hidden
    DataSchema::DroneData& drone = *current->Drone;
    Show(InfoPopup, true);
    if (InfoStarsPanelScript) InfoStarsPanelScript->UpdateStars(drone.Stars);
    if (InfoTitle) InfoTitle->SetPlainText(Upper(drone.Name().value_or("")));
    if (InfoDescription) InfoDescription->SetPlainText(drone.Description().value_or(""));
    if (InfoDrone) {
        // Borrowed from the profile like the entries' pointers, which is why OnProfileReplaced
        // clears it.
        InfoDrone->Drone = &drone;
        InfoDrone->SetBody(side);
    }
    // The cards' upgrade effects are off while the popup is open; InfoPopupCloseOnTap brings them
    // back through RefreshReadyEffects.
    for (CardScript* card : {LeftDroneCard, RightDroneCard})
        if (card) card->SetUpgradeVFX(false);
}

// Lets each card work out its own effect again instead of forcing it on. A side with nothing
// centred is skipped.
void DronesMenuScript::RefreshReadyEffects() {
    if (CurrentLeftDrone && LeftDroneCard) LeftDroneCard->UpdateUpgradeReadyVFX();
    if (CurrentRightDrone && RightDroneCard) RightDroneCard->UpdateUpgradeReadyVFX();
}

void DronesMenuScript::InfoPopupCloseOnTap() {
    Show(InfoPopup, false);
    RefreshReadyEffects();
}

void DronesMenuScript::DroneChestBuyButtonOnTap() {
    if (!Product || purchasePending_) return;
    // The balance is checked before anything is queued. A player who can pay goes straight to
    // Purchase, and one who cannot is offered the gems shop.
    if (PlayerData::ResourceHandler().CanSpend(*Product, false)) {
        Purchase();
        return;
    }
    for (CardScript* card : {LeftDroneCard, RightDroneCard})
        if (card) card->SetUpgradeVFX(false);
    HUDManager* hud = HUDManager::Instance();
    if (!hud) {
        Utils::LogError("[DronesMenuScript] no menu to offer more gems");
        return;
    }
    const engine::Handle<DronesMenuScript> self(this);
    // The answer comes later, when the view may be gone, hence the Handle and the fresh lookup of
    // the menu. The card effects return for either answer, and "Yes" then opens the shop.
    hud->ShowConfirmDialog("Insufficient Gems", "Get more gems?", "Yes", "No", [self](bool yes) {
        DronesMenuScript* view = self.get();
        if (!view) return;
        view->RefreshReadyEffects();
        if (yes)
            if (HUDManager* menu = HUDManager::Instance()) menu->OpenGemsShop();
    });
}

// The chest is drawn and shown once it is paid: a refused payment leaves nothing drawn, and
// taps while the payment waits buy nothing more.
void DronesMenuScript::Purchase() {
    // The tap handler makes the same test, but Purchase is public and can be called without it.
    if (!Product || purchasePending_) return;
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        Utils::LogError("[DronesMenuScript] no transaction queue: the drone chest cannot be paid");
        return;
    }
    // Set before queueing: if the queue answered at once, OnPaymentAnswer would clear the flag
    // first, and setting it afterwards would block every later purchase.
    purchasePending_ = true;
    const engine::Handle<DronesMenuScript> self(this);
    auto purchase = std::make_shared<Transactions::PurchaseItemTransaction>(Product, [self](bool success) {
        if (DronesMenuScript* view = self.get()) view->OnPaymentAnswer(success);
    });
    purchase->ResourceSpendReason = ResourceChangeReason::GemsSinkDroneChest;
    queue->QueueTransaction(purchase);
}

// The pending flag is cleared before any early return, so the chest can be bought again however
// this answer turns out.
void DronesMenuScript::OnPaymentAnswer(bool success) {
    purchasePending_ = false;
    if (!success) {
        Utils::LogError("[DronesMenuScript] the drone chest's payment was refused; nothing drawn");
        return;
    }
    Managers::GachaManager* gacha = Managers::GachaManager::Instance();
    if (!gacha) {
        Utils::LogError("[DronesMenuScript] no chest manager: no drone chest drawn");
        return;
    }
    const Models::ChestRewardItem reward = gacha->RewardChest(ChestType::drone);
    // An empty unique_id is how a draw that produced nothing is recognised.
    if (reward.unique_id.empty()) {
        Utils::LogError("[DronesMenuScript] no drone chest could be drawn");
        return;
    }
    // Recorded before the panel is shown, so OnDroneEvoDoneCheck finds the id whenever its event
    // arrives.
    droneRewardId = reward.RewardId;
    boughtRewardId_ = reward.RewardId;
    if (!ChestRewardPanel) {
        Utils::LogError("[DronesMenuScript] no reward panel: reward " + reward.unique_id + " left for later");
        return;
    }
    ChestRewardPanel->Init(reward, ChestType::drone, GachaChestSource::Purchase);
    const engine::Handle<DronesMenuScript> self(this);
    // Takes the place of the callback set in OnEnable, so the claim of a bought chest runs
    // ClaimFinished. It is installed before the panel becomes active.
    ChestRewardPanel->OnClaimFinished = [self] {
        if (DronesMenuScript* view = self.get()) view->ClaimFinished();
    };
    ChestRewardPanel->gameObject()->SetActive(true);
}

void DronesMenuScript::ClaimFinished() {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
        analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Sink, "unlock", "drone", boughtRewardId_,
                                   std::nullopt);
}

// True means the won drone was already owned and evolves; false means it is new and joins its
// list. With no recorded id neither the evolution screen nor a new entry appears, though OnEvo is
// still raised for an evolution. Clearing the id at the end keeps one reward from being handled
// twice.
void DronesMenuScript::OnDroneEvoDoneCheck(bool isEvo) {
    if (isEvo) {
        if (!droneRewardId.empty())
            if (DataSchema::DroneData* drone = PlayerData::GetPlayerDroneById(droneRewardId))
                if (evoContainer) evoContainer->InitEvoScreen(*drone);
        ZVActionManager::Drone::OnEvo.Invoke();
    } else {
        AddToDronesGrid(droneRewardId);
    }
    droneRewardId.clear();
}

void DronesMenuScript::AddToDronesGrid(const std::string& rewardId) {
    DataSchema::DroneData* drone = rewardId.empty() ? nullptr : PlayerData::GetPlayerDroneById(rewardId);
    if (!drone || !drone->Config) return;
    drone->UpdateMaxCards();
    const std::string side = drone->Config->slot;
    // Has to be read before AddEntry, after which the list is no longer empty.
    const bool wasEmpty = !ListOf(side) || ListOf(side)->empty();
    if (!AddEntry(drone, side)) return;
    // The new entry goes last. On a side that already had drones the centred one stays centred and
    // equipped.
    if (engine::Grid* grid = side == "left" ? LeftDroneGrid : RightDroneGrid) grid->Reposition();
    if (wasEmpty) {
        // a side's first drone: nothing else would make it reachable
        CenterDrone(0, side);
        Show(side == "left" ? LeftDroneInfoButton : RightDroneInfoButton, true);
    }
}

}  // namespace UI
