// The upgrade record carried by the hub's upgrade slot.
#pragma once

#include <cstdint>
#include <string>

namespace Missions {

class UpgradeData {
public:
    UpgradeData(std::string type, int32_t level) : type(std::move(type)), level(level) {}

    std::string type;  // "armor", "main-weapon", "side-weapon", "turret", "pickup" or "drone"
    int32_t level;     // the item's new level
};

}  // namespace Missions
