/*
 * Fills one mission goal row from a goal and its config, and builds the row's objects. The builder
 * makes both right-hand groups, reward and completed mark, in the same place, and the fill methods
 * show exactly one of them. Init serves a live goal with a score; InitWithCompletion needs only
 * the config. Each reference is checked before use, so a row lacking some parts can still be
 * filled.
 */
#include "screens/shell/mission_goal_ui_element.h"

#include "config/mission_configs.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "meta/mission_goal.h"
#include "screens/shell/menu_widgets.h"

void MissionGoalUIElement::Init(const Missions::MissionGoal* goal) {
    // An empty slot returns before anything is touched, so a reused row keeps its earlier
    // contents.
    if (!goal || !goal->template_) return;
    const MissionGoalConfig& config = *goal->template_;
    SetDescription(config);
    // A score of 40 towards 100 reads "40/100", with the score printed uncapped. With hideNum the
    // text is a fixed "0/1", whatever the score.
    if (progressText)
        progressText->SetText(config.hideNum ? std::string("0/1")
                                             : std::to_string(goal->cumulativeScore()) + "/" +
                                                   std::to_string(config.objective));
    ShowCompleted(goal->IsCompleted());
    // Gems take precedence: a config with both rewards shows only the gems, and one with neither
    // shows the coin icon and 0.
    const bool gems = config.gemReward > 0;
    if (rewardLabel) rewardLabel->SetText(std::to_string(gems ? config.gemReward : config.coinReward));
    if (rewardSprite) rewardSprite->spriteName = gems ? GEM_SPRITE : COIN_SPRITE;
}

void MissionGoalUIElement::InitWithCompletion(const MissionGoalConfig& config) {
    SetDescription(config);
    ShowCompleted(true);
}

void MissionGoalUIElement::SetDescription(const MissionGoalConfig& config) {
    // The single text wins when present; otherwise the two halves become two lines.
    if (text) text->SetText(!config.text.empty() ? config.text : config.text1 + "\n" + config.text2);
}

void MissionGoalUIElement::ShowCompleted(bool done) {
    if (rewardParent) rewardParent->SetActive(!done);
    if (completedParent) completedParent->SetActive(done);
}

namespace UI {

namespace {
// Lists both icons as sprites of the "UI" atlas, since the row refers to them by constants and not
// through ZV_UI.
const engine::ArtUse kRewardArt(engine::ArtKind::Sprite, "UI",
                                {MissionGoalUIElement::COIN_SPRITE, MissionGoalUIElement::GEM_SPRITE},
                                __FILE__);
}  // namespace

MissionGoalUIElement* BuildMissionGoalRow(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* row = Child(parent, name);
    SpriteOn(row, ZV_UI("MissionRow"), 2, 500, 130);
    auto* element = row->AddComponent<MissionGoalUIElement>();

    element->text = LabelOn(Child(row, "Text", {-80, 0, 0}), 3, 24);
    // Centred at -80 and 300 wide, the text ends at x = 70, clear of the reward icon, whose left
    // edge is at 190 - 25 - 20 = 145.
    element->text->SetDimensions(300, 120);
    element->text->wordWrap = true;

    element->rewardParent = Child(row, "Reward", {190, 0, 0});
    element->progressText = LabelOn(Child(element->rewardParent, "Progress", {0, 32, 0}), 3, 22);
    element->rewardSprite = SpriteOn(Child(element->rewardParent, "RewardIcon", {-25, -18, 0}),
                                     MissionGoalUIElement::COIN_SPRITE, 3, 40, 40);
    element->rewardLabel = LabelOn(Child(element->rewardParent, "RewardLabel", {20, -18, 0}), 3, 24);

    element->completedParent = Child(row, "Completed", {190, 0, 0});
    SpriteOn(element->completedParent, ZV_UI("Icon_Check"), 3, 64, 64);
    // The row starts out as an open goal; the first fill decides which group stays visible.
    element->completedParent->SetActive(false);
    return element;
}

}  // namespace UI
