// The look of a league, equal to its index from the top: screens key colours and trophies by it.
#pragma once

enum class LeagueType : int { Diamond = 0, Platinum = 1, Gold = 2, Silver = 3, Bronze = 4 };
