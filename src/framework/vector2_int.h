// A pair of 32-bit integers (the league placement of the hub's league slot).
#pragma once

#include <cstdint>

struct Vector2Int {
    int32_t x = 0;
    int32_t y = 0;
    constexpr bool operator==(const Vector2Int&) const = default;
};
