/*
 * Turns a saved guest record into JSON and back. An unset list of picks is written as an explicit
 * null, while an unset list of stats leaves its key out; loading replaces all three fields.
 */
#include "profile/guest_save_data.h"

#include <utility>

namespace DataSchema {

GuestSaveData::GuestSaveData(std::optional<std::vector<GuestStat>> stats, const int32_t idx,
                             std::optional<std::vector<int32_t>> picks)
    : index(idx), guestPick(std::move(picks)), guestStats(std::move(stats)) {}

platform::JSONNode GuestSaveData::ToJSON() const {
    platform::JSONNode js;
    js.Set("index", index);
    if (guestPick) {
        platform::JSONNode picks = platform::JSONNode::Array();
        for (const int32_t p : *guestPick) picks.Add(p);
        js.Set("guestPick", std::move(picks));
    } else {
        js.Set("guestPick", platform::JSONNode(platform::JsonValue()));
    }
    if (guestStats) {
        platform::JSONNode stats = platform::JSONNode::Array();
        for (const GuestStat& s : *guestStats) stats.Add(s.ToJSON());
        js.Set("guestStats", std::move(stats));
    }
    return js;
}

void GuestSaveData::FromJSON(const platform::JSONNode& js) {
    index = js.GetInt("index");
    guestPick = js.GetIntArray("guestPick");
    // Built aside and then assigned, so guestStats is set after a load even when no element was
    // read, and the next ToJSON writes the key, if only with an empty array.
    std::vector<GuestStat> stats;
    for (const platform::JSONNode& element : js.GetArray("guestStats")) {
        GuestStat s;
        s.FromJSON(element);
        stats.push_back(std::move(s));
    }
    guestStats = std::move(stats);
}

}  // namespace DataSchema
