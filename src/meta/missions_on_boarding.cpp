/*
 * Supplies the missions tutorial as data: one constant script of unlock level, profile flag and
 * texts goes to the base constructor, so no step logic is needed here.
 */
#include "meta/missions_on_boarding.h"

#include "config/player_level_config.h"
#include "profile/player_schema.h"

namespace Tutorials {

namespace {
const FeatureScreenTutorial::Script kMissions = {
    &PlayerLevelConfig::MISSION_UNLOCK_LEVEL,
    Vireo::MiscellaneousSchema::MissionTutorial,
    "MISSIONS",
    "Nice work! Missions are now active!",
    "Complete the listed goals to earn rewards and new missions!",
    27,
    "text_missions_1",
    28,
    "text_missions_2",
    29,
    "missions_screen",
};
}  // namespace

MissionsOnBoarding::MissionsOnBoarding() : FeatureScreenTutorial(kMissions) {}

}  // namespace Tutorials
