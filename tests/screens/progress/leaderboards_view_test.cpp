// The leaderboards view in the menu: the league tab's rows and the prize rows before places 1, 4
// and 15, the friends tab, the locked league tab, the weekly timer, the info panel's cards and
// its closing through Back, and the screen events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/league_configs.h"
#include "engine/game_object.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "platform/services/services.h"
#include "profile/bounty_data.h"
#include "profile/player_data.h"
#include "screens/progress/leaderboard_item_script.h"
#include "screens/progress/leaderboard_script.h"
#include "screens/progress/league_info_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/view_state.h"
#include "support/fake_services.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using DataStructures::DivisionRewardConfig;
using UI::LeaderboardItemScript;
using UI::LeaderboardRewardItemScript;
using UI::LeaderboardScript;
using UI::LeagueInfoScript;

// A shipped guest rival's id, so rows carry real names and portraits.
std::string GuestId(int i) {
    // The guests come from the loaded config, so the empty check has to come before the modulo
    // below, which would otherwise divide by zero.
    const auto& guests = DataManager::Instance()->guests;
    if (guests.empty()) return "guest" + std::to_string(i);  // no shipped guests: nameless rows
    // The index wraps, so asking for more ids than there are guests repeats them: with 5 guests, i
    // = 7 gives guests[2]. The cast needs i to be 0 or more, as it is in the loop in Load.
    return guests.at(static_cast<size_t>(i) % guests.size())->accountId;
}

constexpr engine::Color kWhite = engine::Color::white();

// Drives the real menu in two stages. Load boots it and fills the rankings, then Open shows the
// view and fetches the pointer the tests read, so Load has to run first. Both helpers use fatal
// asserts, which only return from the helper itself; the tests wrap the calls in
// ASSERT_NO_FATAL_FAILURE so that a failed stage stops the test too.
class LeaderboardsView : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The recorder goes in before Load boots the menu. The fixture keeps its own shared
        // pointer, so a test can still read the calls after handing the service over.
        amplitude = std::make_shared<RecordingProductAnalyticsService>();
        platform::Services::SetProductAnalytics(amplitude);
    }
    // The menu at this level with `guests` rivals of scores 20000, 19000, ... and the player's
    // high score; the view not opened yet.
    void Load(int32_t level, int guests, int64_t highScore = 15500) {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        ASSERT_NO_FATAL_FAILURE(SetLevel(level));
        // The default 15,500 falls between the fifth rival (16,000) and the sixth (15,000), so the
        // player is 6th whenever at least five guests are loaded.
        SetHighScore(highScore);
        KestrelRankingManager* rankings = KestrelRankingManager::Instance();
        ASSERT_NE(rankings, nullptr);
        // The manager is a singleton, so both lists are emptied before filling; any leftover rival
        // would shift the row counts and the player's place.
        rankings->LeaderboardRanking.clear();
        rankings->FriendsRanking.clear();
        // Scores fall by 1000 a step, so 19 guests run from 20,000 down to 2,000 and make 20
        // ranking rows with the player.
        for (int i = 0; i < guests; ++i)
            rankings->LeaderboardRanking.push_back(
                KestrelRankingManager::CreatePlayerRanking(GuestId(i), 20000 - 1000 * i, level));
        StepUntilIdle();
    }
    void Open() {
        hud()->ShowView(ViewState::Leaderboards, false);
        StepUntilIdle();
        // The pointer is fetched again on each call, and stays null until the first one. A
        // container of another type gives null and fails here rather than at a later dereference.
        view = dynamic_cast<LeaderboardScript*>(hud()->LeaderboardsContainer);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->gameObject()->activeInHierarchy());
    }
    // The player's division's prize rows, shared with the league manager.
    static std::vector<DivisionRewardConfig>& Prizes() {
        // x picks the league and y the division inside it. The result is a reference into the
        // loaded config, not a copy, so assigning to it replaces the prize table for whoever reads
        // that division next.
        const Vector2Int placed = LeagueManager::Instance()->GetPlayerPlacement();
        return DataManager::Instance()->leagues.at(placed.x)->division.at(placed.y).reward;
    }
    size_t UIOpenedEvents(const std::string& name) const {
        size_t n = 0;
        // Each match adds 1. The call's name is tested first, so the arguments are only looked
        // into for LogEvent calls. The ui_name has to match in full: "leaderboard_" does not count
        // "leaderboard_Leagues".
        for (const auto& c : amplitude->calls())
            n += c.name == "LogEvent" && c.args["name"] == "ui_open" &&
                 c.args["properties"]["ui_name"] == name;
        return n;
    }

    LeaderboardScript* view = nullptr;
    std::shared_ptr<RecordingProductAnalyticsService> amplitude;
};

// Puts several prize tables into the player's division and rebuilds the open view after each, then
// walks the items once, checking prize rows and ranking rows as they come.
TEST_F(LeaderboardsView, LeagueTabLaysOutRowsAndPrizeRows) {
    ASSERT_NO_FATAL_FAILURE(Load(15, 19));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(view->ActiveTab, "Leagues");
    const LeagueType league = UI::PlayersLeagueType();
    struct Case {
        const char* name;
        std::vector<DivisionRewardConfig> prizes;  // gem, gold, minRank
        std::vector<int> before;                   // the ranking row each prize row heads
    };
    const Case cases[] = {
        // the places are fixed whatever the rows' minRank
        {"bands of 3, 14 and 30", {{13, 0, 3}, {5, 0, 14}, {0, 900, 30}}, {1, 4, 15}},
        {"bands of 1, 3 and 10", {{13, 0, 1}, {5, 0, 3}, {0, 1300, 10}}, {1, 4, 15}},
        {"a table of two rows", {{13, 0, 3}, {0, 900, 14}}, {1, 4}},
        {"a table of one row", {{0, 700, 20}}, {1}},
        {"a fourth row is never shown", {{13, 0, 3}, {5, 0, 14}, {0, 900, 18}, {0, 100, 20}}, {1, 4, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prizes() = c.prizes;
        // The view already stands on the league tab, and asking for the active tab again keeps its
        // rows (see TappingTheActiveTabKeepsTheRows), so the name is emptied before the rebuild.
        view->ActiveTab.clear();
        view->PopulateLeague();
        Step();  // the old rows go at the frame's end
        // 20 ranking rows plus the prize rows expected: 23 for three, 22 for two, 21 for one. The
        // table of four also gives 23.
        ASSERT_EQ(view->Items.size(), 20 + c.before.size());
        size_t prize = 0;
        // Counts the ranking rows passed so far, so at a prize row ranked + 1 is the place it
        // heads. For {1, 4, 15} the prize rows must come after 0, 3 and 14 ranking rows.
        int ranked = 0;
        for (size_t i = 0; i < view->Items.size(); ++i) {
            engine::GameObject* go = view->Items[i];
            // Names count both kinds of row from 1, so a name is not a rank: behind the first
            // prize row, rank 1 is named "2", and rank 4, behind two prize rows, is "6".
            EXPECT_EQ(go->name(), std::to_string(i + 1));
            EXPECT_EQ(go->parent(), view->Table->gameObject());
            if (auto* p = go->GetComponent<LeaderboardRewardItemScript>()) {
                ASSERT_LT(prize, c.prizes.size());
                EXPECT_EQ(ranked + 1, c.before[prize]) << "prize row " << prize + 1;
                const DivisionRewardConfig& want = c.prizes[prize];
                // Gems win over gold: {13, 0, 3} shows the gem icon with 13, while {0, 900, 30}
                // has no gems and shows the coin with 900.
                EXPECT_EQ(p->RewardIcon->spriteName, want.gem > 0 ? "Icon_Gems" : "Icon_Coin");
                EXPECT_EQ(p->RewardValue->text(), std::to_string(want.gem > 0 ? want.gem : want.gold));
                EXPECT_EQ(p->BG->color, prize == 0 ? p->LeagueBGColors.at(league) : p->DefaultBGColor);
                EXPECT_EQ(p->RewardLabel->color, prize == 0 ? kWhite : p->DefaultFontColor);
                ++prize;
                continue;
            }
            auto* row = go->GetComponent<LeaderboardItemScript>();
            ASSERT_NE(row, nullptr);
            ++ranked;
            EXPECT_EQ(row->Number->text(), std::to_string(ranked));
            const bool player = ranked == 6;  // 15,500 after 16,000
            EXPECT_EQ(row->Name->text() == "You", player);
            if (player) {
                EXPECT_EQ(row->BG->color, kWhite);
                EXPECT_EQ(row->Name->color, row->PlayerFontColor);
                EXPECT_EQ(row->Score->text(), "15,500");
            } else if (ranked <= 3) {
                // Places 1 to 3 take the league's palette and show the tile; from place 4 on the
                // default colours apply and the tile is hidden.
                EXPECT_EQ(row->BG->color, row->LeagueBGColors.at(league));
                EXPECT_EQ(row->NumberBG->color, row->LeagueNumberBGColors.at(league));
                EXPECT_EQ(row->Number->color, kWhite);
                EXPECT_TRUE(row->TileBG->gameObject()->activeSelf());
                EXPECT_EQ(row->TileBG->color, row->LeagueTileBGColors.at(league));
            } else {
                EXPECT_EQ(row->BG->color, row->DefaultBGColor);
                EXPECT_EQ(row->Name->color, row->DefaultNameColor);
                EXPECT_FALSE(row->TileBG->gameObject()->activeSelf());
            }
        }
        // The walk only checks the rows it meets, so the totals are needed to catch a missing
        // prize row or ranking row.
        EXPECT_EQ(prize, c.before.size());
        EXPECT_EQ(ranked, 20);
    }
    // rows laid out top to bottom in the table
    EXPECT_GT(view->Items[0]->transform().localPosition.y, view->Items[1]->transform().localPosition.y);
}

// Level 12 is below the unlock level of 15, so the view has to open on friends and answer a tap on
// the league tab with an alert, changing nothing else.
TEST_F(LeaderboardsView, LockedLeaguesOpenOnFriendsAndTheLeagueTabAlerts) {
    ASSERT_NO_FATAL_FAILURE(Load(12, 19));
    // Set after Load, which clears the friends list, and before Open builds the rows. One ghost
    // and the player make the two rows expected below.
    KestrelRankingManager::Instance()->FriendsRanking = {
        KestrelRankingManager::CreatePlayerRanking("ghost", 99000, 12)};
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(view->ActiveTab, "Friends");
    const std::vector<engine::GameObject*> rows = view->Items;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(view->FriendsTabBG->color, view->FriendsBGColor);

    Click(view->LeaguesTab);
    StepSeconds(0.4);
    const auto shown = Dialog();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "LEADERBOARD");
    EXPECT_EQ(shown->message, "League unlocks at level 15");
    EXPECT_EQ(view->ActiveTab, "Friends");
    // The same pointers in the same order show that the refused tap did not rebuild the list.
    EXPECT_EQ(view->Items, rows);
    EXPECT_EQ(view->FriendsTabBG->color, view->FriendsBGColor) << "the friends tab stays lit";
}

TEST_F(LeaderboardsView, FriendsTabWithoutGhostsShowsThePlayerAlone) {
    ASSERT_NO_FATAL_FAILURE(Load(15, 19));
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(view->FriendsTab);
    Step();
    EXPECT_EQ(view->ActiveTab, "Friends");
    ASSERT_EQ(view->Items.size(), 1u);
    auto* row = view->Items[0]->GetComponent<LeaderboardItemScript>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Number->text(), "1");
    EXPECT_EQ(row->Name->text(), "You");
    // Being first does not bring the league colours that places 1 to 3 get in the league tab: the
    // player's own colours apply and the tile stays hidden.
    EXPECT_EQ(row->NumberBG->color, row->PlayerNumberBGColor);
    EXPECT_EQ(row->Number->color, row->PlayerFontColor);
    EXPECT_EQ(row->BG->color, kWhite);
    EXPECT_FALSE(row->TileBG->gameObject()->activeSelf());
    EXPECT_EQ(view->FriendsTabBG->color, view->FriendsBGColor);
    EXPECT_EQ(view->LeaguesTabBG->color, view->DefaultTabBGColor);
    EXPECT_EQ(view->LeaguesTabLabel->color, view->DefaultTabLabelColor);
}

TEST_F(LeaderboardsView, TappingTheActiveTabKeepsTheRows) {
    ASSERT_NO_FATAL_FAILURE(Load(15, 19));
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<engine::GameObject*> rows = view->Items;
    ASSERT_EQ(rows.size(), 23u) << "20 rows and the shipped table's three prize rows";
    Click(view->LeaguesTab);
    // Two frames, because replaced rows only go at a frame's end and a wrong rebuild might not
    // show at once.
    Step(2);
    EXPECT_EQ(view->Items, rows);
    for (engine::GameObject* go : rows) EXPECT_TRUE(go->activeInHierarchy());
}

TEST_F(LeaderboardsView, WeeklyTimerTable) {
    ASSERT_NO_FATAL_FAILURE(Load(15, 3));
    ASSERT_NO_FATAL_FAILURE(Open());
    // 172,800 + 10,800 = 183,600 seconds.
    const int64_t twoDaysThreeHours = 2 * 86400 + 3 * 3600;
    struct Case {
        const char* name;
        bool internet;
        int64_t left;  // to the week's end
        std::string text;
    };
    // The offline case has time left on purpose, to show that the connection is looked at before
    // the clock. Exactly 0 seconds left already counts as ended.
    const Case cases[] = {
        {"offline", false, twoDaysThreeHours, "Offline - Go online to compete!"},
        {"the end passed", true, -5, "Results are in!"},
        {"the end reached", true, 0, "Results are in!"},
        {"two days three hours left", true, twoDaysThreeHours,
         "Weekly Rewards in " + Utils::TimeStringShort(twoDaysThreeHours)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::Instance()->IsInternetAvailable = c.internet;
        // The end is set from the current time just before the frame, so the view counts down from
        // nearly the same span as the expected text.
        DataSchema::BountyData::rankWeeklyResetTime = Utils::CurrentUTCTimestamp() + c.left;
        Step();
        EXPECT_EQ(view->WeeklyRewardsTimer->text(), c.text);
    }
}

TEST_F(LeaderboardsView, InfoPanelShowsTheCardsAndBackClosesIt) {
    ASSERT_NO_FATAL_FAILURE(Load(15, 5));
    // League indices run from the top, 0 for Diamond to 4 for Bronze, and division indices do too,
    // so index 1 is the second division.
    PlayerData::SetLeagueIndex(2);  // Gold, the second division
    PlayerData::SetDivisionIndex(1);
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(view->InfoButton);
    EXPECT_EQ(view->LeaderboardTitle->text(), "LEAGUES");
    EXPECT_TRUE(view->InfoPanel->activeSelf());
    EXPECT_FALSE(view->InfoButton->activeSelf());
    StepSeconds(0.1);
    EXPECT_FALSE(view->GoldInfo->cardActive()) << "not before the cards have set themselves up";
    StepSeconds(0.2);

    LeagueManager* leagues = LeagueManager::Instance();
    struct Card {
        LeagueInfoScript* card;
        bool active;
        int32_t prize;
    };
    // Cards from the player's league downwards are lit, here indices 2 to 4. The player's own card
    // shows the top prize of the player's division (2, 1); the others show that of their league's
    // first division.
    const Card cards[] = {
        {view->DiamondInfo, false, leagues->GetTopPrizeAmt(0, 0)},
        {view->PlatinumInfo, false, leagues->GetTopPrizeAmt(1, 0)},
        {view->GoldInfo, true, leagues->GetTopPrizeAmt(2, 1)},
        {view->SilverInfo, true, leagues->GetTopPrizeAmt(3, 0)},
        {view->BronzeInfo, true, leagues->GetTopPrizeAmt(4, 0)},
    };
    for (const Card& c : cards) {
        SCOPED_TRACE(c.card->gameObject()->name());
        EXPECT_EQ(c.card->cardActive(), c.active);
        EXPECT_EQ(c.card->TopPrizeValue->text(), std::to_string(c.prize));
        EXPECT_EQ(c.card->TopPrizeIcon1->spriteName, c.active ? "Icon_Gems" : "Icon_Gems_Claimed");
        EXPECT_EQ(c.card->BG->color, c.active ? c.card->BGColor : c.card->DefaultBGColor);
    }
    LeagueInfoScript* gold = view->GoldInfo;
    // Tiers count from 1, so division index 1 is Tier2. Only that one is moved to kPlayerTierX,
    // and its colours are swapped: a white circle with a coloured label.
    EXPECT_FLOAT_EQ(gold->Tier2->transform().localPosition.x, LeagueInfoScript::kPlayerTierX);
    EXPECT_FLOAT_EQ(gold->Tier1->transform().localPosition.x, 0);
    EXPECT_EQ(gold->Circle2->color, kWhite);
    EXPECT_EQ(gold->Tier2Label->color, gold->TierColor);
    EXPECT_EQ(gold->Circle1->color, gold->TierColor);
    EXPECT_FLOAT_EQ(view->SilverInfo->Tier2->transform().localPosition.x, 0) << "only the player's card";

    Click(hud()->BackButton);
    StepUntilIdle();
    EXPECT_FALSE(view->InfoPanel->activeSelf());
    EXPECT_TRUE(view->InfoButton->activeSelf());
    EXPECT_EQ(view->LeaderboardTitle->text(), "LEADERBOARDS");
    EXPECT_TRUE(view->gameObject()->activeInHierarchy()) << "Back closed the panel, not the view";
    EXPECT_EQ(hud()->CurrentViewState(), ViewState::Leaderboards);
}

TEST_F(LeaderboardsView, ACardIgnoresATierItCannotShow) {
    ASSERT_NO_FATAL_FAILURE(Load(15, 1));
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(view->InfoButton);
    // Lets the cards finish setting themselves up, so that this work cannot run after the SetTier
    // calls and hide their effect.
    StepSeconds(0.3);
    LeagueInfoScript* card = view->BronzeInfo;
    // Tier 2 gives a known position first. The numbers 0, 4 and -1 must then leave Tier2 where it
    // is; the state carries over from one to the next.
    card->SetTier(2);
    for (int32_t tier : {0, 4, -1}) {
        card->SetTier(tier);
        EXPECT_FLOAT_EQ(card->Tier2->transform().localPosition.x, LeagueInfoScript::kPlayerTierX) << tier;
    }
}

TEST_F(LeaderboardsView, LeavingWithTheInfoPanelOpenClosesIt) {
    ASSERT_NO_FATAL_FAILURE(Load(15, 5));
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(view->InfoButton);
    StepSeconds(0.3);
    ASSERT_TRUE(view->InfoPanel->activeSelf());
    hud()->OpenGemsShop();  // another view over it
    StepUntilIdle();
    EXPECT_FALSE(view->gameObject()->activeInHierarchy());
    // Were the callback still set, Back in the shop would go to a panel no longer on screen
    // instead of returning here.
    EXPECT_FALSE(hud()->BackButtonCallback) << "the panel's Back went with the view";

    Click(hud()->BackButton);
    StepUntilIdle();
    ASSERT_TRUE(view->gameObject()->activeInHierarchy());
    EXPECT_FALSE(view->InfoPanel->activeSelf());
    EXPECT_TRUE(view->InfoButton->activeSelf()) << "the panel can be opened again";
    EXPECT_EQ(view->LeaderboardTitle->text(), "LEADERBOARDS");
}

TEST_F(LeaderboardsView, OpeningLogsTheScreenEvent) {
    ASSERT_NO_FATAL_FAILURE(Load(15, 5));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(UIOpenedEvents("leaderboard_"), 1u) << "shown before it chose a tab";
    EXPECT_EQ(UIOpenedEvents("leaderboard_Leagues"), 0u);
    Click(hud()->BackButton);
    StepUntilIdle();
    ASSERT_NO_FATAL_FAILURE(Open());
    // The event's name ends in the tab active when the view is shown. That is empty the first time
    // and "Leagues" the second, kept from the first visit, so this count stays at 1.
    EXPECT_EQ(UIOpenedEvents("leaderboard_"), 1u);
    EXPECT_EQ(UIOpenedEvents("leaderboard_Leagues"), 1u);
}

}  // namespace
}  // namespace zvtest
