// The kinds of upgrade card, and their member names (which also name the part icons).
#pragma once

#include <cstdint>
#include <string>

namespace UI {

enum class CardType : int32_t { None = 0, Armor, MainWeapon, SideWeapon, Turret, LeftDrone, RightDrone };

const char* CardTypeName(CardType type);  // "None", "Armor", ... "RightDrone"

}  // namespace UI
