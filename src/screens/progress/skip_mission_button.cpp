/*
 * Decides whether a mission can be skipped now, and shows or hides the button with its price
 * accordingly.
 */
#include "screens/progress/skip_mission_button.h"

#include <string>

#include "config/cost.h"
#include "config/mission_configs.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/utils.h"
#include "meta/mission_data.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "screens/shell/mission_goal_ui_element.h"

// Reruns the whole decision, so it also undoes an earlier Hide. A mission whose activation time
// equals the current time counts as started, and one without a config keeps the button hidden.
void SkipMissionButton::Init(const Missions::MissionData& mission, int64_t missionActivationTime) {
    const MissionConfig* config = mission.currentMissionConfig.get();
    if (config) ShowPrice(config->skipCost);
    // the affordability test announces a shortfall, so it runs only for a mission that could be skipped
    const bool shown = config && !config->end && !mission.IsMissionCompleted() &&
                       Utils::CurrentUTCTimestamp() >= missionActivationTime &&
                       PlayerData::ResourceHandler().CanSpend(config->skipCost);
    gameObject()->SetActive(shown);
}

void SkipMissionButton::ShowPrice(const DataStructures::Cost& cost) {
    // Gems win when both amounts are set: 5 gems and 200 gold show "5" with the gem icon, while 0
    // gems and 200 gold show "200" with the coin.
    const bool gems = cost.gem != 0;
    if (skipCostIcon)
        skipCostIcon->spriteName =
            gems ? MissionGoalUIElement::GEM_SPRITE : MissionGoalUIElement::COIN_SPRITE;
    if (skipCostLabel) skipCostLabel->SetText(std::to_string(gems ? cost.gem : cost.gold));
}

void SkipMissionButton::Hide() {
    gameObject()->SetActive(false);
}
