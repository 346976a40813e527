// Whether saving the profile just loaded would lose part of the text it was loaded from: the
// check that lets the profile be saved over a configuration with texts missing only when the
// missing tables cost it nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/json_dict.h"

namespace ProfileLossCheck {

// The first value of `stored` that `written` no longer holds, named by its place ("v.a[1].a.q")
// with both values; none when nothing the player had is lost. Lost are: a value that changed,
// unless the stored one held nothing (0, false, "", null: a mission not yet drawn gets one); an
// entry (object or array) that is gone; an array entry that no written entry holds. Not lost: a
// plain field this build never writes (dropped by every save, whatever the configuration), and
// at the top level any key the profile does not write.
std::optional<std::string> FirstLostValue(const platform::JsonValue& stored, const platform::JsonValue& written);

// The running profile, written now, against the stored text it was loaded from; none when the text
// is not a profile object or nothing would be lost. The daily challenge's state is left out: its
// day moves on with the clock when it loads, whatever the configuration holds.
std::optional<std::string> LossOnSave(const std::string& storedText);

}  // namespace ProfileLossCheck
