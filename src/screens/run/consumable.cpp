/*
 * Shows one booster and toggles it on tap, recording the choice in the run's AppData. The item's
 * own flag drives the marks, and AppData's total of equipped costs decides whether another booster
 * fits the wallet.
 */
#include "screens/run/consumable.h"

#include <optional>
#include <string>
#include <utility>

#include "analytics/analytics_events.h"
#include "config/config_enums.h"
#include "config/pickup_configs.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "race/app_data.h"
#include "screens/run/show_and_hide_text.h"

namespace UI {

// A null config is stored but leaves the widgets untouched, and OnTapConsumable then ignores taps.
void Consumable::Init(std::shared_ptr<ConsumableConfig> config) {
    templateConfig = std::move(config);
    if (!templateConfig) return;
    if (ConsumableName) ConsumableName->SetText(templateConfig->name);
    if (cost) cost->SetText(std::to_string(templateConfig->cost.gem));
    if (icon) icon->spriteName = templateConfig->spriteName;
    equipped = false;
    ShowEquipped();
    if (boxCollider) boxCollider->center = {};
}

void Consumable::OnTapConsumable() {
    if (!templateConfig) return;
    AppData* results = AppData::Instance();
    // Checked before the flag changes, so the item cannot look equipped when there is nowhere to
    // record it.
    if (!results) {
        Utils::LogError("[Consumable] no run results: " + templateConfig->name + " cannot be equipped");
        return;
    }
    if (equipped) {
        equipped = false;
        results->UnequipConsumable(templateConfig);
    } else {
        // Equipping deducts nothing, so the wallet must cover the whole selection: with 30 gems'
        // worth equipped and a price of 20, the test is for 50. Testing 20 alone would let the
        // selection outgrow the balance.
        const int32_t total = results->CurrentEquippedConsumableCost() + templateConfig->cost.gem;
        // a short wallet raises the shortfall, which the in-run shop answers
        if (PlayerData::ResourceHandler().CanSpend(ResourceType::gem, total, true)) {
            equipped = true;
            results->EquipConsumable(templateConfig);
            if (text) text->ShowText(templateConfig->desc);
            if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) {
                AnalyticsEvents::pc = static_cast<float>(total);
                analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Sink, "pre_game_powerup_pitch",
                                           templateConfig->name, std::nullopt, std::nullopt);
                if (analytics->isBoosterShownFirstTime())
                    analytics->LogFTUEvent(39, "optional_pre_game_booster_activated");
            }
        }
    }
    // Also reached when the gems fall short; the flag is then still false and the buy button
    // stays.
    ShowEquipped();
}

// The mark and the buy button exclude each other, which lets them share one place in the layout.
void Consumable::ShowEquipped() {
    if (equippedMark) equippedMark->SetActive(equipped);
    if (godRays) godRays->SetActive(equipped);
    if (buyButton) buyButton->SetActive(!equipped);
}

}  // namespace UI
