// The full-screen menu views, as the view stack stores them.
#pragma once

#include <cstdint>

enum class ViewState : int32_t {
    MainMenu = 0,
    UpgradesMenu = 1,
    DronesMenu = 2,
    GemsShop = 3,
    CoinsShop = 4,
    PickupsShop = 5,
    ChestsShop = 6,  // names a shop section only; no view of its own
    DailyRewards = 7,
    Achievement = 8,
    Shop = 9,
    Leaderboards = 10,
    KeysShop = 11,
};

const char* ToString(ViewState v);  // for logs; "?" outside the table
