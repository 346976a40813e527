// Charts of plain traffic for run tests: one vehicle chart row of cars without turrets, and
// hazard and scenario charts that bring nothing, written over the shipped texts (RunFixture::UseTexts).
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>

namespace zvtest {

constexpr int kTrafficMaxTotal = 6;
// per spawn-list entry of level 1 (fuel truck, nine cars, three turret cars, armour truck)
constexpr std::array<int, 22> kTrafficTypeMax = {1, 2, 2, 1, 2, 2, 1, 1, 1, 1, 0, 0, 0, 1};
inline const std::set<std::string> kTrafficKinds = {"fuel_truck_a", "muscle", "wagon", "bus", "armor_truck"};

std::map<std::string, std::string> TrafficTexts();

}  // namespace zvtest
