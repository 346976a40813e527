/*
 * Drives one league card by recolouring its widgets, moving its tiers and swapping its prize
 * icons. Start leaves the card dimmed, and SetCardActive then switches the whole card between the
 * lit and dimmed palettes. SetTier marks one tier on top of the lit look, so it has to come after
 * SetCardActive(true), which resets all three tiers. The tier getters turn a number from 1 to 3
 * into a widget, which lets the painting code loop over tiers.
 */
#include "screens/progress/league_info_script.h"

#include <string>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/utils.h"

namespace UI {

namespace {
constexpr const char* kClaimed = "_Claimed";
// the reward icons and their claimed look
const engine::ArtUse kRewardArt(engine::ArtKind::Sprite, "UI", {"Icon_Gems_Claimed"}, __FILE__);

// Skips a null widget, so a card may leave out parts such as a line or a label and callers need no
// checks of their own.
void Paint(engine::Widget* w, engine::Color c) {
    if (w) w->color = c;
}
// Strips one trailing suffix: "Icon_Gems_Claimed" has 17 characters and the suffix 8, so the name
// is cut at 9 to "Icon_Gems". A name without the suffix comes back unchanged.
std::string Unclaimed(std::string name) {
    const std::string suffix = kClaimed;
    // The size test must come first: on a shorter name the unsigned subtraction would wrap and
    // compare would throw.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    return name;
}
}  // namespace

void LeagueInfoScript::Start() {
    if (TopPrizeContent) TopPrizeContent->SetActive(true);
    if (TopPrizeCompleted) TopPrizeCompleted->SetActive(false);
    // Puts the tiers back at x 0, which the dimmed branch of SetCardActive doesn't do, as it only
    // recolours them.
    ResetTiers();
    SetCardActive(false);
}

engine::GameObject* LeagueInfoScript::GetTier(const int32_t tier) const {
    switch (tier) {
        case 1:
            return Tier1;
        case 2:
            return Tier2;
        case 3:
            return Tier3;
        default:
            return nullptr;
    }
}
engine::Sprite* LeagueInfoScript::GetCircle(const int32_t tier) const {
    switch (tier) {
        case 1:
            return Circle1;
        case 2:
            return Circle2;
        case 3:
            return Circle3;
        default:
            return nullptr;
    }
}
engine::Sprite* LeagueInfoScript::GetCircleBase(const int32_t tier) const {
    switch (tier) {
        case 1:
            return CircleBase1;
        case 2:
            return CircleBase2;
        case 3:
            return CircleBase3;
        default:
            return nullptr;
    }
}
engine::Sprite* LeagueInfoScript::GetLine(const int32_t tier) const {
    switch (tier) {
        case 1:
            return Line1;
        case 2:
            return Line2;
        case 3:
            return Line3;
        default:
            return nullptr;
    }
}
engine::Label* LeagueInfoScript::GetTierLabel(const int32_t tier) const {
    switch (tier) {
        case 1:
            return Tier1Label;
        case 2:
            return Tier2Label;
        case 3:
            return Tier3Label;
        default:
            return nullptr;
    }
}

// The lit look with no tier singled out, and the base that SetTier builds on.
void LeagueInfoScript::ResetTiers() {
    for (int32_t t = 1; t <= kTiers; ++t) {
        if (engine::GameObject* go = GetTier(t)) go->transform().localPosition.x = 0;
        Paint(GetCircle(t), TierColor);
        Paint(GetLine(t), TierColor);
        Paint(GetTierLabel(t), engine::Color::white());
    }
    SetColorForTierCircleBase(TierColor);
}

void LeagueInfoScript::SetColorForTierCircleBase(const engine::Color color) {
    for (int32_t t = 1; t <= kTiers; ++t) Paint(GetCircleBase(t), color);
}

void LeagueInfoScript::SetIconsClaimed(const bool claimed) {
    for (engine::Sprite* icon : {TopPrizeIcon1, TopPrizeIcon2}) {
        if (!icon) continue;
        // Strips before appending, so repeated calls with the same state never stack the suffix.
        icon->spriteName = Unclaimed(icon->spriteName) + (claimed ? kClaimed : "");
    }
}

void LeagueInfoScript::SetCardActive(const bool active) {
    cardActive_ = active;
    const engine::Color white = engine::Color::white();
    if (active) {
        Paint(BG, BGColor);
        Paint(Title, white);
        ResetTiers();
        Paint(TopPrizeBG, TopPrizeColor);
        Paint(TopPrizeBGBase, TierColor);
        Paint(TopPrizeLabel, white);
        Paint(TopPrizeValue, white);
    } else {
        Paint(BG, DefaultBGColor);
        Paint(Title, TierColor);
        for (int32_t t = 1; t <= kTiers; ++t) {
            Paint(GetCircle(t), DefaultTierColor);
            Paint(GetLine(t), DefaultTierColor);
            Paint(GetTierLabel(t), DefaultBGColor);
        }
        SetColorForTierCircleBase(DefaultTierColor);
        Paint(TopPrizeBG, DefaultTopPrizeColor);
        Paint(TopPrizeBGBase, DefaultTierColor);
        Paint(TopPrizeLabel, DefaultBGColor);
        Paint(TopPrizeValue, DefaultBGColor);
    }
    // A dimmed card shows the claimed icons, a lit one the plain icons.
    SetIconsClaimed(!active);
}

void LeagueInfoScript::SetTier(const int32_t tier) {
    // Rejected before the reset, so a bad number leaves the tier shown so far in place.
    if (tier < 1 || tier > kTiers) {
        // the card draws three divisions; another placement has no tier to pull out
        Utils::LogError("[LeagueInfoScript] tier " + std::to_string(tier) + " is not on the card");
        return;
    }
    // Clears an earlier choice: going from tier 1 to 3 returns tier 1 to x 0 before tier 3 moves
    // to -50.
    ResetTiers();
    if (engine::GameObject* go = GetTier(tier)) go->transform().localPosition.x = kPlayerTierX;
    Paint(GetCircle(tier), engine::Color::white());
    Paint(GetLine(tier), engine::Color::white());
    // The label swaps to the league colour because its white from the reset would match the
    // circle, now white too.
    Paint(GetTierLabel(tier), TierColor);
}

// Changes only the text; the label's colour comes from SetCardActive, so the two can be called in
// either order.
void LeagueInfoScript::SetTopPrize(const int32_t value) {
    if (TopPrizeValue) TopPrizeValue->SetPlainText(std::to_string(value));
}

}  // namespace UI
