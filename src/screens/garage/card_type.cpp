/*
 * Turns a card type into a fixed string literal. The switch has no default, so compilers can warn
 * about an unhandled member; a value outside the enum ends as "None".
 */
#include "screens/garage/card_type.h"

namespace UI {

const char* CardTypeName(CardType type) {
    switch (type) {
        case CardType::None:
            return "None";
        case CardType::Armor:
            return "Armor";
        case CardType::MainWeapon:
            return "MainWeapon";
        case CardType::SideWeapon:
            return "SideWeapon";
        case CardType::Turret:
            return "Turret";
        case CardType::LeftDrone:
            return "LeftDrone";
        case CardType::RightDrone:
            return "RightDrone";
    }
    return "None";
}

}  // namespace UI
