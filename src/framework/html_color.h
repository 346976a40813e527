// Parser of HTML colour texts: "#" and 3, 4, 6 or 8 hexadecimal digits (alpha last, 1 when absent).
#pragma once

#include <optional>
#include <string_view>

#include "engine/math.h"

std::optional<engine::Color> ParseHtmlColor(std::string_view text);
