/*
 * Runs the leaderboards screen: a scrolling list with either the league's or the friends' ranking,
 * a weekly countdown, and a panel of league cards over the list. BuildLeaderboardsView makes the
 * widgets and has to finish before Start, which copies the card pointers and opens the first tab.
 * Changing tabs destroys the old rows and instantiates new ones from two row templates, and
 * ActiveTab keeps a repeated tap from rebuilding the same list. Button handlers and the HUD's Back
 * callback point at the view, so OnDisable takes them off.
 */
#include "screens/progress/leaderboard_script.h"

#include <algorithm>
#include <array>
#include <string>

#include "analytics/analytics_events.h"
#include "analytics/game_analytics_event_tracker.h"
#include "config/data_manager.h"
#include "config/league_configs.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/leaderboard_item.h"
#include "meta/league_manager.h"
#include "profile/bounty_data.h"
#include "profile/player_data.h"
#include "profile/player_ranking.h"
#include "profile/player_schema.h"
#include "screens/progress/leaderboard_item_script.h"
#include "screens/progress/leaderboard_ranking_script.h"
#include "screens/progress/league_info_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/safe_area_adjust.h"

namespace UI {

namespace {
constexpr const char* kFriends = "Friends";
constexpr const char* kLeagues = "Leagues";
constexpr const char* kPlayerName = "You";

// A missing league manager counts as locked, so the screen falls back to the friends list.
bool LeaguesUnlocked() {
    const LeagueManager* leagues = LeagueManager::Instance();
    return leagues && leagues->IsLeagueUnlocked();
}
}  // namespace

// ---- lifecycle

void LeaderboardScript::Start() {
    using L = LeagueType;
    // Copies the card pointers as they stand now; a card built after this would stay null here and
    // be passed over.
    LeagueInfoItems = {{L::Gold, GoldInfo},
                       {L::Platinum, PlatinumInfo},
                       {L::Silver, SilverInfo},
                       {L::Diamond, DiamondInfo},
                       {L::Bronze, BronzeInfo}};
    LeagueTabColors = {{L::Gold, GoldTabBGColor},
                       {L::Platinum, PlatinumTabBGColor},
                       {L::Silver, SilverTabBGColor},
                       {L::Diamond, DiamondTabBGColor},
                       {L::Bronze, BronzeTabBGColor}};
    if (LeaderboardTitle) LeaderboardTitle->SetPlainText("LEADERBOARDS");
    if (LeagueTabTitle) LeagueTabTitle->SetPlainText(PlayerData::LeagueString());
    // A locked league tab only raises an alert and fills nothing, so the first list has to be the
    // friends one in that case.
    if (LeaguesUnlocked())
        LeagueTabOnTap();
    else
        FriendsTabOnTap();
}

void LeaderboardScript::OnEnable() {
    if (!Table) return;  // added while its scene is still being built
    if (LeagueManager* leagues = LeagueManager::Instance(); leagues && LeaguesTabLabel)
        LeaguesTabLabel->SetPlainText(leagues->GetLeagueName(-1, -1));
    Listen(true);
    GameAnalyticsEventTracker::LogUIOpen(AnalyticsEvents::APP_NAME, "screen", "leaderboard_" + ActiveTab);
}

void LeaderboardScript::OnDisable() {
    Listen(false);
    // The Back callback goes with the view, so an open info panel would have nothing to close it
    // on the next visit.
    if (InfoPanel && InfoPanel->activeSelf()) InfoPanelBackButtonOnTap();
    // The callback holds this view's pointer, so it must not outlive the visit; it is cleared
    // whoever set it.
    if (HUDManager* hud = HUDManager::Instance()) hud->BackButtonCallback = nullptr;
}

// Adds or removes the tap handlers from one table, so both directions cover the same buttons. The
// table is rebuilt at each call from the current fields, and a null button is skipped.
void LeaderboardScript::Listen(const bool on) {
    const std::array<std::pair<engine::GameObject*, void (LeaderboardScript::*)()>, 3> buttons = {{
        {LeaguesTab, &LeaderboardScript::LeagueTabOnTap},
        {FriendsTab, &LeaderboardScript::FriendsTabOnTap},
        {InfoButton, &LeaderboardScript::InfoButtonOnTap},
    }};
    for (const auto& [go, fn] : buttons) {
        if (!go) continue;
        // The handler is registered under this view, which lets RemoveOwner take off its handlers
        // alone. fn needs its own initialiser because C++17 does not let a lambda capture a
        // structured binding by name. Removal uses GetComponent, so a button without a listener is
        // left as it is.
        if (on)
            engine::ClickListener::Get(go)->onClick.Add(
                this, [this, fn = fn](engine::GameObject*) { (this->*fn)(); });
        else if (auto* l = go->GetComponent<engine::ClickListener>())
            l->onClick.RemoveOwner(this);
    }
}

// ---- weekly timer

std::string LeaderboardScript::WeeklyTimerText() {
    const GameManager* game = GameManager::Instance();
    // A missing game manager counts as offline, and being offline hides the countdown even when
    // the week is over. Otherwise a reset at 1000 with the clock at 400 leaves 600 to show, and 0
    // or less means the results are in.
    if (!game || !game->IsInternetAvailable) return "Offline - Go online to compete!";
    const int64_t left = DataSchema::BountyData::rankWeeklyResetTime - Utils::CurrentUTCTimestamp();
    if (left <= 0) return "Results are in!";
    return "Weekly Rewards in " + Utils::TimeStringShort(left);
}

void LeaderboardScript::Update() {
    if (!WeeklyRewardsTimer) return;
    // The text is made at each update but set only when it differs, so the label is not touched
    // again until the displayed time changes.
    std::string text = WeeklyTimerText();
    if (text != WeeklyRewardsTimer->text()) WeeklyRewardsTimer->SetPlainText(std::move(text));
}

// ---- tabs

void LeaderboardScript::StyleTabs(const bool leagueActive) {
    const engine::Color white = engine::Color::white();
    if (LeaguesTabBG)
        LeaguesTabBG->color =
            leagueActive ? LeagueColor(LeagueTabColors, PlayersLeagueType()) : DefaultTabBGColor;
    if (LeaguesTabLabel) LeaguesTabLabel->color = leagueActive ? white : DefaultTabLabelColor;
    if (FriendsTabBG) FriendsTabBG->color = leagueActive ? DefaultTabBGColor : FriendsBGColor;
    if (FriendsTabLabel) FriendsTabLabel->color = leagueActive ? DefaultTabLabelColor : white;
}

// Locked, it leaves list and tab colours as they are and shows the alert. Unlocked, it fills
// before styling, and the styling runs even if the list was already up.
void LeaderboardScript::LeagueTabOnTap() {
    if (LeaguesUnlocked()) {
        PopulateLeague();
        StyleTabs(true);
        return;
    }
    const DataManager* data = DataManager::Instance();
    const int32_t level = data && data->playerLevelConfig ? data->playerLevelConfig->LEAGUE_UNLOCK_LEVEL : 0;
    if (HUDManager* hud = HUDManager::Instance())
        hud->ShowAlert("LEADERBOARD", "League unlocks at level " + std::to_string(level));
}

void LeaderboardScript::FriendsTabOnTap() {
    PopulateFriends();
    StyleTabs(false);
}

// ---- lists

std::vector<Models::LeaderboardItem> LeaderboardScript::GetFriends() const {
    // Without a ranking manager RowsWithPlayer gets an empty ranking, here and in GetLeague.
    const KestrelRankingManager* rankings = KestrelRankingManager::Instance();
    return Models::RowsWithPlayer(rankings ? rankings->FriendsRanking : std::vector<DataSchema::PlayerRanking>{});
}

std::vector<Models::LeaderboardItem> LeaderboardScript::GetLeague() const {
    const KestrelRankingManager* rankings = KestrelRankingManager::Instance();
    return Models::RowsWithPlayer(rankings ? rankings->LeaderboardRanking : std::vector<DataSchema::PlayerRanking>{});
}

// Items holds each row AddRow made, prize rows included, so one pass empties the list. Clearing it
// afterwards drops pointers to objects about to be destroyed.
void LeaderboardScript::DestroyItems() {
    for (engine::GameObject* go : Items) {
        if (!go) continue;
        go->SetParent(nullptr);  // out of the table's layout now; destroyed at the frame's end
        engine::Destroy(go);
    }
    Items.clear();
}

// Makes one row under the table and records it for DestroyItems. Null means the template or the
// table is missing, and callers stop filling there. objectNumber only names the object; on the
// league tab it counts prize rows too, so it runs ahead of the rank.
engine::GameObject* LeaderboardScript::AddRow(const engine::Template* prefab, const int32_t objectNumber) {
    if (!prefab || !Table) {
        Utils::LogError("[LeaderboardScript] no row template or table; the list stays empty");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*prefab, Table->gameObject());
    go->SetName(std::to_string(objectNumber));
    go->transform().localScale = engine::Vector3::one();
    Items.push_back(go);
    return go;
}

void LeaderboardScript::PopulateFriends() {
    if (ActiveTab == kFriends) return;
    DestroyItems();
    const auto rows = GetFriends();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t number = static_cast<int32_t>(i) + 1;
        engine::GameObject* go = AddRow(LeaderboardItemPrefab, number);
        if (!go) break;
        if (auto* row = go->GetComponent<LeaderboardItemScript>())
            row->Init(number, rows[i], rows[i].Name == kPlayerName, false);
    }
    if (Table) Table->Reposition();
    if (ScrollView) ScrollView->ResetPosition();
    ActiveTab = kFriends;
}

void LeaderboardScript::PopulateLeague() {
    if (ActiveTab == kLeagues) return;
    DestroyItems();
    const auto rows = GetLeague();
    // Stays empty without a league manager, and then the ranking is listed without prize rows.
    std::vector<DataStructures::DivisionRewardConfig> prizes;
    if (LeagueManager* leagues = LeagueManager::Instance()) {
        const Vector2Int placed = leagues->GetPlayerPlacement();
        prizes = leagues->GetRewardTable(placed.x, placed.y);
    }
    // Prize rows go before ranking rows 1, 4 and 15, for the table's first, second and third
    // rows; a table of fewer rows leaves the later places without one.
    int32_t objectNumber = 0;
    // With three prizes, rank 1 makes prize object 1 and row object 2, ranks 2 and 3 make 3 and 4,
    // rank 4 makes prize 5 and row 6, ranks 5 to 14 make 7 to 16, and rank 15 makes prize 17 and
    // row 18. A shorter list ends before the later prizes.
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t number = static_cast<int32_t>(i) + 1;
        const auto heads = std::find(kPrizeRowBefore.begin(), kPrizeRowBefore.end(), number);
        // For a number that heads no prize group this is the array's size, not a usable index; the
        // test below looks at heads first and also checks the index against the prize table.
        const auto prize = static_cast<size_t>(heads - kPrizeRowBefore.begin());
        if (heads != kPrizeRowBefore.end() && prize < prizes.size()) {
            // Gems win over gold when the prize has both, and type and amount use the same test so
            // that they agree. Index 0 marks the top prize.
            const auto& p = prizes[prize];
            engine::GameObject* go = AddRow(LeaderboardRewardItemPrefab, ++objectNumber);
            if (!go) return;
            if (auto* item = go->GetComponent<LeaderboardRewardItemScript>())
                item->Init(
                    p.gem > 0 ? LeaderboardRewardItemScript::kGems : LeaderboardRewardItemScript::kGold,
                    p.gem > 0 ? p.gem : p.gold, prize == 0);
        }
        engine::GameObject* go = AddRow(LeaderboardItemPrefab, ++objectNumber);
        if (!go) return;
        if (auto* row = go->GetComponent<LeaderboardItemScript>())
            row->Init(number, rows[i], rows[i].Name == kPlayerName, true);
    }
    if (Table) Table->Reposition();
    if (ScrollView) ScrollView->ResetPosition();
    ActiveTab = kLeagues;
}

// ---- info panel

void LeaderboardScript::InfoButtonOnTap() {
    // Turns the title, the info button and the Back action over to the panel;
    // InfoPanelBackButtonOnTap restores the first two and hides the panel.
    if (LeaderboardTitle) LeaderboardTitle->SetPlainText("LEAGUES");
    if (InfoPanel) InfoPanel->SetActive(true);
    if (InfoButton) InfoButton->SetActive(false);
    if (HUDManager* hud = HUDManager::Instance())
        hud->BackButtonCallback = [this] { InfoPanelBackButtonOnTap(); };
    // the cards set themselves up when first shown; the player's league goes on top of that
    Invoke("SetPlayerLeague", kSetPlayerLeagueDelay, [this] { SetPlayerLeague(); });
}

void LeaderboardScript::InfoPanelBackButtonOnTap() {
    if (InfoPanel) InfoPanel->SetActive(false);
    if (InfoButton) InfoButton->SetActive(true);
    if (LeaderboardTitle) LeaderboardTitle->SetPlainText("LEADERBOARDS");
}

void LeaderboardScript::MarkCompletedLeagues() {
    const LeagueType mine = PlayersLeagueType();
    LeagueManager* leagues = LeagueManager::Instance();
    // A negative division, as for an unplaced player, becomes 0 so that it can be used as an
    // index.
    const int32_t division = std::max(0, PlayerData::DivisionIndex());
    for (const auto& [type, card] : LeagueInfoItems) {
        if (!card) continue;
        // Larger values are lower leagues, with Bronze the highest value, so the leagues below the
        // player's light up. For a Bronze player no card passes this test, and the player's own
        // card is left to SetPlayerLeague.
        if (static_cast<int32_t>(type) > static_cast<int32_t>(mine)) card->SetCardActive(true);
        if (!leagues) continue;
        const int32_t index = static_cast<int32_t>(type);
        // The player's own league shows the top prize of the division they are in, the others that
        // of division 0.
        card->SetTopPrize(type == mine ? leagues->GetTopPrizeAmt(index, division)
                                       : leagues->GetTopPrizeAmt(index, 0));
    }
}

// Runs after the delay set in InfoButtonOnTap. The player's own card fails the strict comparison
// in MarkCompletedLeagues, so it is lit here and given its tier; a league without a card ends the
// work early.
void LeaderboardScript::SetPlayerLeague() {
    MarkCompletedLeagues();
    const auto it = LeagueInfoItems.find(PlayersLeagueType());
    if (it == LeagueInfoItems.end() || !it->second) return;
    it->second->SetCardActive(true);
    it->second->SetTier(PlayerData::LeagueTier());
}

// ---- kept for the results panel

void LeaderboardScript::ShowRanking() {
    if (rankingScript) rankingScript->gameObject()->SetActive(true);
}

void LeaderboardScript::ShowLeagueResults() {
    if (LeaderboardRankingPanel) LeaderboardRankingPanel->SetActive(true);
}

LeagueType LeaderboardScript::GetRandomLeagueType() {
    // The bound is one past Bronze, so a range that leaves out its upper end can still give
    // Bronze.
    return static_cast<LeagueType>(engine::Random::Range(0, static_cast<int32_t>(LeagueType::Bronze) + 1));
}

// ---- layout

namespace {
constexpr int kRowW = 600, kRowH = 72, kPrizeH = 48, kListH = 760;
// The list is 760 high and centred at -125, so it spans 255 down to -505, just under the timer
// text at 275. Tabs centred at 360 and 70 high reach 395, which the info panel's top at 400
// clears.
constexpr float kTabY = 360, kListY = -125;
constexpr int kCardW = 600, kCardH = 150;
constexpr int kInfoDepth = 2;  // over the list's panel
constexpr float kInfoTop = 400;  // the info panel's top edge: under the view's title, over the tabs

// With a left or right pivot, at gives that edge of the text, so in a ranking row the name runs
// from -155 to 115 and the score from 120 to 280 without touching. A size of 24 gives a height of
// 32.
engine::Label* TextOn(engine::GameObject* parent, const std::string& name, engine::Vector3 at, int depth,
                      int size, const std::string& text = "", engine::Pivot pivot = engine::Pivot::Center,
                      int width = 60) {
    engine::Label* l = LabelOn(Child(parent, name, at), depth, size, text);
    l->pivot = pivot;
    l->SetDimensions(width, size + 8);  // the table lays rows out by their widgets' bounds
    return l;
}

void BuildItem(engine::GameObject& root) {
    auto* row = root.AddComponent<LeaderboardItemScript>();
    row->TileBG = SpriteOn(Child(&root, "TileBG"), ZV_UI("LeaderboardRow"), 1, kRowW, kRowH);
    // Off in the template, so a row shows the tile only once something turns it on. The background
    // is 62 high against the tile's 72, which leaves 5 units showing at each edge.
    row->TileBG->gameObject()->SetActive(false);
    row->BG = SpriteOn(Child(&root, "BG"), ZV_UI("LeaderboardRow"), 2, kRowW,
                       kRowH - 10);  // the tile shows above and below it
    row->NumberBG = SpriteOn(Child(&root, "NumberBG", {-258, 0, 0}), ZV_UI("Circle"), 3, 56, 56);
    row->Number = TextOn(&root, "Number", {-258, 0, 0}, 4, 24);
    row->Avatar = SpriteOn(Child(&root, "Avatar", {-192, 0, 0}), ZV_SPRITE("Avatars", "1"), 3, 56, 56);
    row->Avatar->SetAtlas("Avatars");
    row->Name = TextOn(&root, "Name", {-155, 0, 0}, 4, 24, "", engine::Pivot::Left, 270);
    row->Score = TextOn(&root, "Score", {280, 0, 0}, 4, 24, "", engine::Pivot::Right, 160);
}

void BuildRewardItem(engine::GameObject& root) {
    auto* item = root.AddComponent<LeaderboardRewardItemScript>();
    item->BG = SpriteOn(Child(&root, "BG"), ZV_UI("LeaderboardRow"), 2, kRowW, kPrizeH);
    item->RewardLabel = TextOn(&root, "RewardLabel", {-270, 0, 0}, 4, 22, "PRIZE", engine::Pivot::Left, 200);
    item->RewardIcon = SpriteOn(Child(&root, "RewardIcon", {150, 0, 0}), ZV_UI("Icon_Gems"), 3, 36, 36);
    item->RewardValue = TextOn(&root, "RewardValue", {180, 0, 0}, 4, 24, "", engine::Pivot::Left, 100);
}

// One card's fixed data. league decides which field of the view receives the card, and the three
// colours are those of a lit card.
struct CardLook {
    const char* name;
    const char* title;
    LeagueType league;
    engine::Color bg, tier, prize;
};

LeagueInfoScript* BuildCard(engine::GameObject* parent, const CardLook& look, float y) {
    engine::GameObject* go = Child(parent, look.name, {0, y, 0});
    auto* card = go->AddComponent<LeagueInfoScript>();
    card->BGColor = look.bg;
    card->TierColor = look.tier;
    card->TopPrizeColor = look.prize;
    // a dimmed card: black, its tier circles and prize box grey with black texts on them
    card->DefaultBGColor = engine::Color::black();
    card->DefaultTierColor = {0.54f, 0.565f, 0.65f, 1};
    card->DefaultTopPrizeColor = {0.54f, 0.565f, 0.65f, 1};
    card->BG = SpriteOn(go, ZV_UI("LeaderboardRow"), 1, kCardW, kCardH);
    card->Title = TextOn(go, "Title", {-280, 46, 0}, 4, 30, look.title, engine::Pivot::Left, 300);

    engine::GameObject* tiers = Child(go, "Tiers", {-200, 0, 0});
    const char* numerals[] = {"I", "II", "III"};
    // numerals has three entries and the switch fills three sets of fields, so kTiers cannot go
    // above 3 without extending both. Tiers sit 30 apart, at 10, -20 and -50, and each line starts
    // at 15, the edge of its circle base.
    for (int t = 1; t <= LeagueInfoScript::kTiers; ++t) {
        engine::GameObject* tier =
            Child(tiers, "Tier" + std::to_string(t), {0, 10.0f - 30.0f * static_cast<float>(t - 1), 0});
        engine::Sprite* base = SpriteOn(Child(tier, "CircleBase"), ZV_UI("Circle"), 2, 30, 30);
        engine::Sprite* circle = SpriteOn(Child(tier, "Circle"), ZV_UI("Circle"), 3, 26, 26);
        engine::Sprite* line = SpriteOn(Child(tier, "Line", {90, 0, 0}), ZV_UI("Line"), 2, 150, 6);
        engine::Label* label =
            TextOn(tier, "TierLabel", {0, 0, 0}, 4, 14, numerals[t - 1], engine::Pivot::Center, 28);
        switch (t) {
            case 1:
                card->Tier1 = tier, card->CircleBase1 = base, card->Circle1 = circle, card->Line1 = line,
                card->Tier1Label = label;
                break;
            case 2:
                card->Tier2 = tier, card->CircleBase2 = base, card->Circle2 = circle, card->Line2 = line,
                card->Tier2Label = label;
                break;
            default:
                card->Tier3 = tier, card->CircleBase3 = base, card->Circle3 = circle, card->Line3 = line,
                card->Tier3Label = label;
                break;
        }
    }

    card->TopPrizeContent = Child(go, "TopPrizeContent", {170, 0, 0});
    card->TopPrizeBGBase =
        SpriteOn(Child(card->TopPrizeContent, "TopPrizeBGBase"), ZV_UI("LeaderboardRow"), 2, 230, 120);
    card->TopPrizeBG =
        SpriteOn(Child(card->TopPrizeContent, "TopPrizeBG"), ZV_UI("LeaderboardRow"), 3, 220, 110);
    card->TopPrizeLabel = TextOn(card->TopPrizeContent, "TopPrizeLabel", {0, 30, 0}, 5, 20, "TOP PRIZE",
                                 engine::Pivot::Center, 200);
    card->TopPrizeIcon1 =
        SpriteOn(Child(card->TopPrizeContent, "TopPrizeIcon1", {-45, -15, 0}), ZV_UI("Icon_Gems"), 4, 40, 40);
    card->TopPrizeValue =
        TextOn(card->TopPrizeContent, "TopPrizeValue", {-15, -15, 0}, 5, 28, "0", engine::Pivot::Left, 100);
    card->TopPrizeCompleted = Child(go, "TopPrizeCompleted", {170, 0, 0});
    SpriteOn(card->TopPrizeCompleted, ZV_UI("Icon_Check"), 4, 64, 64);
    return card;
}

// bg and label are outputs aimed at the view's fields, through which StyleTabs recolours the tab.
// MakeButton has to supply the "Label" child, as it is not tested. Tabs 280 wide at -145 and 145
// leave a gap of 10.
engine::GameObject* BuildTab(LeaderboardScript* view, const std::string& name, float x,
                             const std::string& text, engine::Sprite** bg, engine::Label** label) {
    engine::GameObject* tab =
        MakeButton(view->gameObject(), name, ZV_UI("LeaderboardTab"), {x, kTabY, 0}, 2, 280, 70, text);
    *bg = tab->GetComponent<engine::Sprite>();
    *label = tab->FindChild("Label")->GetComponent<engine::Label>();
    return tab;
}
}  // namespace

void BuildLeaderboardsView(LeaderboardScript* view) {
    // Templates are found by name and shared, so a second view uses the ones already registered
    // instead of registering them again.
    if (!engine::Templates::Has(LeaderboardScript::kItemTemplate))
        engine::Templates::Register(LeaderboardScript::kItemTemplate, BuildItem);
    if (!engine::Templates::Has(LeaderboardScript::kRewardItemTemplate))
        engine::Templates::Register(LeaderboardScript::kRewardItemTemplate, BuildRewardItem);
    view->LeaderboardItemPrefab = engine::Templates::Find(LeaderboardScript::kItemTemplate);
    view->LeaderboardRewardItemPrefab = engine::Templates::Find(LeaderboardScript::kRewardItemTemplate);

    engine::GameObject* go = view->gameObject();
    if (engine::GameObject* title = go->FindChild("Title"))
        view->LeaderboardTitle = title->GetComponent<engine::Label>();
    view->LeaguesTab =
        BuildTab(view, "LeaguesTab", -145, "LEAGUE", &view->LeaguesTabBG, &view->LeaguesTabLabel);
    view->FriendsTab =
        BuildTab(view, "FriendsTab", 145, "FRIENDS", &view->FriendsTabBG, &view->FriendsTabLabel);
    view->InfoButton = MakeButton(go, "InfoButton", ZV_UI("Button_Info"), {270, 418, 0}, 3, 64, 64);
    view->LeagueTabTitle = TextOn(go, "LeagueTabTitle", {0, 305, 0}, 2, 24, "", engine::Pivot::Center, 560);
    view->WeeklyRewardsTimer =
        TextOn(go, "WeeklyRewardsTimer", {0, 275, 0}, 2, 24, "", engine::Pivot::Center, 560);

    engine::GameObject* list = Child(go, "List", {0, kListY, 0});
    auto* clip = list->AddComponent<engine::Panel>();
    clip->depth = 1;
    clip->clipping = engine::Clipping::SoftClip;
    clip->SetClipRegion({0, 0}, {kRowW, kListH});
    view->ScrollView = list->AddComponent<engine::ScrollView>();
    view->ScrollView->movement = engine::Movement::Vertical;
    list->layer = engine::UILayer;
    // The collider covers the same 600 by 760 as the clip region, so a drag that starts in a gap
    // between rows can still hit the list.
    list->AddComponent<engine::BoxCollider>()->size = {kRowW, kListH};
    // Top left corner of the clip region: half of 600 to the left, half of 760 up, so (-300, 380).
    // Rows fill downwards from there in one column.
    engine::GameObject* table = Child(list, "Table", {-kRowW / 2.0f, kListH / 2.0f, 0});
    view->Table = table->AddComponent<engine::Table>();
    view->Table->columns = 1;
    view->Table->padding = {0, 4};

    // the league cards over the list, top league first
    view->InfoPanel = PanelChild(go, "InfoPanel", kInfoDepth);
    MakeBlocker(view->InfoPanel, "Blocker", 0);
    // a solid fill from a flat picture (the view's backdrop would let the tabs through), from
    // under the view's title, which names the panel, to the bottom of the screen
    engine::GameObject* page = Child(view->InfoPanel, "Backdrop");
    auto* backdrop = page->AddComponent<engine::UITexture>();
    backdrop->SetTexturePath(ZV_TEXTURE("resources/UI/Shade"));
    backdrop->depth = 0;
    backdrop->SetDimensions(640, 1000);  // the fit replaces it
    backdrop->color = {0.12f, 0.17f, 0.21f, 1};
    FitToScreenBelow(page, kInfoTop);
    // Each league's tier colour carries white numerals and reads as a title on a dimmed (black)
    // card: their luminance sits in the narrow band where both hold 4.5 : 1.
    const CardLook looks[] = {
        {"DiamondInfo",
         "DIAMOND",
         LeagueType::Diamond,
         {0.10f, 0.32f, 0.42f, 1},
         {0.047f, 0.502f, 0.596f, 1},
         {0.035f, 0.40f, 0.475f, 1}},
        {"PlatinumInfo",
         "PLATINUM",
         LeagueType::Platinum,
         {0.26f, 0.29f, 0.36f, 1},
         {0.376f, 0.463f, 0.596f, 1},
         {0.298f, 0.369f, 0.475f, 1}},
        {"GoldInfo",
         "GOLD",
         LeagueType::Gold,
         {0.40f, 0.30f, 0.07f, 1},
         {0.584f, 0.435f, 0.031f, 1},
         {0.467f, 0.345f, 0.024f, 1}},
        {"SilverInfo",
         "SILVER",
         LeagueType::Silver,
         {0.30f, 0.31f, 0.34f, 1},
         {0.439f, 0.459f, 0.502f, 1},
         {0.349f, 0.365f, 0.40f, 1}},
        {"BronzeInfo",
         "BRONZE",
         LeagueType::Bronze,
         {0.36f, 0.20f, 0.09f, 1},
         {0.663f, 0.396f, 0.188f, 1},
         {0.529f, 0.314f, 0.149f, 1}},
    };
    // Cards are 150 high with a gap of 10, so centres go 310, 150, -10, -170, -330. The first
    // one's top edge is at 385, 15 below the panel's top.
    float y = 310;
    for (const CardLook& look : looks) {
        LeagueInfoScript* card = BuildCard(view->InfoPanel, look, y);
        y -= kCardH + 10;
        // Start puts these fields into LeagueInfoItems, so a league added to looks needs a case
        // here and an entry there.
        switch (look.league) {
            case LeagueType::Diamond:
                view->DiamondInfo = card;
                break;
            case LeagueType::Platinum:
                view->PlatinumInfo = card;
                break;
            case LeagueType::Gold:
                view->GoldInfo = card;
                break;
            case LeagueType::Silver:
                view->SilverInfo = card;
                break;
            case LeagueType::Bronze:
                view->BronzeInfo = card;
                break;
        }
    }
    view->InfoPanel->SetActive(false);
}

}  // namespace UI
