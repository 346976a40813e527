/*
 * Forwards a tap on the card's info button to the view's callback, along with the pickup record
 * stored by Init; the click handler is registered on enable and removed on disable.
 */
#include "screens/garage/pickup_item_script.h"

#include "config/pickup_data.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "framework/utils.h"
#include "profile/player_pickup_data.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

void PickupItemScript::OnEnable() {
    CardScript::OnEnable();
    OnClick(InfoButton, this, [this] { InfoButtonOnTap(InfoButton); });
}

void PickupItemScript::OnDisable() {
    CardScript::OnDisable();
    RemoveClicks(InfoButton, this);
}

void PickupItemScript::Init(std::shared_ptr<PickupData> pickup, DataSchema::PlayerPickupData* state) {
    Pickup = std::move(pickup);
    UpdateDisplay(state, "");
}

void PickupItemScript::InfoButtonOnTap(engine::GameObject* /*go*/) {
    if (!Pickup) {
        Utils::LogError("[PickupItemScript] no pickup record behind the info button");
        return;
    }
    // ShowInfo stays empty until a view sets it, and calling an empty std::function throws.
    if (ShowInfo) ShowInfo(*Pickup);
}

}  // namespace UI
