// The rows of the leaderboards list: a ranked row (number, portrait, name, score) and the prize
// row shown above the places that win a prize.
#pragma once

#include <cstdint>
#include <map>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "meta/league_type.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace Models {
class LeaderboardItem;
}

namespace UI {

// The player's league for colours; an unplaced player reads as the lowest league.
LeagueType PlayersLeagueType();
// A league's colour from a view's table; white for a league the table lacks.
engine::Color LeagueColor(const std::map<LeagueType, engine::Color>& colors, LeagueType league);

class LeaderboardItemScript : public engine::Behaviour {
  public:
    // template data
    engine::Sprite* TileBG = nullptr;
    engine::Sprite* BG = nullptr;
    engine::Sprite* NumberBG = nullptr;
    engine::Sprite* Avatar = nullptr;
    engine::Label* Number = nullptr;
    engine::Label* Name = nullptr;
    engine::Label* Score = nullptr;

    // every …NumberBGColor is deep enough for the white number on it
    engine::Color DefaultBGColor{0.16f, 0.19f, 0.31f, 1};
    engine::Color DefaultNameColor{0.85f, 0.87f, 0.93f, 1};
    engine::Color DefaultNumberBGColor{0.11f, 0.12f, 0.18f, 1};
    engine::Color FriendsNumberBGColor{0.16f, 0.40f, 0.75f, 1};
    engine::Color PlayerNumberBGColor{0.29f, 0.78f, 0.42f, 1};
    engine::Color PlayerFontColor{0.06f, 0.23f, 0.11f, 1};

    engine::Color DiamondTileBGColor{0.23f, 0.82f, 0.94f, 1};
    engine::Color DiamondBGColor{0.10f, 0.32f, 0.42f, 1};
    engine::Color DiamondNumberBGColor{0.07f, 0.48f, 0.58f, 1};
    engine::Color DiamondNameColor{0.72f, 0.95f, 1.00f, 1};
    engine::Color PlatinumTileBGColor{0.60f, 0.66f, 0.75f, 1};
    engine::Color PlatinumBGColor{0.26f, 0.29f, 0.36f, 1};
    engine::Color PlatinumNumberBGColor{0.36f, 0.40f, 0.47f, 1};
    engine::Color PlatinumNameColor{0.88f, 0.91f, 0.97f, 1};
    engine::Color GoldTileBGColor{0.96f, 0.77f, 0.26f, 1};
    engine::Color GoldBGColor{0.40f, 0.30f, 0.07f, 1};
    engine::Color GoldNumberBGColor{0.54f, 0.43f, 0.06f, 1};
    engine::Color GoldNameColor{1.00f, 0.90f, 0.58f, 1};
    engine::Color SilverTileBGColor{0.69f, 0.70f, 0.73f, 1};
    engine::Color SilverBGColor{0.30f, 0.31f, 0.34f, 1};
    engine::Color SilverNumberBGColor{0.40f, 0.42f, 0.45f, 1};
    engine::Color SilverNameColor{0.92f, 0.92f, 0.94f, 1};
    engine::Color BronzeTileBGColor{0.78f, 0.47f, 0.23f, 1};
    engine::Color BronzeBGColor{0.36f, 0.20f, 0.09f, 1};
    engine::Color BronzeNumberBGColor{0.60f, 0.33f, 0.14f, 1};
    engine::Color BronzeNameColor{0.98f, 0.76f, 0.56f, 1};

    // run-time
    std::map<LeagueType, engine::Color> LeagueTileBGColors;
    std::map<LeagueType, engine::Color> LeagueBGColors;
    std::map<LeagueType, engine::Color> LeagueNumberBGColors;
    std::map<LeagueType, engine::Color> LeagueNameColors;

    void Awake() override;

    // The row's texts and look: the podium's league or friends colours, then the player's.
    void Init(int32_t number, const Models::LeaderboardItem& item, bool isPlayer, bool isLeagueItem);
};

class LeaderboardRewardItemScript : public engine::Behaviour {
  public:
    static constexpr int32_t kGold = 1;
    static constexpr int32_t kGems = 2;

    // template data
    engine::Sprite* BG = nullptr;
    engine::Sprite* RewardIcon = nullptr;
    engine::Label* RewardLabel = nullptr;
    engine::Label* RewardValue = nullptr;

    engine::Color DefaultFontColor{0.85f, 0.87f, 0.93f, 1};
    engine::Color DefaultBGColor{0.11f, 0.12f, 0.18f, 1};
    engine::Color DiamondBGColor{0.14f, 0.58f, 0.70f, 1};
    engine::Color PlatinumBGColor{0.45f, 0.51f, 0.62f, 1};
    engine::Color GoldBGColor{0.80f, 0.60f, 0.12f, 1};
    engine::Color SilverBGColor{0.52f, 0.54f, 0.58f, 1};
    engine::Color BronzeBGColor{0.64f, 0.36f, 0.15f, 1};

    // run-time
    std::map<LeagueType, engine::Color> LeagueBGColors;

    void Awake() override;

    // rewardType kGold or kGems; the top prize wears the player's league colour.
    void Init(int32_t rewardType, int32_t rewardValue, bool isTopReward);
};

}  // namespace UI
