/*
 * Shows how the player's league week ended and settles that week, using a results page and a
 * podium page in one popup. The builder at the bottom makes the widgets; SetRewardsAndInfo then
 * ranks the saved high score in the week's leaderboard, works out prize and move, and queues the
 * transaction. It may run before Start, which then draws what it stored, or after Start, when it
 * redraws by itself. Colours follow the player's league at drawing time, so a page drawn after
 * settling wears the new league.
 */
#include "screens/progress/leaderboard_ranking_script.h"

#include <memory>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "profile/meta_transactions.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/transaction_manager.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/zv_popup.h"

namespace {
// The player's league look; the lowest league while not placed yet.
LeagueType PlayersLeague() {
    // The raw index is tested before the conversion, with Diamond as the low end and Bronze as the
    // high end. It is read anew at each call, so the answer changes once a settlement moves the
    // player.
    const int32_t league = PlayerData::League();
    if (league < static_cast<int>(LeagueType::Diamond) || league > static_cast<int>(LeagueType::Bronze))
        return LeagueType::Bronze;
    return LeagueManager::GetLeagueTypeFromIndex(league);
}

int64_t HighScore() {
    return PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore);
}

// This and the next two helpers skip a null widget, so a panel with some fields unassigned still
// fills the rest.
void SetColor(engine::Widget* w, const engine::Color& c) {
    if (w) w->color = c;
}

void SetText(engine::Label* l, const std::string& text) {
    if (l) l->SetText(text);
}

void Show(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
}  // namespace

// ---- a podium row

void LeaderboardRankingItemScript::GatherColors() {
    // Both maps are filled together, so testing one is enough. The colours are copied on the first
    // call; changing a colour field later has no effect on this row.
    if (!LeagueNameColors.empty()) return;
    LeagueNameColors = {{LeagueType::Diamond, DiamondNameColor},
                        {LeagueType::Platinum, PlatinumNameColor},
                        {LeagueType::Gold, GoldNameColor},
                        {LeagueType::Silver, SilverNameColor},
                        {LeagueType::Bronze, BronzeNameColor}};
    LeagueBGColors = {{LeagueType::Diamond, DiamondBGColor},
                      {LeagueType::Platinum, PlatinumBGColor},
                      {LeagueType::Gold, GoldBGColor},
                      {LeagueType::Silver, SilverBGColor},
                      {LeagueType::Bronze, BronzeBGColor}};
}

// Rows are reused when the tab changes, so each branch sets the name and background again. White
// goes first on the number and score, which only the player branch recolours; without it a row
// would keep the player's colour after somebody else took that place.
void LeaderboardRankingItemScript::Init(const std::string& name, const int64_t score, const bool isPlayer,
                                        const bool isLeague, const int32_t number) {
    SetText(Name, name);
    if (Score) Score->SetPlainText(std::to_string(score));
    SetText(Number, std::to_string(number));
    SetColor(Number, engine::Color::white());
    SetColor(Score, engine::Color::white());
    if (isPlayer) {
        SetColor(Name, PlayerNameColor);
        SetColor(Number, PlayerNameColor);
        SetColor(Score, PlayerNameColor);
        SetColor(BG, engine::Color::white());
    } else if (isLeague) {
        // operator[] would insert a default colour for a missing key, so the maps have to be
        // gathered before the lookups and hold an entry for each league PlayersLeague can return.
        GatherColors();
        SetColor(Name, LeagueNameColors[PlayersLeague()]);
        SetColor(BG, LeagueBGColors[PlayersLeague()]);
    } else {
        SetColor(Name, DefaultNameColor);
        SetColor(BG, DefaultBGColor);
    }
}

void LeaderboardRankingItemScript::Init(const std::string& info, const std::string& leagueName) {
    GatherColors();
    SetText(Name, info);
    if (Score) Score->SetPlainText(leagueName);
    SetColor(Name, LeagueNameColors[PlayersLeague()]);
    SetColor(BG, LeagueBGColors[PlayersLeague()]);
}

// ---- the panel

void LeaderboardRankingScript::Start() {
    // Populate walks Items, so the list is set before the first fill. The podium is drawn from
    // friends, which is still empty if SetRewardsAndInfo has not run, and GoToResults then picks
    // the page shown first.
    Items = {Item1, Item2, Item3};
    BuildColorMaps();
    PopulateLeague();
    GoToResults();
    SetText(LeagueTabLabel, PlayerData::LeagueString());
    // From here on SetRewardsAndInfo redraws the panel itself; before this, the redraw is left to
    // Start.
    started_ = true;
}

void LeaderboardRankingScript::BuildColorMaps() {
    LeagueTabBGColors = {{LeagueType::Diamond, DiamondTabBGColor},
                         {LeagueType::Platinum, PlatinumTabBGColor},
                         {LeagueType::Gold, GoldTabBGColor},
                         {LeagueType::Silver, SilverTabBGColor},
                         {LeagueType::Bronze, BronzeTabBGColor}};
    LeagueTabBGBaseColors = {{LeagueType::Diamond, DiamondTabBGBaseColor},
                             {LeagueType::Platinum, PlatinumTabBGBaseColor},
                             {LeagueType::Gold, GoldTabBGBaseColor},
                             {LeagueType::Silver, SilverTabBGBaseColor},
                             {LeagueType::Bronze, BronzeTabBGBaseColor}};
}

LeagueType LeaderboardRankingScript::PlayersLeagueType() const {
    return PlayersLeague();
}

// Works out rank, prize and destination from the placement the week was played in, then queues the
// settlement. Building the transaction stores the new placement, so whatever depends on the old
// one has to be read before it. Each call that reaches the queue adds another transaction, so call
// it once per finished week.
void LeaderboardRankingScript::SetRewardsAndInfo(int32_t leagueIndex, int32_t divisionIndex) {
    LeagueManager* leagues = LeagueManager::Instance();
    if (!leagues) {
        Utils::LogError("[LeaderboardRankingScript] no league manager; the week is not settled");
        return;
    }
    // One negative index is enough to replace both, so a league never gets paired with a division
    // from another source.
    if (leagueIndex < 0 || divisionIndex < 0) {
        // an unplaced player settles in the division they are placed in now
        const Vector2Int placement = leagues->GetPlayerPlacement();
        leagueIndex = placement.x;
        divisionIndex = placement.y;
    }
    league = leagueIndex;
    division = divisionIndex;

    // friends is kept for the podium as well, so the rank computed here and the places drawn later
    // come from one list.
    const KestrelRankingManager* rankings = KestrelRankingManager::Instance();
    friends = Models::RowsWithPlayer(rankings ? rankings->LeaderboardRanking
                                              : std::vector<DataSchema::PlayerRanking>{});
    const int32_t rank = KestrelRankingManager::GetRankingInLeaderboard(HighScore(), friends);

    RewardIcon = GetRewardIcon(rank, league, division);
    RewardValue = GetRewardAmount(rank, league, division);

    // the settlement tests demotion first, so the text does too
    const bool demote = leagues->CanDemote(league, division, rank);
    // At most one of the two flags is true; with both false the player stays, and shown is the
    // league and division as played.
    const bool promote = !demote && leagues->CanPromote(league, division, rank);
    SetLeagueString(league, division, rank, promote, demote);
    const Vector2Int shown = demote    ? leagues->DemoteTo(league, division, rank)
                             : promote ? leagues->PromoteTo(league, division, rank)
                                       : Vector2Int{league, division};
    const std::string name = leagues->GetLeagueName(shown.x, shown.y);

    if (ResultsRewardIcon) ResultsRewardIcon->spriteName = RewardIcon;
    SetText(ResultsRewardValue, std::to_string(RewardValue));
    SetResultInfo(league, division, rank);

    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        Utils::LogError("[LeaderboardRankingScript] no transaction queue; the week is not settled");
        return;
    }
    queue->QueueTransaction(
        std::make_shared<Transactions::LeagueEndTransaction>(league, division, rank, name));
    // building it stored the new placement: show that one
    SetText(ResultsLeague, PlayerData::LeagueString());
    // Clearing ActiveTab gets past PopulateLeague's early return, which would otherwise keep the
    // old podium when the league tab is already showing.
    if (started_) {
        // a second week in one visit: the podium, trophy and colours follow it
        ActiveTab.clear();
        PopulateLeague();
        GoToResults();
    }
}

// The gem test matches the one in GetRewardAmount, and the two must stay in step so that icon and
// number describe one prize: 5 gems and 100 gold give the gem icon and 5. No prize gives the coin
// icon with 0.
std::string LeaderboardRankingScript::GetRewardIcon(const int32_t rank, const int32_t leagueIndex,
                                                    const int32_t div) const {
    const LeagueManager* leagues = LeagueManager::Instance();
    const auto prize = leagues ? leagues->GetReward(leagueIndex, div, rank) : nullptr;
    return prize && prize->gem > 0 ? ZV_UI("Gems_03") : ZV_UI("Coins_03");
}

int32_t LeaderboardRankingScript::GetRewardAmount(const int32_t rank, const int32_t leagueIndex,
                                                  const int32_t div) const {
    const LeagueManager* leagues = LeagueManager::Instance();
    const auto prize = leagues ? leagues->GetReward(leagueIndex, div, rank) : nullptr;
    if (!prize) return 0;
    return prize->gem > 0 ? prize->gem : prize->gold;
}

void LeaderboardRankingScript::SetResultInfo(int32_t, int32_t, const int32_t rank) {
    SetText(ResultsPosition, "You Finished " + std::to_string(rank) + LeagueRankSuffix(rank));
}

// Demotion wins if both flags are set, in the sentence and in the league named below it. Without a
// league manager the sentence still changes but the league name keeps its earlier text.
void LeaderboardRankingScript::SetLeagueString(const int32_t leagueIndex, const int32_t div,
                                               const int32_t rank, const bool promote, const bool demote) {
    SetText(ResultsYouRemainLabel, demote    ? "You are demoted to"
                                   : promote ? "You are promoted to"
                                             : "You remain in");
    LeagueManager* leagues = LeagueManager::Instance();
    if (!leagues) return;
    const Vector2Int shown = demote    ? leagues->DemoteTo(leagueIndex, div, rank)
                             : promote ? leagues->PromoteTo(leagueIndex, div, rank)
                                       : Vector2Int{leagueIndex, div};
    SetText(ResultsLeague, leagues->GetLeagueName(shown.x, shown.y));
}

// Ranks below 20 are looked up whole, which keeps 11, 12 and 13 on "th"; from 20 on the last digit
// decides, so 22 becomes 2 and gives "nd", and 30 becomes 0 and gives "th".
std::string LeaderboardRankingScript::LeagueRankSuffix(const int32_t rank) {
    const int32_t r = rank < 20 ? rank : rank % 10;
    switch (r) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

std::vector<Models::LeaderboardItem> LeaderboardRankingScript::GetFriends() const {
    const KestrelRankingManager* rankings = KestrelRankingManager::Instance();
    return Models::RowsWithPlayer(rankings ? rankings->FriendsRanking
                                           : std::vector<DataSchema::PlayerRanking>{});
}

// Does nothing while the league rows are up. ActiveTab is written last, and a caller that changes
// the rows has to clear it first to get a redraw.
void LeaderboardRankingScript::PopulateLeague() {
    if (ActiveTab == "league") return;
    ToggleFriendsTab(false);
    ToggleLeaguesTab(true);
    Populate(friends, true);
    ActiveTab = "league";
}

void LeaderboardRankingScript::PopulateFriends() {
    if (ActiveTab == "friends") return;
    ToggleFriendsTab(true);
    ToggleLeaguesTab(false);
    Populate(GetFriends(), false);
    ActiveTab = "friends";
}

// Draws the first three places, then the player's own row if the podium does not include them.
// With the player fourth, three other rows show and the extra row carries the rank found in the
// same list; with two rows in all, the third place is hidden.
void LeaderboardRankingScript::Populate(const std::vector<Models::LeaderboardItem>& rows,
                                        const bool isLeague) {
    PopulateRankings(rows);
    bool playerOnPodium = false;
    for (size_t i = 0; i < Items.size(); ++i) {
        LeaderboardRankingItemScript* item = Items[i];
        if (!item) continue;
        // a short list leaves the podium's lower places empty
        const bool has = i < rows.size();
        item->gameObject()->SetActive(has);
        if (!has) continue;
        // The player's entry is recognised by the display name "You", the same text PopulatePlayer
        // writes.
        const bool isPlayer = rows[i].Name == "You";
        playerOnPodium = playerOnPodium || isPlayer;
        item->Init(rows[i].Name, rows[i].Score, isPlayer, isLeague, static_cast<int32_t>(i) + 1);
    }
    Show(Player, !playerOnPodium);
    if (!playerOnPodium) PopulatePlayer(KestrelRankingManager::GetRankingInLeaderboard(HighScore(), rows));
    if (ResultsButton) ResultsButton->transform().localPosition.y = playerOnPodium ? -330.0f : -370.0f;
}

void LeaderboardRankingScript::PopulateRankings(const std::vector<Models::LeaderboardItem>& rankings) {
    // Index order is finishing place, not position on screen, where second place stands on the
    // left. A place beyond the end of the list hides its portrait, and rankings is not indexed
    // there.
    engine::Sprite* portraits[] = {Avatar1, Avatar2, Avatar3};
    for (size_t i = 0; i < 3; ++i) {
        if (!portraits[i]) continue;
        const bool has = i < rankings.size();
        portraits[i]->gameObject()->SetActive(has);
        if (has) portraits[i]->spriteName = rankings[i].Avatar;
    }
}

void LeaderboardRankingScript::PopulatePlayer(const int32_t rank) {
    if (Player) Player->Init("You", HighScore(), true, false, rank);
}

void LeaderboardRankingScript::ToggleFriendsTab(const bool isActive) {
    SetColor(FriendsTabBG, isActive ? FriendsTabBGColor : DefaultTabBGColor);
    SetColor(FriendsTabLabel, isActive ? engine::Color::white() : DefaultTabFontColor);
}

void LeaderboardRankingScript::ToggleLeaguesTab(const bool isActive) {
    // Covers a call made before Start has built the maps, when the lookup below would insert a
    // default colour.
    if (LeagueTabBGColors.empty()) BuildColorMaps();
    SetColor(LeagueTabBG, isActive ? LeagueTabBGColors[PlayersLeagueType()] : DefaultTabBGColor);
    SetColor(LeagueTabLabel, isActive ? engine::Color::white() : DefaultTabFontColor);
}

// Also the refresh after a settlement: league, prize and colours are written again from current
// data each time the page opens. The position and the "You remain in" text keep what
// SetRewardsAndInfo wrote.
void LeaderboardRankingScript::GoToResults() {
    if (LeagueTabBGColors.empty()) BuildColorMaps();
    SetText(ResultsButtonLabel, "RANKING");
    if (ResultsPanel) ResultsPanel->SetActive(true);
    if (RankingPanel) RankingPanel->SetActive(false);
    SetText(ResultsLeague, PlayerData::LeagueString());
    const LeagueType type = PlayersLeagueType();
    if (ResultsLeagueIcon) ResultsLeagueIcon->spriteName = Utils::GetLeagueIcon(type);
    if (ResultsRewardIcon) ResultsRewardIcon->spriteName = RewardIcon;
    SetText(ResultsRewardValue, std::to_string(RewardValue));
    SetColor(ResultsLeagueBG, LeagueTabBGColors[type]);
    SetColor(ResultsLeagueIconBase, LeagueTabBGBaseColors[type]);
    SetColor(ResultsYouRemainLabel, LeagueTabBGBaseColors[type]);
    ActivePanel = "results";
}

void LeaderboardRankingScript::GoToRankings() {
    SetText(ResultsButtonLabel, "RESULTS");
    if (ResultsPanel) ResultsPanel->SetActive(false);
    if (RankingPanel) RankingPanel->SetActive(true);
    ActivePanel = "rankings";
}

void LeaderboardRankingScript::ResultsButtonOnTap() {
    if (ActivePanel == "results")
        GoToRankings();
    else
        GoToResults();
}

void LeaderboardRankingScript::CloseButtonOnTap() {
    ZVPopup::HideAndDeactivate(gameObject());
}

// ---- layout

namespace UI {
namespace {
LeaderboardRankingItemScript* BuildRow(engine::GameObject* parent, const std::string& name, const float y) {
    engine::GameObject* go = Child(parent, name, {0, y, 0});
    auto* row = go->AddComponent<LeaderboardRankingItemScript>();
    row->BG = SpriteOn(go, ZV_UI("LeaderboardRow"), 3, 500, 56);
    row->Number = LabelOn(Child(go, "Number", {-215, 0, 0}), 4, 26);
    row->Name = LabelOn(Child(go, "Name", {-40, 0, 0}), 4, 26);
    row->Name->SetDimensions(260, 56);
    row->Score = LabelOn(Child(go, "Score", {180, 0, 0}), 4, 26);
    return row;
}

engine::Sprite* Portrait(engine::GameObject* parent, const std::string& name, engine::Vector3 at) {
    engine::Sprite* s = SpriteOn(Child(parent, name, at), "", 3, 96, 96);
    s->SetAtlas("Avatars");
    return s;
}

// Ties a button to a script method that takes no arguments. The closure holds the raw script
// pointer, so it must not run after the script is gone.
void OnTap(engine::GameObject* button, LeaderboardRankingScript* script,
           void (LeaderboardRankingScript::*tap)()) {
    OnClick(button, script, [script, tap] { (script->*tap)(); });
}
}  // namespace

// popup must already have a "Window" child, as the result is used without a null test. The
// script's widget fields are filled before this returns, so SetRewardsAndInfo may follow straight
// away.
LeaderboardRankingScript* BuildLeagueResultsPanel(engine::GameObject* popup) {
    engine::GameObject* window = popup->FindChild("Window");
    auto* script = popup->AddComponent<LeaderboardRankingScript>();
    script->Title = LabelOn(Child(window, "Title", {0, 340, 0}), 3, 40, "WEEKLY RESULTS");
    engine::GameObject* close =
        MakeButton(window, "CloseButton", ZV_UI("Button_Close"), {240, 340, 0}, 3, 64, 64);
    OnTap(close, script, &LeaderboardRankingScript::CloseButtonOnTap);
    AddBackKey(close);

    engine::GameObject* leagueTab = Child(window, "LeagueTab", {-130, 270, 0});
    script->LeagueTabBG = SpriteOn(leagueTab, ZV_UI("LeaderboardTab"), 2, 250, 60);
    script->LeagueTabLabel = LabelOn(Child(leagueTab, "Label"), 3, 24);
    engine::GameObject* friendsTab = Child(window, "FriendsTab", {130, 270, 0});
    script->FriendsTabBG = SpriteOn(friendsTab, ZV_UI("LeaderboardTab"), 2, 250, 60);
    script->FriendsTabLabel = LabelOn(Child(friendsTab, "Label"), 3, 24, "FRIENDS");

    engine::GameObject* results = Child(window, "ResultsPanel");
    script->ResultsPanel = results;
    script->ResultsLeagueBG =
        SpriteOn(Child(results, "LeagueBG", {0, 90, 0}), ZV_UI("LeaderboardRow"), 2, 500, 300);
    script->ResultsLeagueIconBase =
        SpriteOn(Child(results, "IconBase", {0, 150, 0}), ZV_UI("Circle"), 3, 150, 150);
    script->ResultsLeagueIcon = SpriteOn(Child(results, "LeagueIcon", {0, 150, 0}), "", 4, 100, 120);
    script->ResultsYouRemainLabel = LabelOn(Child(results, "YouRemain", {0, 40, 0}), 3, 28);
    script->ResultsLeague = LabelOn(Child(results, "League", {0, -5, 0}), 3, 36);
    script->ResultsPosition = LabelOn(Child(results, "Position", {0, -100, 0}), 3, 30);
    script->ResultsRewardIcon =
        SpriteOn(Child(results, "RewardIcon", {-60, -190, 0}), ZV_UI("Coins_03"), 3, 64, 64);
    script->ResultsRewardValue = LabelOn(Child(results, "RewardValue", {40, -190, 0}), 3, 36);

    engine::GameObject* ranking = Child(window, "RankingPanel");
    script->RankingPanel = ranking;
    script->Avatar2 = Portrait(ranking, "Avatar2", {-150, 150, 0});
    script->Avatar1 = Portrait(ranking, "Avatar1", {0, 180, 0});
    script->Avatar3 = Portrait(ranking, "Avatar3", {150, 150, 0});
    // Rows are 62 apart and 56 high, which leaves a gap of 6: centres at 50, -12 and -74. The
    // player's row lies apart at -200 as it is not a podium place.
    script->Item1 = BuildRow(ranking, "Item1", 50);
    script->Item2 = BuildRow(ranking, "Item2", -12);
    script->Item3 = BuildRow(ranking, "Item3", -74);
    script->Player = BuildRow(ranking, "Player", -200);
    ranking->SetActive(false);

    script->ResultsButton =
        MakeButton(window, "ResultsButton", ZV_UI("Button_Continue"), {0, -330, 0}, 3, 240, 70, "RANKING");
    // Relies on MakeButton giving the button a "Label" child, as neither step is tested for null.
    // GoToResults and GoToRankings rewrite its text.
    script->ResultsButtonLabel = script->ResultsButton->FindChild("Label")->GetComponent<engine::Label>();
    OnTap(script->ResultsButton, script, &LeaderboardRankingScript::ResultsButtonOnTap);
    return script;
}
}  // namespace UI
