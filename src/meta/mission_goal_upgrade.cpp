// The garage goal: counts upgrades, or the level an item reached, and judges the selected
// vehicle's state when the mission becomes active on the live profile.
#include <algorithm>

#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "framework/action_manager.h"
#include "meta/mission_data.h"
#include "meta/mission_goals.h"
#include "meta/upgrade_data.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"

namespace Missions {

MissionGoalUpgrade::MissionGoalUpgrade(Mission* m, const MissionGoalConfig& c, int32_t i)
    : MissionGoal(m, c, i) {
    Listen(ZVActionManager::Game::Upgrade, &MissionGoalUpgrade::OnUpgrade);
}

void MissionGoalUpgrade::Activate(const int64_t activationTime_) {
    MissionGoal::Activate(activationTime_);
    if (!completed) Judge();
}

void MissionGoalUpgrade::Rejudge() {
    if (!completed) Judge();
}

void MissionGoalUpgrade::Judge() {
    // A staged profile load activates its goals before its vehicles are the live ones.
    if (!mission || mission->data != &PlayerData::CurrentMission()) return;
    const DataManager* dm = DataManager::Instance();
    DataSchema::VehicleData* vehicle = PlayerData::CurrentVehicle();
    if (!dm || !vehicle) return;
    const std::string& type = template_->type;
    const std::string vehicleId = vehicle->Config ? vehicle->Config->id : std::string();
    int32_t level = -1, max = 0;
    if (type == "armor") {
        level = vehicle->Armor.CurrentLevel();
        max = dm->GetMaxArmorLevelForVehicle(vehicleId);
    } else if (type == "main-weapon") {
        level = vehicle->MainWeapon.CurrentLevel();
        max = dm->GetMaxMainWeaponLevelForVehicle(vehicleId);
    } else if (type == "side-weapon") {
        level = vehicle->SideWeapon.CurrentLevel();
        max = dm->GetMaxSideWeaponLevelForVehicle(vehicleId);
    } else if (type == "turret") {
        level = vehicle->Turret.CurrentLevel();
        max = dm->GetMaxTurretLevelForVehicle(vehicleId);
    }
    if (level >= 0) {
        if (level >= max) {
            Complete();
            return;
        }
        if (template_->threshold) SetCumulativeScore(level);
    } else if (type == "pickup") {
        int32_t highest = 0, maxed = 0;
        for (int32_t k = 1; k <= 6; ++k) {
            const int32_t l = dm->GetPickupLevel(k);
            highest = std::max(highest, l);
            if (l >= dm->GetMaxPickupLevel(k)) ++maxed;
        }
        // The count of maxed kinds is a state, not an increment: judging again must not add it twice.
        if (template_->threshold) {
            if (highest > 0) SetCumulativeScore(highest);
        } else {
            SetCumulativeScore(std::max<int64_t>(cumulativeScore(), maxed));
        }
    }
    CheckCompleted();
}

void MissionGoalUpgrade::OnUpgrade(const UpgradeData& upgrade) {
    if (!template_->item.empty() && template_->item != upgrade.type) return;
    if (template_->vehicle) return;  // judged only when the mission becomes active
    if (template_->threshold) {
        if (upgrade.level < template_->objective) {
            SetCumulativeScore(upgrade.level);
            UpdateProgressInData();
        } else {
            Complete();
        }
        return;
    }
    SetCumulativeScore(cumulativeScore() + 1);
    if (cumulativeScore() < template_->objective)
        UpdateProgressInData();
    else
        CheckCompleted();
}

}  // namespace Missions
