/*
 * Converts a guest to and from JSON; prevScore, divIndex and leagueIndex are not written, so
 * reading back such a record sets them to 0.
 */
#include "meta/guest_stat.h"

platform::JSONNode GuestStat::ToJSON() const {
    platform::JSONNode js;
    js.Set("id", id);
    js.Set("score", score);
    js.Set("vehicleID", vehicleID);
    js.Set("level", level);
    js.Set("vehcArmor", vehcArmor);
    return js;
}

// Fields not read here keep their earlier values.
void GuestStat::FromJSON(const platform::JSONNode& js) {
    id = js.GetString("id");
    score = js.GetLong("score");
    prevScore = js.GetLong("prevScore");
    vehicleID = js.GetString("vehicleID");
    level = js.GetInt("level");
    vehcArmor = js.GetInt("vehcArmor");
    divIndex = js.GetInt("divIndex");
    leagueIndex = js.GetInt("leagueIndex");
}
