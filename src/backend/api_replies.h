// Readers of the backend's replies: version texts and their order, the last-update time "u" and
// plain texts of a reply dictionary. Each answers "none" or "" for anything it cannot read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json_dict.h"

namespace ApiReplies {

// Dotted numbers of two to four parts of at most nine digits; none for anything else.
std::optional<std::vector<int64_t>> ParseVersion(const std::string& text);
// a <= b, part by part from the left; a missing part is lower than 0
bool VersionAtMost(const std::vector<int64_t>& a, const std::vector<int64_t>& b);
// Whether the application version is at most the version text under key.
bool AppVersionAtMost(const platform::JsonDict& reply, const char* key);
// "u" as a number or a text holding a whole number
std::optional<int64_t> LastUpdated(const platform::JsonDict& reply);
std::string TextOf(const platform::JsonDict& reply, const char* key);

}  // namespace ApiReplies
