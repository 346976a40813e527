/*
 * Drives the missions popup from the profile's live mission state: enabling it rejudges the goals
 * and redraws everything, and Update keeps the countdown current while a mission waits. Claim and
 * skip both queue a transaction and meet again in SkipMissionClickDone, which on success starts
 * the animation to the next mission. The animation refills the rows between its two halves, so the
 * old goals leave before the new ones are read. BuildMissionsPopup creates the widgets and wires
 * the buttons to these methods.
 */
#include "screens/progress/missions_script.h"

#include <memory>
#include <string>

#include "config/mission_configs.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/mission_data.h"
#include "meta/mission_goal.h"
#include "profile/meta_transactions.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/player_schema.h"
#include "profile/transaction_manager.h"
#include "screens/progress/mission_reward_ui.h"
#include "screens/progress/skip_mission_button.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/mission_goal_ui_element.h"
#include "screens/shell/zv_popup.h"

namespace {
using Misc = Vireo::MiscellaneousSchema;

// Fetched afresh at each use rather than cached, so code that runs after a claim or skip sees the
// state as it is then.
Missions::MissionData& State() {
    return PlayerData::CurrentMission();
}

// Folds "no mission", "index past the goals" and "empty slot" into nullptr. With two goals,
// GoalAt(2) is null and the third row is hidden. The goal stays owned by the mission.
const Missions::MissionGoal* GoalAt(int i) {
    const Missions::Mission* m = State().currentMission.get();
    if (!m || i < 0 || i >= static_cast<int>(m->goals.size())) return nullptr;
    return m->goals[i].get();
}

engine::GameObject* RowObject(MissionGoalUIElement* row) {
    return row ? row->gameObject() : nullptr;
}
}  // namespace

// ---- lifecycle

void MissionsScript::OnEnable() {
    // upgrades made since the last look may already meet a goal
    State().RejudgeGoals();
    FillRows();
    // Must come before ShowGoalsOrTimeLeft, which lays out the grid: a slide still running would
    // go on moving its row.
    ResetRows();
    UpdateClaimButton();
    // Added on each enable and removed by id in OnDisable; without that pairing, every reopening
    // would add one more close call per tap.
    if (auto* b = CloseButton ? CloseButton->GetComponent<engine::Button>() : nullptr)
        closeListener_ = b->onClick.Add(this, [this] { CloseButtonOnTap(); });
    if (skipButton) skipButton->Init(State(), State().activationTime);
    ShowGoalsOrTimeLeft();
    // The notification flag is cleared once the mission has started, so looking at the countdown
    // does not use it up. Reading the flag first avoids a save when it is already off.
    if (State().activationTime < Utils::CurrentUTCTimestamp() &&
        PlayerData::GetSavedBoolValue(Misc::ShowMissionNotification))
        PlayerData::SaveData(Misc::ShowMissionNotification, false, false);
}

void MissionsScript::OnDisable() {
    if (auto* b = CloseButton ? CloseButton->GetComponent<engine::Button>() : nullptr)
        b->onClick.Remove(closeListener_);
    closeListener_ = 0;
}

void MissionsScript::Update() {
    const int64_t activation = State().activationTime;
    const int64_t now = Utils::CurrentUTCTimestamp();
    // An activation time of 0 means there is nothing to wait for. With activation 1000 and now
    // 940, the label shows 60 as a short time.
    if (activation > 0 && now < activation) {
        if (nextMissionLabel) nextMissionLabel->SetText(Utils::TimeStringShort(activation - now));
        // UpdateClaimButton writes a count such as "0/3" for a waiting mission too; blanking it
        // here each frame keeps it off the button during the countdown.
        if (claimLabel) claimLabel->SetText("");
    }
}

// ---- buttons

void MissionsScript::CloseButtonOnTap() {
    ZVPopup::HideAndDeactivate(gameObject());
}

void MissionsScript::OnClaimClicked() {
    // This is the real gate for a claim: UpdateClaimButton enables the button for any current
    // mission, finished or not.
    if (!State().IsMissionCompleted()) {
        Utils::LogError("claim fail");
        return;
    }
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    // Tested before the buttons are touched, so a claim that cannot be queued leaves them as they
    // were.
    if (!queue) {
        engine::Debug::LogError("[MissionsScript] no transaction queue: mission " + State().currentMissionId +
                                " not claimed");
        return;
    }
    // a second tap before the claim runs would pay the reward twice
    if (claimButton) claimButton->SetIsEnabled(false);
    if (skipButton) skipButton->Hide();
    // The transaction may finish after the popup is destroyed. The handle then yields null and the
    // result is dropped, where a captured this would dangle.
    const engine::Handle<MissionsScript> self(this);
    queue->QueueTransaction(std::make_shared<Transactions::MissionSkipTransaction>(
        State().currentMissionId, true, [self](bool ok) {
            if (MissionsScript* s = self.get()) s->SkipMissionClickDone(ok);
        }));
}

// Affordability is tested again at the tap, since the balance may have changed after
// SkipMissionButton::Init decided to show the button. Hiding the button before queueing keeps a
// second tap from paying for another skip.
void MissionsScript::OnSkipClicked() {
    const MissionConfig* config = State().currentMissionConfig.get();
    if (!config || !PlayerData::ResourceHandler().CanSpend(config->skipCost)) return;
    if (skipButton) skipButton->Hide();
    const engine::Handle<MissionsScript> self(this);
    Transactions::MissionSkipTransaction::QueueSkip(State().currentMissionId, config->skipCost,
                                                    [self](bool ok) {
                                                        if (MissionsScript* s = self.get())
                                                            s->SkipMissionClickDone(ok);
                                                    });
}

// Common end of claim and skip, given whether the transaction succeeded.
void MissionsScript::SkipMissionClickDone(bool status) {
    // a closed popup refreshes fully when it is shown again
    if (!gameObject()->activeInHierarchy()) return;
    if (!status) {
        UpdateClaimButton();  // a refused claim leaves a completed mission claimable
        return;
    }
    // Started by name on this behaviour, and not reached for a hidden popup, whose next OnEnable
    // draws the new mission without any slide.
    StartRoutine(kAnimRoutine, NextMissionAnim());
}

// Slides the old rows out one after another, swaps in the new mission's content, then slides its
// rows in the same way. Three goals take 3 x 0.35 s each way, about 2.1 s in all. If the next
// mission is still waiting, it ends after the swap with the countdown showing.
engine::Routine MissionsScript::NextMissionAnim() {
    if (TimeLeftParent) TimeLeftParent->SetActive(false);
    if (skipButton) skipButton->Hide();
    for (int i = 0; i < static_cast<int>(goalElements.size()); ++i) {
        engine::GameObject* row = RowObject(goalElements[i]);
        // A hidden row is skipped along with its wait, so a mission with fewer goals leaves no
        // pause in the sequence.
        if (!row || !row->activeSelf()) continue;
        // Starts from the row's present x rather than 0, so a row that is not at rest does not
        // jump first.
        Slide(i, row->transform().localPosition.x, kSlideOut);
        // Waits for one slide's length, so a row arrives before the next one sets off.
        co_await engine::RealSeconds(animTime);
    }

    // The rows are off to the left by now, so the change of text is not seen. ShowGoalsOrTimeLeft
    // follows because it decides which of the refilled rows are active.
    FillRows();
    if (skipButton) skipButton->Init(State(), State().activationTime);
    ShowGoalsOrTimeLeft();
    UpdateClaimButton();
    // With no active mission there are no rows to bring in. They keep their slid-out place until
    // ResetRows puts them back on the next enable.
    if (!RowsShown()) co_return;

    // All rows are moved to the right-hand start before the first slide; otherwise the later ones
    // would wait wherever the slide out or the grid had left them.
    for (MissionGoalUIElement* element : goalElements)
        if (engine::GameObject* row = RowObject(element)) row->transform().localPosition.x = kSlideIn;
    for (int i = 0; i < static_cast<int>(goalElements.size()); ++i) {
        engine::GameObject* row = RowObject(goalElements[i]);
        if (!row || !row->activeSelf()) continue;
        Slide(i, kSlideIn, 0);
        co_await engine::RealSeconds(animTime);
    }
}

// ---- refresh

void MissionsScript::FillRows() {
    // Null goals are passed on as well, so a row without a goal does not skip its Init.
    for (int i = 0; i < static_cast<int>(goalElements.size()); ++i)
        if (goalElements[i]) goalElements[i]->Init(GoalAt(i));
}

// Shows one of three states: no mission gives a disabled button with no text, a completed one
// gives "CLAIM!", and two goals done of three give "2/3". It also turns the button back on after a
// refused claim, which OnClaimClicked had disabled.
void MissionsScript::UpdateClaimButton() {
    const Missions::Mission* mission = State().currentMission.get();
    if (claimButton) claimButton->SetIsEnabled(mission != nullptr);
    if (!claimLabel) return;
    if (!mission) {
        claimLabel->SetText("");
        return;
    }
    if (State().IsMissionCompleted()) {
        claimLabel->color = missionCompletedColor;
        claimLabel->SetText("CLAIM!");
        return;
    }
    int done = 0;
    for (const auto& goal : mission->goals)
        if (goal && goal->IsCompleted()) ++done;
    claimLabel->color = missionNotCompletedColor;
    claimLabel->SetText(std::to_string(done) + "/" + std::to_string(mission->goals.size()));
}

bool MissionsScript::RowsShown() const {
    return State().currentMission && State().IsCurrentMissionActive();
}

// Picks between three views: an active mission shows its goals and reward, one not yet active
// shows the countdown, and no mission at all shows neither.
void MissionsScript::ShowGoalsOrTimeLeft() {
    const bool hasMission = State().currentMission != nullptr;
    const bool active = RowsShown();
    for (int i = 0; i < static_cast<int>(goalElements.size()); ++i)
        if (engine::GameObject* row = RowObject(goalElements[i])) row->SetActive(active && GoalAt(i));
    if (rewardContainer) {
        rewardContainer->gameObject()->SetActive(active);
        if (active)
            rewardContainer->Init(State().currentMissionConfig ? State().currentMissionConfig->gemReward : 0);
    }
    if (TimeLeftParent) TimeLeftParent->SetActive(hasMission && !active);
    // Last, once the set of active rows is settled.
    if (grid) grid->Reposition();
}

// Rows a closed popup left half-way through a slide come back in place.
void MissionsScript::ResetRows() {
    for (MissionGoalUIElement* element : goalElements) {
        engine::GameObject* row = RowObject(element);
        if (!row) continue;
        // The tween is stopped before x is set, or its next step would overwrite the 0.
        if (auto* t = row->GetComponent<engine::TweenPosition>()) t->SetEnabled(false);
        row->transform().localPosition.x = 0;
    }
}

// Moves one row sideways over animTime. The row's object must exist, which NextMissionAnim checks
// before each call.
void MissionsScript::Slide(int row, float fromX, float toX) {
    engine::GameObject* go = RowObject(goalElements[row]);
    auto* t = go->GetComponent<engine::TweenPosition>();
    if (!t) t = go->AddComponent<engine::TweenPosition>();
    // Only x differs between the two ends: y and z are taken from the row, so it keeps its height
    // in the grid.
    const engine::Vector3 at = go->transform().localPosition;
    t->from = {fromX, at.y, at.z};
    t->to = {toX, at.y, at.z};
    t->duration = animTime;
    t->PlayForward();
    t->ResetToBeginning();
}

// ---- layout

namespace UI {

// The popup must already have its "Window" child, since all the widgets are created beneath it.
MissionsScript* BuildMissionsPopup(engine::GameObject* popup) {
    engine::GameObject* window = popup->FindChild("Window");
    auto* script = popup->AddComponent<MissionsScript>();
    script->missionNotCompletedColor = engine::Color::white();
    script->missionCompletedColor = {1, 0.95f, 0.48f, 1};  // on the claim button's deep green

    LabelOn(Child(window, "Title", {0, 330, 0}), 3, 40, "MISSIONS");
    script->CloseButton = MakeButton(window, "CloseButton", ZV_UI("Button_Close"), {240, 340, 0}, 3, 64, 64);
    AddBackKey(script->CloseButton);

    engine::GameObject* goals = Child(window, "Goals", {0, 210, 0});
    script->grid = goals->AddComponent<engine::Grid>();
    script->grid->arrangement = engine::Grid::Arrangement::Vertical;
    script->grid->cellHeight = 150;
    // The count matches the fixed size of goalElements; a fourth pass would write beyond the
    // array.
    for (int i = 0; i < 3; ++i) {
        script->goalElements[i] = BuildMissionGoalRow(goals, "Goal" + std::to_string(i));
        // Added switched off so the row rests until Slide finds this tween and reuses it.
        script->goalElements[i]->gameObject()->AddComponent<engine::TweenPosition>()->SetEnabled(false);
    }

    // Shares the middle of the window with the goals, which works because ShowGoalsOrTimeLeft
    // never activates both.
    script->TimeLeftParent = Child(window, "TimeLeft", {0, 80, 0});
    LabelOn(Child(script->TimeLeftParent, "Title", {0, 40, 0}), 3, 28, "NEXT MISSION IN");
    script->nextMissionLabel = LabelOn(Child(script->TimeLeftParent, "Time", {0, -20, 0}), 3, 40);

    engine::GameObject* reward = Child(window, "Reward", {0, -200, 0});
    script->rewardContainer = reward->AddComponent<MissionRewardUI>();
    SpriteOn(Child(reward, "Icon", {-70, 0, 0}), ZV_UI("Icon_Gems"), 3, 56, 56);
    script->rewardContainer->rewardLabel = LabelOn(Child(reward, "Label", {30, 0, 0}), 3, 32);

    engine::GameObject* claim =
        MakeButton(window, "ClaimButton", ZV_UI("Button_Claim"), {-120, -310, 0}, 3, 220, 90);
    script->claimButton = claim->GetComponent<engine::Button>();
    // The count and "CLAIM!" are written on the button's own label.
    script->claimLabel = script->claimButton->label();
    // Claim and skip are connected once here for the script's life, unlike the close button, which
    // OnEnable connects each time.
    script->claimButton->onClick.Add(script, [script] { script->OnClaimClicked(); });

    engine::GameObject* skip =
        MakeButton(window, "SkipButton", ZV_UI("Button_Skip"), {120, -310, 0}, 3, 220, 90, "SKIP");
    // Raised to leave the lower half of the button to the price, whose icon and label sit at y
    // -20.
    skip->FindChild("Label")->transform().localPosition = {0, 18, 0};
    script->skipButton = skip->AddComponent<SkipMissionButton>();
    script->skipButton->skipCostIcon =
        SpriteOn(Child(skip, "CostIcon", {-30, -20, 0}), ZV_UI("Icon_Coin"), 5, 32, 32);
    script->skipButton->skipCostLabel = LabelOn(Child(skip, "CostLabel", {20, -20, 0}), 5, 24);
    MatchInk(skip);
    skip->GetComponent<engine::Button>()->onClick.Add(script, [script] { script->OnSkipClicked(); });
    return script;
}

}  // namespace UI
