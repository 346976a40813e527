#include "profile/player_data.h"

void PlayerData::Init() { initialised_ = true; }
