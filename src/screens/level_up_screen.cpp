/*
 * Writes the stored player level as plain digits into a single label, if one is wired.
 */
#include "screens/level_up_screen.h"

#include <string>

#include "engine/ui/label.h"
#include "profile/player_data.h"

namespace UI {

void LevelUpScreen::Init() {
    if (LevelLabel) LevelLabel->SetText(std::to_string(PlayerData::CurrentPlayerLevel()));
}

}  // namespace UI
