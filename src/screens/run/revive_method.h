// How the player paid for a revive; carried by the hub and by the revive upload record.
#pragma once

#include <cstdint>

enum class ReviveMethod : int32_t { Gems = 0, Ad = 1 };
