/*
 * Pairs the six cards with their pickup records and player states, and shows a card's record in
 * the popup when its info button calls back. Start does the first fill, and each ProfileReplaced
 * event after that repeats it, so Fill has to be repeatable. The event subscription lasts from
 * Awake to OnDestroy, while the close button's handler lasts only as long as the view is enabled.
 */
#include "screens/garage/pickups_shop_script.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "config/data_manager.h"
#include "config/pickup_data.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "platform/enum_names.h"
#include "profile/player_data.h"
#include "screens/garage/pickup_item_script.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {
std::string Upper(std::string s) {
    // The lambda takes unsigned char because toupper is undefined for negative values other than
    // EOF, which a plain char may hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}
}  // namespace

void PickupsShopScript::Awake() {
    // the cards point into the profile's pickup states: a replaced profile fills them again
    ZVActionManager::PlayerDataEvents::ProfileReplaced.Add(this, "pickups", [this] {
        // Before Start there is nothing to refill: the first Fill looks up the states itself.
        if (filled_) Fill();
    });
}

void PickupsShopScript::OnDestroy() {
    ZVActionManager::PlayerDataEvents::ProfileReplaced.Remove(this, "pickups");
}

void PickupsShopScript::Start() {
    if (filled_) return;
    filled_ = true;
    Fill();
}

void PickupsShopScript::Fill() {
    const DataManager* data = DataManager::Instance();
    const std::pair<PickupType, PickupItemScript*> cards[] = {
        {PickupType::Boost, Boost},       {PickupType::Magnet, Magnet}, {PickupType::DoubleShot, DoubleShot},
        {PickupType::ScoreMod, ScoreMod}, {PickupType::Repair, Repair}, {PickupType::DoubleCoin, DoubleCoin},
    };
    for (const auto& [type, card] : cards) {
        if (!card) continue;
        const std::string name(platform::EnumToName(type, PickupTypeNames()));
        std::shared_ptr<PickupData> pickup = data ? data->GetAllPickupData().Find(type) : nullptr;
        DataSchema::PlayerPickupData* state = PlayerData::GetPlayerpickupData(type);
        // When both are missing the message names the pickup record, since that is tested first.
        if (!pickup || !state) {
            // a card without its record or state would show and upgrade nothing
            Utils::LogError("[PickupsShopScript] no " +
                            std::string(pickup ? "player state" : "pickup record") + " for " + name +
                            "; its card is hidden");
            card->gameObject()->SetActive(false);
            continue;
        }
        // the card's title and picture are the pickup's; the shared card code shows only its state
        if (card->Name) card->Name->SetText(Upper(pickup->Name));
        if (card->Icon) card->Icon->spriteName = pickup->Icon;
        card->Parent = this;
        // Assigning replaces the callback of an earlier fill, so a refilled card still opens the
        // popup once per tap.
        card->ShowInfo = [this](const PickupData& p) { ShowInfoPopup(p); };
        // The move comes last because it leaves pickup null, and the title and icon above still
        // read from it.
        card->Init(std::move(pickup), state);
    }
}

void PickupsShopScript::OnEnable() {
    OnClick(InfoCloseButton, this, [this] { InfoCloseButtonOnTap(InfoCloseButton); });
}

void PickupsShopScript::OnDisable() {
    RemoveClicks(InfoCloseButton, this);
}

void PickupsShopScript::ShowInfoPopup(const PickupData& pickup) {
    if (!PickupInfoPopup) return;
    if (InfoTitle) InfoTitle->SetText(Upper(pickup.Name));
    if (InfoIcon) InfoIcon->spriteName = pickup.Icon;
    if (InfoDescription) InfoDescription->SetText(pickup.Description);
    if (InfoTip) InfoTip->SetText(pickup.Tip);
    // Shown after the texts and icon are set, so the popup never appears with the previous
    // pickup's details.
    PickupInfoPopup->SetActive(true);
}

void PickupsShopScript::InfoCloseButtonOnTap(engine::GameObject*) {
    if (PickupInfoPopup) PickupInfoPopup->SetActive(false);
}

}  // namespace UI
