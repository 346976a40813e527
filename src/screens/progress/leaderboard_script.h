// The leaderboards view: the player's division (rivals, the player and the division's first three
// prize rows before places 1, 4 and 15) and the friends ranking, the time to the week's results
// and an info panel of the five leagues with the player's league, tier and each top prize.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/math.h"
#include "meta/league_type.h"
#include "screens/shell/abstract_view.h"

namespace engine {
class GameObject;
class Label;
class ScrollView;
class Sprite;
class Table;
struct Template;
}  // namespace engine

namespace Models {
class LeaderboardItem;
}

class LeaderboardRankingScript;

namespace UI {

class LeagueInfoScript;

class LeaderboardScript : public AbstractView {
  public:
    static constexpr const char* kItemTemplate = "UI/LeaderboardItem";
    static constexpr const char* kRewardItemTemplate = "UI/LeaderboardRewardItem";
    static constexpr float kSetPlayerLeagueDelay = 0.2f;
    // the ranking rows that prize table rows 1, 2 and 3 go before
    static constexpr std::array<int32_t, 3> kPrizeRowBefore = {1, 4, 15};

    // scene data
    engine::ScrollView* ScrollView = nullptr;
    engine::Table* Table = nullptr;
    engine::Label* WeeklyRewardsTimer = nullptr;
    engine::Label* LeaderboardTitle = nullptr;
    engine::Label* LeagueTabTitle = nullptr;
    engine::Sprite* FriendsTabBG = nullptr;
    engine::Label* FriendsTabLabel = nullptr;
    engine::Sprite* LeaguesTabBG = nullptr;
    engine::Label* LeaguesTabLabel = nullptr;
    engine::GameObject* InfoButton = nullptr;
    engine::GameObject* InfoPanel = nullptr;
    const engine::Template* LeaderboardItemPrefab = nullptr;
    const engine::Template* LeaderboardRewardItemPrefab = nullptr;
    LeagueInfoScript* GoldInfo = nullptr;
    LeagueInfoScript* PlatinumInfo = nullptr;
    LeagueInfoScript* SilverInfo = nullptr;
    LeagueInfoScript* DiamondInfo = nullptr;
    LeagueInfoScript* BronzeInfo = nullptr;
    engine::Color DefaultTabBGColor{0.16f, 0.19f, 0.31f, 1};
    engine::Color DefaultTabLabelColor{0.60f, 0.63f, 0.72f, 1};
    // the active tabs' colours carry their white labels
    engine::Color FriendsBGColor{0.176f, 0.428f, 0.719f, 1};
    engine::Color GoldTabBGColor{0.532f, 0.399f, 0.080f, 1};
    engine::Color PlatinumTabBGColor{0.373f, 0.423f, 0.515f, 1};
    engine::Color SilverTabBGColor{0.408f, 0.424f, 0.455f, 1};
    engine::Color DiamondTabBGColor{0.111f, 0.458f, 0.553f, 1};
    engine::Color BronzeTabBGColor{0.627f, 0.353f, 0.147f, 1};
    engine::GameObject* LeaderboardRankingPanel = nullptr;
    LeaderboardRankingScript* rankingScript = nullptr;
    // The tab buttons whose taps this view hears.
    engine::GameObject* FriendsTab = nullptr;
    engine::GameObject* LeaguesTab = nullptr;

    // run-time
    std::vector<engine::GameObject*> Items;
    std::map<LeagueType, LeagueInfoScript*> LeagueInfoItems;
    std::map<LeagueType, engine::Color> LeagueTabColors;
    std::string ActiveTab;  // "", "Friends" or "Leagues"

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;  // the weekly timer

    void LeagueTabOnTap();
    void FriendsTabOnTap();
    void InfoButtonOnTap();
    void InfoPanelBackButtonOnTap();
    void ShowRanking();
    void ShowLeagueResults();
    static LeagueType GetRandomLeagueType();

    std::vector<Models::LeaderboardItem> GetFriends() const;
    std::vector<Models::LeaderboardItem> GetLeague() const;
    void PopulateFriends();
    void PopulateLeague();
    void DestroyItems();
    void SetPlayerLeague();
    void MarkCompletedLeagues();

    // The timer's text for the current state of the week.
    static std::string WeeklyTimerText();

  private:
    void Listen(bool on);
    void StyleTabs(bool leagueActive);
    engine::GameObject* AddRow(const engine::Template* prefab, int32_t objectNumber);
};

// The view's tabs, list, timer, info panel and cards on the view made by the menu scene, and its
// row templates.
void BuildLeaderboardsView(LeaderboardScript* view);

}  // namespace UI
