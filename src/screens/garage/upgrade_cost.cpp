#include "screens/garage/upgrade_cost.h"

#include <string>

#include "engine/art_names.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace UI {

void UpgradeCost::Init(const std::optional<DataStructures::Cost>& cost) {
    if (!cost) return;  // an item at its top keeps its last price on show
    const bool gems = cost->gem > 0;
    if (sprite) sprite->spriteName = gems ? ZV_UI("Icon_Gems") : ZV_UI("Icon_Coin");
    if (label) label->SetText(std::to_string(gems ? cost->gem : cost->gold));
}

}  // namespace UI
