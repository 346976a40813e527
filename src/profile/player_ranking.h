// One local leaderboard entry: the player, a ghost rival or a simulated guest friend.
#pragma once

#include <cstdint>
#include <string>

#include "platform/json_node.h"

namespace DataSchema {

class PlayerRanking {
public:
    PlayerRanking() = default;
    PlayerRanking(std::string mirelId_, int64_t score_, int64_t prevScore_, int32_t level_,
                  int64_t prevScoreStamp);  // the stamp is not kept

    // kind of entry, by the id alone
    bool isGhost() const { return mirelId.find("__GHOST_") != std::string::npos; }
    bool isGuestFriend() const { return mirelId.find("__Guest_Friend") != std::string::npos; }
    bool isFriend() const { return false; }
    bool IsLeague() const { return !isGhost(); }  // ghosts sit on the friends board only

    // a rival's names and portrait from the ghost or guest configuration with its id; "" for a
    // player, or when no configuration holds the id
    std::string firstName() const;
    std::string fullName() const;  // first name, a space, last name
    std::string Portrait() const;

    // stored form: {"id", "s", "ps", "l"}
    platform::JSONNode ToJSON() const;
    void FromJSON(const platform::JSONNode& js);

    int64_t score = 0;
    int64_t prevScore = 0;
    std::string mirelId;
    int32_t level = 0;
};

}  // namespace DataSchema
