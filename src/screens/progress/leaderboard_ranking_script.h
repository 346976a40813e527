// The weekly league results panel: where the player finished in the week's division, the prize and
// the league they move to, and a page with the week's podium and the player's row. Filling it
// queues the league-end transaction, whose construction settles the week.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "meta/leaderboard_item.h"
#include "meta/league_type.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
}  // namespace engine

// One row of the podium page.
class LeaderboardRankingItemScript : public engine::Behaviour {
  public:
    // scene data
    engine::Sprite* BG = nullptr;
    engine::Label* Name = nullptr;
    engine::Label* Score = nullptr;
    engine::Label* Number = nullptr;
    engine::Color DefaultNameColor{0.25f, 0.25f, 0.3f, 1};
    engine::Color PlayerNameColor{0.1f, 0.45f, 0.9f, 1};
    engine::Color DefaultBGColor{0.85f, 0.85f, 0.88f, 1};
    engine::Color DiamondNameColor{0.2f, 0.55f, 0.75f, 1}, DiamondBGColor{0.6f, 0.85f, 0.95f, 1};
    engine::Color PlatinumNameColor{0.35f, 0.4f, 0.5f, 1}, PlatinumBGColor{0.78f, 0.82f, 0.88f, 1};
    engine::Color GoldNameColor{0.6f, 0.42f, 0.05f, 1}, GoldBGColor{0.98f, 0.82f, 0.35f, 1};
    engine::Color SilverNameColor{0.4f, 0.4f, 0.42f, 1}, SilverBGColor{0.8f, 0.8f, 0.82f, 1};
    engine::Color BronzeNameColor{0.5f, 0.3f, 0.15f, 1}, BronzeBGColor{0.85f, 0.6f, 0.4f, 1};

    std::map<LeagueType, engine::Color> LeagueNameColors;  // gathered on first use
    std::map<LeagueType, engine::Color> LeagueBGColors;

    // The texts (the score as plain digits); the player's row, else a league row, else a plain one.
    void Init(const std::string& name, int64_t score, bool isPlayer, bool isLeague, int32_t number);
    // The two texts as given, in the league's colours.
    void Init(const std::string& info, const std::string& leagueName);

  private:
    void GatherColors();
};

class LeaderboardRankingScript : public engine::Behaviour {
  public:
    // scene data
    engine::Label* Title = nullptr;
    engine::Sprite* Avatar1 = nullptr;
    engine::Sprite* Avatar2 = nullptr;
    engine::Sprite* Avatar3 = nullptr;
    engine::Sprite* FriendsTabBG = nullptr;
    engine::Label* FriendsTabLabel = nullptr;
    engine::Sprite* LeagueTabBG = nullptr;
    engine::Label* LeagueTabLabel = nullptr;
    LeaderboardRankingItemScript* Item1 = nullptr;
    LeaderboardRankingItemScript* Item2 = nullptr;
    LeaderboardRankingItemScript* Item3 = nullptr;
    LeaderboardRankingItemScript* Player = nullptr;
    engine::GameObject* RankingPanel = nullptr;
    engine::GameObject* ResultsPanel = nullptr;
    engine::Label* ResultsPosition = nullptr;
    engine::Sprite* ResultsRewardIcon = nullptr;
    engine::Label* ResultsRewardValue = nullptr;
    engine::Label* ResultsLeague = nullptr;
    engine::Label* ResultsYouRemainLabel = nullptr;
    engine::Sprite* ResultsLeagueIcon = nullptr;
    engine::Sprite* ResultsLeagueIconBase = nullptr;
    engine::Sprite* ResultsLeagueBG = nullptr;
    engine::GameObject* ResultsButton = nullptr;
    engine::Label* ResultsButtonLabel = nullptr;
    // The tab colours are deep enough for the white labels on them, and each league's base is a
    // pale tint of it: the "You are promoted to" line in it reads on the tab's colour.
    engine::Color DefaultTabBGColor{0.344f, 0.356f, 0.387f, 1};
    engine::Color DefaultTabFontColor{0.85f, 0.86f, 0.9f, 1};
    engine::Color FriendsTabBGColor{0.149f, 0.447f, 0.261f, 1};
    engine::Color DiamondTabBGColor{0.180f, 0.420f, 0.540f, 1}, DiamondTabBGBaseColor{0.915f, 0.945f, 0.965f, 1};
    engine::Color PlatinumTabBGColor{0.366f, 0.396f, 0.457f, 1}, PlatinumTabBGBaseColor{0.938f, 0.942f, 0.952f, 1};
    engine::Color GoldTabBGColor{0.508f, 0.374f, 0.080f, 1}, GoldTabBGBaseColor{0.970f, 0.948f, 0.905f, 1};
    engine::Color SilverTabBGColor{0.392f, 0.392f, 0.414f, 1}, SilverTabBGBaseColor{0.945f, 0.945f, 0.950f, 1};
    engine::Color BronzeTabBGColor{0.552f, 0.345f, 0.193f, 1}, BronzeTabBGBaseColor{0.955f, 0.932f, 0.915f, 1};

    // run-time state
    std::string RewardIcon = "Coins_03";
    int32_t RewardValue = 2000;
    std::vector<LeaderboardRankingItemScript*> Items;
    std::map<LeagueType, engine::Color> LeagueTabBGColors;
    std::map<LeagueType, engine::Color> LeagueTabBGBaseColors;
    std::string ActivePanel;                       // "results" or "rankings"
    std::string ActiveTab;                         // "league" or "friends"
    std::vector<Models::LeaderboardItem> friends;  // the week's league leaderboard with the player
    // The week as played, as the menu passed it.
    int32_t league = -1;
    int32_t division = -1;

    void Start() override;

    // Settles the week played in (league, division), an unplaced player's own placement when
    // negative: rank, prize and move shown, the league-end transaction queued.
    void SetRewardsAndInfo(int32_t league, int32_t division);

    void ResultsButtonOnTap();
    void CloseButtonOnTap();
    void PopulateLeague();
    void PopulateFriends();
    void PopulateRankings(const std::vector<Models::LeaderboardItem>& rankings);
    void PopulatePlayer(int32_t rank);
    void GoToResults();
    void GoToRankings();
    void ToggleFriendsTab(bool isActive);
    void ToggleLeaguesTab(bool isActive);
    std::vector<Models::LeaderboardItem> GetFriends() const;
    const std::vector<Models::LeaderboardItem>& GetLeagues() const { return friends; }
    std::string GetRewardIcon(int32_t rank, int32_t league, int32_t div) const;
    int32_t GetRewardAmount(int32_t rank, int32_t league, int32_t div) const;
    void SetResultInfo(int32_t league, int32_t div, int32_t rank);
    void SetLeagueString(int32_t league, int32_t div, int32_t rank, bool promote, bool demote);
    static std::string LeagueRankSuffix(int32_t rank);

  private:
    void Populate(const std::vector<Models::LeaderboardItem>& rows, bool isLeague);
    void BuildColorMaps();
    LeagueType PlayersLeagueType() const;

    bool started_ = false;
};

namespace UI {
// The panel's widgets inside the popup's "Window"; the script goes on the popup.
LeaderboardRankingScript* BuildLeagueResultsPanel(engine::GameObject* popup);
}  // namespace UI
