// The saved state of one simulated guest rival, kept in the bounty save.
#pragma once

#include <cstdint>
#include <string>

#include "platform/json_node.h"

class GuestStat {
public:
    std::string id;
    int64_t score = 0;
    int64_t prevScore = 0;  // read, never written
    std::string vehicleID;
    int32_t level = 0;
    int32_t vehcArmor = 0;
    int32_t divIndex = 0;     // read, never written
    int32_t leagueIndex = 0;  // read, never written

    // memory only: drawn when the guest is generated, for no reader yet
    float updateTDelta = 0;
    int32_t vehcPaint = 0;
    int64_t giftTStamp = 0;
    float giftTDelta = 0;
    int64_t updateTStamp = 0;
    bool giftReceived = false;
    int64_t prevScoreTStamp = 0;
    int64_t levelTStamp = 0;
    float levelTDelta = 0;
    int64_t weeklyCap = 0;

    platform::JSONNode ToJSON() const;
    void FromJSON(const platform::JSONNode& js);  // 0 or "" for every missing key
};
