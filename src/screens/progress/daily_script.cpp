/*
 * Fills the daily challenge popup from the profile's streak and progress and from the configured
 * challenge days. Enabling it draws the day tiles and today's panel and queues the payment of a
 * waiting reward; after that only the countdown is refreshed, in Update. The streak doubles as the
 * 0-based index of the next day to complete, and a negative progress means that today is done.
 * BuildDailyPopup creates the tiles and labels that the two scripts write to.
 */
#include "screens/progress/daily_script.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "profile/daily_challenge_data.h"
#include "profile/meta_transactions.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "race/app_data.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/zv_popup.h"

namespace {
// Gives a reference to the profile's own state, not a copy, so each caller sees the current values
// and a write through it would change the profile.
DataSchema::DailyChallengeData& Daily() {
    return PlayerData::DailyChallengeData();
}

void SetText(engine::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

// ---- one day

void DailyDayDetails::Init(const DailyChallengeConfig& config, int i) {
    const int32_t streak = Daily().dailyStreak;
    SetText(day, "DAY " + std::to_string(i + 1));
    // Gold wins when both are set: gold 500 shows "500", while gold 0 and gem 10 show "10". The
    // text does not name the currency; the icon from the configuration does.
    SetText(reward, std::to_string(config.cost.gold != 0 ? config.cost.gold : config.cost.gem));
    if (icon) icon->spriteName = config.spritename;

    const bool today = i == streak || (i >= 5 && streak >= 4);
    if (BGSprite) BGSprite->color = today ? todayColor : normalColor;
    for (engine::Label* label : {day, reward})
        if (label) label->color = today ? todayLabelColor : normalLabelColor;
    // Replaces the "DAY n" text set above, so it has to come after it.
    if (today) SetText(day, "TODAY");
    // from the fifth day on the reward stays the fifth's: gems every day
    if (i == 4) {
        // These two texts are written last and replace the ones above: the fifth tile reads "DAY
        // 5+" even when it is today's.
        SetText(reward, "x" + std::to_string(config.cost.gem));
        SetText(day, "DAY 5+");
    }
    // The streak counts finished days, so with a streak of 2 tiles 0 and 1 carry the tick; from 5
    // on all five do.
    if (tickMark) tickMark->SetActive(i < streak);
}

// ---- the popup

void DailyScript::OnEnable() {
    // A popup without a close button, or one whose object has no Button, is still filled; it just
    // gets no close handler.
    if (auto* b = CloseButton ? CloseButton->GetComponent<engine::Button>() : nullptr) {
        engine::GameObject* go = CloseButton;
        // The id is kept because OnDisable removes the handler by it. Without that pairing each
        // reopening would add another handler to the same button.
        closeListener_ = b->onClick.Add(this, [this, go] { CloseButtonOnTap(go); });
    }
    PopulateDailyDayDetails();
    PopulateToday();
    ShowRewardNotificationIfAvailable();
}

void DailyScript::OnDisable() {
    if (auto* b = CloseButton ? CloseButton->GetComponent<engine::Button>() : nullptr)
        b->onClick.Remove(closeListener_);
    closeListener_ = 0;
}

void DailyScript::Update() {
    // Only the countdown is written here. Tiles and progress keep what OnEnable drew, even if the
    // profile changes while the popup is open.
    SetText(actualTimer, Utils::TimeStringShort(GetDailyChallengeTimer()));
}

// Matches configured days to tiles by index. With more days than tiles the surplus is logged and
// left out; with fewer, the spare tiles are hidden.
void DailyScript::PopulateDailyDayDetails() {
    const DataManager* data = DataManager::Instance();
    if (!data) return;
    const auto& configs = data->GetDailyChallengeConfigs();
    if (configs.size() > days.size())
        engine::Debug::LogError("[DailyScript] " + std::to_string(configs.size()) + " challenge days, " +
                                std::to_string(days.size()) + " entries: the first are shown");
    const size_t n = std::min(configs.size(), days.size());
    for (size_t i = 0; i < days.size(); ++i) {
        if (!days[i]) continue;
        // entries past the configured days would show as blank tiles
        const bool shown = i < n && configs[i];
        // Sets the state both ways, so a tile hidden at one opening returns when its day is
        // configured at a later one. A null record hides its tile too.
        days[i]->gameObject()->SetActive(shown);
        if (shown) days[i]->Init(*configs[i], static_cast<int>(i));
    }
}

// Fills today's panel in one of two states. With a streak of 3 and progress 5, the goal is that of
// index 3 and the panel shows "DAY 4" with 5 stars. Once that day is done the streak is 4 and the
// goal is still taken from index 3, but the panel now shows "DAY 5" and "Day 5 starts".
void DailyScript::PopulateToday() {
    const DataManager* data = DataManager::Instance();
    if (!data) return;
    const DataSchema::DailyChallengeData& daily = Daily();
    const bool done = daily.dailyProgress < 0;
    int32_t goal = 0;
    // The goal lookup can throw, for instance when no days are configured. It runs before any
    // label is written, so a failure leaves the whole panel as it was and does not leave half of
    // it filled.
    try {
        // once done the streak already counts today
        goal = data->GetDailyChallengeGoal(done ? daily.dailyStreak - 1 : daily.dailyStreak);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[DailyScript] no challenge days: today left empty (") +
                                e.what() + ")");
        return;
    }
    SetText(currentDay, "DAY " + std::to_string(daily.dailyStreak + 1));
    if (starSprite) starSprite->SetActive(true);
    // A finished day has a negative progress, which cannot be shown, so the goal stands in for it:
    // with a goal of 20 the text is "20/20".
    SetText(currentProgress, "Stars Collected: " + std::to_string(done ? goal : daily.dailyProgress) + "/" +
                                 std::to_string(goal));
    SetText(timeLeft,
            done ? "Day " + std::to_string(daily.dailyStreak + 1) + " starts" : std::string("Time Left"));
}

void DailyScript::ShowRewardNotificationIfAvailable() {
    const DataSchema::DailyChallengeData& daily = Daily();
    // Nothing is queued unless at least one of the two amounts is positive, so an ordinary opening
    // adds no transaction.
    if (daily.dailyRewardGem <= 0 && daily.dailyRewardGold <= 0) return;
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        engine::Debug::LogError(
            "[DailyScript] no transaction queue: the daily reward waits for the next opening");
        return;
    }
    // it reads and clears the waiting amounts when it runs, so a second opening pays nothing
    queue->QueueTransaction(std::make_shared<Transactions::DailyCollectRewardTransaction>());
}

int64_t DailyScript::GetDailyChallengeTimer() {
    return AppData::GetDailyChallengeTimer();
}

void DailyScript::CloseButtonOnTap(engine::GameObject*) {
    // Works on the object that carries this script, which BuildDailyPopup makes the popup itself
    // and not its window.
    ZVPopup::HideAndDeactivate(gameObject());
}

// ---- layout

namespace UI {

namespace {
constexpr int kTileW = 120, kTileH = 136;

// Builds one tile without its day's data: texts, icon and tick state come from
// DailyDayDetails::Init when the popup is enabled.
DailyDayDetails* BuildDay(engine::GameObject* parent, int i, engine::Vector3 at) {
    engine::GameObject* go = Child(parent, "Day" + std::to_string(i + 1), at);
    auto* entry = go->AddComponent<DailyDayDetails>();
    // a white tile, so each colour below is the colour seen (the window's art would darken them)
    entry->BGSprite = SpriteOn(go, ZV_UI("LeaderboardRow"), 2, kTileW, kTileH);
    entry->todayColor = {1, 0.8f, 0.25f, 1};
    entry->normalColor = {0.32f, 0.36f, 0.5f, 1};
    entry->todayLabelColor = {0.11f, 0.11f, 0.15f, 1};
    entry->normalLabelColor = engine::Color::white();
    entry->day = LabelOn(Child(go, "Day", {0, 48, 0}), 4, 20);
    // the day's currency, from the challenge's configuration when the entry is filled
    entry->icon = SpriteOn(Child(go, "Icon", {0, 2, 0}), "", 3, 60, 60);
    entry->reward = LabelOn(Child(go, "Reward", {0, -46, 0}), 4, 24);
    entry->tickMark = Child(go, "Tick", {40, 40, 0});
    SpriteOn(entry->tickMark, ZV_UI("Icon_Tick"), 5, 40, 40);
    // Hidden until Init compares the day with the streak.
    entry->tickMark->SetActive(false);
    return entry;
}
}  // namespace

DailyScript* BuildDailyPopup(engine::GameObject* popup) {
    // The popup must already have its "Window" child, since the title, the close button and both
    // sections are placed under it.
    engine::GameObject* window = popup->FindChild("Window");
    auto* script = popup->AddComponent<DailyScript>();
    LabelOn(Child(window, "Title", {0, 330, 0}), 3, 40, "DAILY CHALLENGE");
    script->CloseButton = MakeButton(window, "CloseButton", ZV_UI("Button_Close"), {240, 340, 0}, 3, 64, 64);
    AddBackKey(script->CloseButton);

    // four days over the fifth, which stands for every day from the fifth on
    engine::GameObject* days = Child(window, "Days");
    constexpr int kDays = 5;
    for (int i = 0; i < kDays; ++i) {
        const bool top = i < 4;
        // The step is 130, the tile width plus 10, so the upper four stand at -195, -65, 65 and
        // 195 and the fifth is centred below them. The rows are 150 apart for a tile height of
        // 136.
        const float x = top ? (i - 1.5f) * (kTileW + 10) : 0.0f;
        // The order of adding matters: the position in this list is the challenge day that
        // PopulateDailyDayDetails gives the tile.
        script->days.push_back(BuildDay(days, i, {x, top ? 200.0f : 50.0f, 0}));
    }

    engine::GameObject* today = Child(window, "Today", {0, -170, 0});
    SpriteOn(today, ZV_UI("PopupWindow"), 2, 480, 280)->color = {0.2f, 0.22f, 0.32f, 1};
    script->currentDay = LabelOn(Child(today, "Day", {0, 95, 0}), 3, 40);
    // The script keeps the star's object and not its sprite, because PopulateToday only switches
    // it on.
    script->starSprite = Child(today, "Star", {-170, 30, 0});
    SpriteOn(script->starSprite, ZV_UI("Icon_Star"), 3, 56, 56);
    script->currentProgress = LabelOn(Child(today, "Progress", {30, 30, 0}), 3, 28);
    script->timeLeft = LabelOn(Child(today, "TimeLeft", {0, -40, 0}), 3, 24);
    script->timeLeft->color = {0.6f, 0.8f, 1, 1};
    script->actualTimer = LabelOn(Child(today, "Timer", {0, -90, 0}), 3, 36);
    return script;
}

}  // namespace UI
