/*
 * Runs the garage carousel: it builds a display for each player vehicle, fills the view from the
 * centred one and sells cars the player lacks. Start fills UpgradesVehicles; after that the
 * centring callback drives the view, as the arrows merely ask for a new centre and
 * UpgradesCenterOn turns the centred object into a vehicle to show. A purchase goes to the
 * transaction queue and returns through OnPurchaseCallback, with purchasePending_ and vehicleId
 * carrying its state in between. Displays are matched to the centred object by name, so those
 * names must stay unique.
 */
#include "screens/garage/upgrades_menu_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "analytics/analytics_events.h"
#include "config/config_enums.h"
#include "config/cost.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "config/vehicle_configs.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/render/particle_system.h"
#include "engine/templates.h"
#include "engine/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "platform/enum_names.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/resource_change_reason.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "profile/vehicle_data.h"
#include "screens/garage/card_script.h"
#include "screens/garage/store_vehicle_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {

// the neighbour cars, "CarSelection_" and the shipped vehicle ids
const engine::ArtUse kNeighbourArt(engine::ArtKind::Sprite, "UI", "CarSelection_V", 1, 5, 1, __FILE__);

constexpr float kDisplayScale = 0.75f;
constexpr float kFocusDelay = 0.1f;  // the grid has laid out and the scroll view has its bounds
constexpr float kLockedDescriptionY = -20;
constexpr float kForSaleDescriptionY = 60;
constexpr int kPriceIconHeight = 40;

std::string Upper(std::string s) {
    // toupper is undefined for negative values other than EOF, so each byte is passed as an
    // unsigned char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The shortest text that reads back as the same number: 1500 shows "1500", 12.5 "12.5".
std::string GeneralNumber(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range that stops at
    // end. The shortest form of a float fits well within 32 bytes.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

void SetText(engine::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void LogFTU(int32_t step, const std::string& name) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogFTUEvent(step, name);
}

// The configured name of a vehicle, for the purchase's alert; the id when the data lacks it.
std::string ConfiguredName(const std::string& id) {
    // An id without a configuration surfaces as out_of_range and is logged. That case, an empty
    // name and an absent data manager all fall through to the id, so the alert has something to
    // call the car.
    if (const DataManager* data = DataManager::Instance()) try {
            if (auto config = data->GetPlayerVehicleById(id); config && !config->name.empty())
                return config->name;
        } catch (const std::out_of_range&) {
            Utils::LogError("[UpgradesMenuScript] no vehicle configuration " + id);
        }
    return id;
}

}  // namespace

void UpgradesMenuScript::Start() {
    if (!UpgradesVehicles.empty()) return;  // built once; later starts only re-centre
    if (!StoreVehiclePrefab || !UpgradesGrid) {
        Utils::LogError("[UpgradesMenuScript] no vehicle template or grid: the carousel stays empty");
        return;
    }
    int current = 0;
    for (const auto& [id, vehicle] : PlayerData::AllPlayerVehicles()) {
        engine::GameObject* go = engine::Instantiate(*StoreVehiclePrefab, UpgradesGrid->gameObject());
        auto* display = go ? go->GetComponent<StoreVehicleScript>() : nullptr;
        if (!display) {
            Utils::LogError("[UpgradesMenuScript] the vehicle template has no vehicle display");
            // A display that failed must not stay in the grid: CenterVehicle picks grid children
            // by positions taken from UpgradesVehicles, so the two have to match one for one.
            if (go) engine::DestroyImmediate(go);
            continue;
        }
        go->SetName("Vehicle_" + id);
        go->transform().localScale = {kDisplayScale, kDisplayScale, kDisplayScale};
        go->transform().localPosition = engine::Vector3::zero();
        // Both fields are set before UpdateBody, which looks the vehicle up by its id and draws
        // from the pointer.
        display->Vehicle = vehicle.get();
        display->VehicleId = id;
        display->UpdateBody();
        // Taken before the push, so the size is the index this display is about to get: with two
        // displays in the list, the third is 2. Counting displays rather than profile entries
        // keeps the index right when an entry was skipped above.
        if (id == PlayerData::CurrentVehicleId()) current = static_cast<int>(UpgradesVehicles.size());
        UpgradesVehicles.push_back(display);
    }
    UpgradesGrid->Reposition();
    int focus = current;
    if (RevealIndex >= 0) {
        focus = RevealIndex;
        RevealIndex = -1;
    }
    // The focus is captured by value because the call runs after Start has returned.
    Invoke("CenterVehicle", kFocusDelay, [this, focus] { CenterVehicle(focus); });
}

void UpgradesMenuScript::Awake() {
    // Tied to the component's lifetime, not to its enabled state, so a profile replaced while the
    // garage is hidden still makes the cards let go of the old one.
    ZVActionManager::PlayerDataEvents::ProfileReplaced.Add(this, "garage", [this] { OnProfileReplaced(); });
}

void UpgradesMenuScript::OnDestroy() {
    ZVActionManager::PlayerDataEvents::ProfileReplaced.Remove(this, "garage");
}

// The cards point into the old profile's states: they are dropped, and shown again from the new
// profile now if the garage is on screen, else when it next opens.
void UpgradesMenuScript::OnProfileReplaced() {
    for (CardScript* card : {ArmorCard, MainWeaponCard, TurretCard, SideWeaponCard})
        if (card) card->ForgetEntity();
    // With a car centred, this also refreshes every display by id, which replaces the raw pointers
    // the carousel took from the old profile.
    if (gameObject()->activeInHierarchy()) UpdateDisplay();
}

void UpgradesMenuScript::OnEnable() {
    // The armour card stands for all four: without an entity it means the cards were emptied while
    // the garage was hidden, and the refill put off then happens now. Before the carousel is built
    // UpdateDisplay returns without touching anything.
    if (ArmorCard && !ArmorCard->Entity) UpdateDisplay();
    OnClick(UpgradesLeftArrow, this, [this] { UpgradesLeftArrowOnTap(UpgradesLeftArrow); });
    OnClick(UpgradesRightArrow, this, [this] { UpgradesRightArrowOnTap(UpgradesRightArrow); });
    OnClick(VehiclePurchaseButton, this, [this] { VehiclePurchaseButtonOnTap(VehiclePurchaseButton); });
    if (UpgradesCenterOnChild)
        UpgradesCenterOnChild->onCenter.Add(this, [this](engine::GameObject* go) { UpgradesCenterOn(go); });
    ZVActionManager::Vehicle::OnUpdate.Add(this, "garage", [this] { UpdateDisplay(); });
    ZVActionManager::GameUI::PlayUpgradeFX.Add(this, &UpgradesMenuScript::PlayGlow);
}

void UpgradesMenuScript::OnDisable() {
    // Mirrors OnEnable entry by entry, with the same owners and keys; a subscription added there
    // needs its removal here. ProfileReplaced is left alone, since Awake holds it until OnDestroy.
    RemoveClicks(UpgradesLeftArrow, this);
    RemoveClicks(UpgradesRightArrow, this);
    RemoveClicks(VehiclePurchaseButton, this);
    if (UpgradesCenterOnChild) UpgradesCenterOnChild->onCenter.RemoveOwner(this);
    ZVActionManager::Vehicle::OnUpdate.Remove(this, "garage");
    ZVActionManager::GameUI::PlayUpgradeFX.Remove(this, &UpgradesMenuScript::PlayGlow);
}

int UpgradesMenuScript::CurrentIndex() const {
    const engine::GameObject* centred =
        UpgradesCenterOnChild ? UpgradesCenterOnChild->centeredObject() : nullptr;
    // The result is 0 both for the first car and for nothing centred or no name matching, so it
    // cannot tell these apart. In an empty carousel 0 is not a valid index, which is why the
    // methods that index with it test for an empty list first.
    if (!centred) return 0;
    for (size_t i = 0; i < UpgradesVehicles.size(); ++i)
        if (UpgradesVehicles[i]->gameObject()->name() == centred->name()) return static_cast<int>(i);
    return 0;
}

DataSchema::VehicleData* UpgradesMenuScript::CurrentVehicle() const {
    if (UpgradesVehicles.empty()) return nullptr;
    return UpgradesVehicles[static_cast<size_t>(CurrentIndex())]->Refresh();
}

void UpgradesMenuScript::UpgradesCenterOn(engine::GameObject* centeredObject) {
    if (!centeredObject) return;
    for (StoreVehicleScript* display : UpgradesVehicles)
        if (display->gameObject()->name() == centeredObject->name()) {
            // When the lookup yields no vehicle the view keeps what it last showed.
            if (DataSchema::VehicleData* vehicle = display->Refresh()) UpdateDisplay(*vehicle);
            return;
        }
}

void UpgradesMenuScript::UpdateDisplay() {
    engine::GameObject* centred = UpgradesCenterOnChild ? UpgradesCenterOnChild->centeredObject() : nullptr;
    if (!centred || UpgradesVehicles.empty()) return;
    UpgradesCenterOn(centred);
    // Centring a car fills the labels and cards but does not redraw its avatar. This path does,
    // because it also serves vehicle updates and replaced profiles, where the parts may have
    // changed.
    UpgradesVehicles[static_cast<size_t>(CurrentIndex())]->UpdateBody();
}

// Fills the view for one car: labels and part cards, then the neighbours at the arrows, then one
// of three states: locked, owned or for sale. It is more than drawing, since showing an owned car
// also makes it the profile's current one.
void UpgradesMenuScript::UpdateDisplay(DataSchema::VehicleData& vehicle) {
    const std::string id = vehicle.Id().value_or("");
    SetText(Name, Upper(vehicle.Name().value_or(id)));
    SetText(HP, vehicle.Armor.Config ? GeneralNumber(vehicle.Armor.Config->hitPoints) : "");

    if (ArmorCard) ArmorCard->UpdateDisplay(&vehicle.Armor, "");
    if (MainWeaponCard) MainWeaponCard->UpdateDisplay(&vehicle.MainWeapon, "");
    if (TurretCard) TurretCard->UpdateDisplay(&vehicle.Turret, "");
    if (SideWeaponCard) SideWeaponCard->UpdateDisplay(&vehicle.SideWeapon, "");

    // the neighbours of the car shown, which is the centred one but for a purchase's refresh
    int index = CurrentIndex();
    // The match is by address, which works because the refreshed pointers and the argument come
    // from the same profile. Without a match the index stays that of the centred car.
    for (size_t i = 0; i < UpgradesVehicles.size(); ++i)
        if (UpgradesVehicles[i]->Refresh() == &vehicle) index = static_cast<int>(i);
    const int last = static_cast<int>(UpgradesVehicles.size()) - 1;
    // Both sides go on first, so the tests below only have to switch off a side that has no
    // neighbour. Of five cars, index 0 loses the left side and index 4 the right; a lone car has
    // index 0 and last 0 and loses both.
    ToggleScrollElements(true);
    auto neighbour = [this](int i) { return UpgradesVehicles[static_cast<size_t>(i)]->VehicleId; };
    if (index <= 0)
        ToggleScrollLeftElements(false);
    else if (LeftCar)
        LeftCar->spriteName = "CarSelection_" + neighbour(index - 1);
    if (index >= last)
        ToggleScrollRightElements(false);
    else if (RightCar)
        RightCar->spriteName = "CarSelection_" + neighbour(index + 1);

    const bool owned = PlayerData::IsVehicleOwned(id);
    if (owned) PlayerData::UpdateCurrentVehicle(id);

    // Locked is tested before owned, so the level text wins if both hold. Each branch sets the
    // lock panel and the purchase button itself, because the car shown before may have left them
    // either way.
    if (!vehicle.IsUnlocked()) {
        SetActive(LockPanel, true);
        SetActive(VehiclePurchaseButton, false);
        SetActive(UnlockLevel ? UnlockLevel->gameObject() : nullptr, true);
        SetText(UnlockLevel, "UNLOCKS AT LEVEL " + std::to_string(vehicle.UnlockLevel()));
        if (VehicleDescription) {
            VehicleDescription->transform().localPosition.y = kLockedDescriptionY;
            VehicleDescription->SetText(vehicle.Description().value_or(""));
        }
    } else if (owned) {
        SetActive(LockPanel, false);
        SetActive(VehiclePurchaseButton, false);
        if (id == "V2") LogFTU(51, "show_new_car");
    } else {
        SetActive(LockPanel, true);
        SetActive(UnlockLevel ? UnlockLevel->gameObject() : nullptr, false);
        if (VehicleDescription) {
            VehicleDescription->transform().localPosition.y = kForSaleDescriptionY;
            VehicleDescription->SetText(vehicle.Description().value_or(""));
        }
        SetActive(VehiclePurchaseButton, true);
        const DataStructures::Cost price = vehicle.Cost();
        SetText(VehiclePurchaseButtonPrice, std::to_string(price.price()));
        if (VehiclePurchaseButtonIcon) {
            VehiclePurchaseButtonIcon->spriteName =
                price.type() == ResourceType::gold ? ZV_UI("Icon_Coin") : ZV_UI("Icon_Gems");
            // Has to follow the change of sprite, since the scale is worked out from the size of
            // the image now set.
            ResizeIcon(VehiclePurchaseButtonIcon, 0, kPriceIconHeight);
        }
    }
}

void UpgradesMenuScript::UpgradesLeftArrowOnTap(engine::GameObject*) {
    // The ends are stops, with no wrap-around: at index 0, or with nothing centred, a tap does
    // nothing.
    if (const int i = CurrentIndex(); i > 0) CenterVehicle(i - 1);
}

void UpgradesMenuScript::UpgradesRightArrowOnTap(engine::GameObject*) {
    // The size becomes an int before 1 is taken off, so an empty carousel gives -1 and the test
    // fails; in size_t it would wrap to a huge value. Of five cars, index 3 moves to 4 and 4
    // stays.
    if (const int i = CurrentIndex(); i < static_cast<int>(UpgradesVehicles.size()) - 1) CenterVehicle(i + 1);
}

void UpgradesMenuScript::CenterVehicle(int index) {
    if (!UpgradesCenterOnChild || !UpgradesGrid) return;
    engine::GameObject* grid = UpgradesGrid->gameObject();
    // Checked against the grid's children, as one of them is what gets centred. It also stops the
    // delayed call from Start when the profile has no vehicles: index 0 with 0 children.
    if (index < 0 || index >= grid->childCount()) {
        Utils::LogError("[UpgradesMenuScript] no carousel entry " + std::to_string(index) + " to centre");
        return;
    }
    UpgradesCenterOnChild->CenterOn(grid->GetChild(index));
}

void UpgradesMenuScript::VehiclePurchaseButtonOnTap(engine::GameObject*) {
    // one purchase at a time: a second tap before the first has answered would buy the car twice
    if (purchasePending_) return;
    DataSchema::VehicleData* vehicle = CurrentVehicle();
    if (!vehicle) return;
    const std::string id = vehicle->Id().value_or("");
    // Tested again although the button shows just for a car on sale, because the profile may have
    // changed since the view was drawn.
    if (id.empty() || PlayerData::IsVehicleOwned(id) || !vehicle->IsUnlocked()) return;
    const DataStructures::Cost price = vehicle->Cost();
    const ResourceType currency = price.type();
    if (PlayerData::ResourceHandler().CanSpend(currency, price.price(), false)) {
        Managers::TransactionManager* queue = GameManager::TransactionManager();
        if (!queue) {
            Utils::LogError("[UpgradesMenuScript] no transaction queue: the car " + id + " cannot be bought");
            return;
        }
        // Both are set before the transaction is queued. If the answer came within that call,
        // setting the flag afterwards would leave it true and block every later purchase.
        vehicleId = id;
        purchasePending_ = true;
        // The transaction can outlive the garage, so the callback holds a handle that yields null
        // once the view is gone, and its own copy of the id instead of the member.
        const engine::Handle<UpgradesMenuScript> self(this);
        auto purchase = std::make_shared<Transactions::PurchaseItemTransaction>(
            Models::IAPProductPrototype::MakeProduct(price.price(), currency), [self, id](bool status) {
                if (UpgradesMenuScript* view = self.get()) {
                    view->OnPurchaseCallback(status);
                } else if (status) {
                    // the garage is gone but the car is paid: the profile must still own it
                    if (auto& e = ZVActionManager::PlayerDataEvents::PurchaseCar) e.Invoke(id);
                }
            });
        // the backend books every car bought under one reason, whatever it was paid in
        purchase->ResourceSpendReason = ResourceChangeReason::GemsSinkVehicleUnlock;
        queue->QueueTransaction(purchase);
    } else if (HUDManager* hud = HUDManager::Instance()) {
        const std::string name(platform::EnumToName(currency, ResourceTypeNames()));
        hud->ShowAlert("Insufficient " + name,
                       "You do not have sufficient " + name + " to make this purchase");
    }
    // Records the tap, whether the purchase was queued or refused for lack of funds; the completed
    // purchase is logged in OnPurchaseCallback.
    LogFTU(52, "optional_tap_buy_car");
}

void UpgradesMenuScript::OnPurchaseCallback(bool status) {
    // Cleared ahead of every test, so a failed purchase also lets the player try again.
    purchasePending_ = false;
    if (!status) return;
    // the car paid for, not whichever is centred now: the carousel may have moved meanwhile
    DataSchema::VehicleData* bought = PlayerData::GetPlayerVehicleById(vehicleId);
    if (!bought) {
        Utils::LogError("[UpgradesMenuScript] the bought car " + vehicleId + " is not in the profile");
        return;
    }
    const DataStructures::Cost price = bought->Cost();
    if (price.type() == ResourceType::gold)
        AnalyticsEvents::gc = static_cast<float>(price.price());
    else
        AnalyticsEvents::pc = static_cast<float>(price.price());
    LogFTU(52, "optional_actually_buy_car");
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
        analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Sink, "unlock", "vehicle",
                                   bought->Name().value_or(vehicleId), std::nullopt);
    // Raised before the refresh at the end, because UpdateDisplay asks the profile whether a car
    // is owned and this event is what tells it of the purchase.
    if (auto& e = ZVActionManager::PlayerDataEvents::PurchaseCar) e.Invoke(vehicleId);
    PlayGlow();
    if (HUDManager* hud = HUDManager::Instance())
        hud->ShowAlert("Awesome", "Your purchase of " + ConfiguredName(vehicleId) + " was successful!");
    // Refreshes the car now centred, so a player who has scrolled on keeps the view they are
    // looking at. The bought car gets its owned state when it is centred again.
    if (DataSchema::VehicleData* centred = CurrentVehicle()) UpdateDisplay(*centred);
}

// Serves both the upgrade effect event and a finished purchase, and shakes whichever car is
// centred at that moment.
void UpgradesMenuScript::PlayGlow() {
    if (vehicleGlowFX) vehicleGlowFX->Play();
    if (UpgradesVehicles.empty()) return;
    engine::Transform& display =
        UpgradesVehicles[static_cast<size_t>(CurrentIndex())]->gameObject()->transform();
    engine::Tweens::ShakeRotation(display, 0.5f, {0, 0, 40}, 10, 90, true);
}

// Brings the icon to its native size, then scales it evenly so its proportions hold. A size of 0
// means not asked for, and height wins over width: an icon 80 high with height 40 gets 0.5 on each
// axis. With no usable size the scale is 1.
void UpgradesMenuScript::ResizeIcon(engine::Sprite* icon, int width, int height) {
    if (!icon) return;
    icon->MakePixelPerfect();
    float scale = 1;
    if (height != 0 && icon->height() > 0)
        scale = static_cast<float>(height) / static_cast<float>(icon->height());
    else if (width != 0 && icon->width() > 0)
        scale = static_cast<float>(width) / static_cast<float>(icon->width());
    icon->transform().localScale = {scale, scale, scale};
}

void UpgradesMenuScript::ToggleScrollElements(bool on) {
    ToggleScrollLeftElements(on);
    ToggleScrollRightElements(on);
}

void UpgradesMenuScript::ToggleScrollLeftElements(bool on) {
    SetActive(UpgradesLeftArrow, on);
    // The parent is switched rather than the sprite, so whatever else it holds goes with it; a car
    // sprite without a parent is left as it is.
    if (LeftCar && LeftCar->gameObject()->parent()) LeftCar->gameObject()->parent()->SetActive(on);
}

void UpgradesMenuScript::ToggleScrollRightElements(bool on) {
    SetActive(UpgradesRightArrow, on);
    if (RightCar && RightCar->gameObject()->parent()) RightCar->gameObject()->parent()->SetActive(on);
}

}  // namespace UI
