/*
 * Paints two kinds of leaderboard row, a ranked player and a prize. In both, Awake copies the
 * league colours into maps keyed by league, and Init picks from them using the league of the local
 * player's profile. Awake therefore has to run before Init, or the league colours come out white.
 */
#include "screens/progress/leaderboard_item_script.h"

#include <string>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/utils.h"
#include "meta/leaderboard_item.h"
#include "meta/league_manager.h"
#include "profile/player_data.h"

namespace UI {

// Bronze has the highest valid index. A stored league below 0 or above it counts as Bronze, so
// GetLeagueTypeFromIndex only receives an index in range.
LeagueType PlayersLeagueType() {
    const int32_t league = PlayerData::League();
    const int32_t lowest = static_cast<int32_t>(LeagueType::Bronze);
    if (league < 0 || league > lowest) return LeagueType::Bronze;
    return LeagueManager::GetLeagueTypeFromIndex(league);
}

// A league without an entry gives white, as does a map that has not been filled yet.
engine::Color LeagueColor(const std::map<LeagueType, engine::Color>& colors, LeagueType league) {
    const auto it = colors.find(league);
    return it == colors.end() ? engine::Color::white() : it->second;
}

namespace {
void Paint(engine::Widget* w, engine::Color c) {
    if (w) w->color = c;
}
void Text(engine::Label* l, const std::string& text) {
    if (l) l->SetPlainText(text);
}
}  // namespace

// ---- ranked row

void LeaderboardItemScript::Awake() {
    using L = LeagueType;
    // The maps hold copies of the colour fields. A field changed after Awake does not reach the
    // rows through them.
    LeagueTileBGColors = {{L::Diamond, DiamondTileBGColor},
                          {L::Platinum, PlatinumTileBGColor},
                          {L::Gold, GoldTileBGColor},
                          {L::Silver, SilverTileBGColor},
                          {L::Bronze, BronzeTileBGColor}};
    LeagueBGColors = {{L::Diamond, DiamondBGColor},
                      {L::Platinum, PlatinumBGColor},
                      {L::Gold, GoldBGColor},
                      {L::Silver, SilverBGColor},
                      {L::Bronze, BronzeBGColor}};
    LeagueNumberBGColors = {{L::Diamond, DiamondNumberBGColor},
                            {L::Platinum, PlatinumNumberBGColor},
                            {L::Gold, GoldNumberBGColor},
                            {L::Silver, SilverNumberBGColor},
                            {L::Bronze, BronzeNumberBGColor}};
    LeagueNameColors = {{L::Diamond, DiamondNameColor},
                        {L::Platinum, PlatinumNameColor},
                        {L::Gold, GoldNameColor},
                        {L::Silver, SilverNameColor},
                        {L::Bronze, BronzeNameColor}};
}

// Works in two passes: the rank and the kind of list choose the colours first, then the player's
// own row paints over some of them. The order matters, since both passes write the same widgets.
void LeaderboardItemScript::Init(const int32_t number, const Models::LeaderboardItem& item,
                                 const bool isPlayer, const bool isLeagueItem) {
    const engine::Color white = engine::Color::white();
    // From rank 4 on a row looks the same in both lists; only the first three places get league or
    // friends colours.
    if (number > 3) {
        Paint(NumberBG, DefaultNumberBGColor);
        Paint(Number, DefaultNameColor);
        Paint(BG, DefaultBGColor);
        Paint(Name, DefaultNameColor);
    } else if (isLeagueItem) {
        // The league comes from the local profile and not from the item, so the top three rows of
        // a league list share one set of colours.
        const LeagueType league = PlayersLeagueType();
        Paint(NumberBG, LeagueColor(LeagueNumberBGColors, league));
        Paint(Number, white);
        Paint(BG, LeagueColor(LeagueBGColors, league));
        Paint(Name, LeagueColor(LeagueNameColors, league));
        if (TileBG) {
            TileBG->gameObject()->SetActive(true);
            TileBG->color = LeagueColor(LeagueTileBGColors, league);
        }
    } else {
        Paint(NumberBG, FriendsNumberBGColor);
        Paint(Number, white);
        Paint(BG, DefaultBGColor);
        Paint(Name, DefaultNameColor);
        if (TileBG) TileBG->gameObject()->SetActive(false);
    }
    // Replaces number, name and background colours but leaves TileBG alone: the player at rank 2
    // of a league list keeps the league's tile colour behind the white background.
    if (isPlayer) {
        Paint(NumberBG, PlayerNumberBGColor);
        Paint(Number, PlayerFontColor);
        Paint(Name, PlayerFontColor);
        Paint(BG, white);
        Paint(Score, PlayerFontColor);
    } else {
        // The score colour is set only in these two arms, so a row reused for another player loses
        // the player colour.
        Paint(Score, white);
    }
    Text(Number, std::to_string(number));
    Text(Name, item.Name);
    Text(Score, Utils::CommafyNumber(item.Score));
    if (Avatar) Avatar->spriteName = item.Avatar;
}

// ---- prize row

void LeaderboardRewardItemScript::Awake() {
    using L = LeagueType;
    LeagueBGColors = {{L::Diamond, DiamondBGColor},
                      {L::Platinum, PlatinumBGColor},
                      {L::Gold, GoldBGColor},
                      {L::Silver, SilverBGColor},
                      {L::Bronze, BronzeBGColor}};
}

void LeaderboardRewardItemScript::Init(const int32_t rewardType, const int32_t rewardValue,
                                       const bool isTopReward) {
    // Anything other than kGold shows the gem icon, so a new reward type would need its own case
    // here.
    if (RewardIcon) RewardIcon->spriteName = rewardType == kGold ? ZV_UI("Icon_Coin") : ZV_UI("Icon_Gems");
    Text(RewardValue, std::to_string(rewardValue));
    // A top prize gets white text on the background of the player's league; the others keep the
    // default pair. Text and background are chosen by the same flag so that they stay readable
    // together.
    const engine::Color font = isTopReward ? engine::Color::white() : DefaultFontColor;
    Paint(BG, isTopReward ? LeagueColor(LeagueBGColors, PlayersLeagueType()) : DefaultBGColor);
    Paint(RewardLabel, font);
    Paint(RewardValue, font);
}

}  // namespace UI
