/*
 * Fills a row of stars and a caption from the profile's daily progress and streak, and keeps a
 * timer label current. Init works in layers: it hides the whole row, shows as many stars as the
 * goal in black, then whitens the collected ones. Update is independent of that and rewrites the
 * timer only when its value changes.
 */
#include "screens/run/daily_pickup_ui.h"

#include <algorithm>
#include <string>

#include "config/data_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_texture.h"
#include "framework/utils.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "race/app_data.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {
// Replaces the first {0} only; text without the mark comes back unchanged.
std::string WithNumber(std::string text, int32_t n) {
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(n));
    return text;
}
}  // namespace

void DailyPickupUI::AddSockets() {
    if (socketed_) return;
    socketed_ = true;
    for (engine::UITexture* star : stars)
        if (star) AddStarSocket(star->gameObject(), star->depth, star->width() * 11 / 10);
}

void DailyPickupUI::Init() {
    AddSockets();
    const DataSchema::DailyChallengeData& daily = PlayerData::DailyChallengeData();
    const bool active = daily.dailyProgress >= 0;
    for (engine::UITexture* star : stars)
        if (star) star->gameObject()->SetActive(false);

    const DataManager* data = DataManager::Instance();
    if (!data || data->GetDailyChallengeConfigs().empty()) {
        engine::Debug::LogError("[DailyPickupUI] no daily challenge days configured: no stars shown");
        return;
    }
    // Negative progress means no day is under way, so the row shows the previous day's goal fully
    // lit. With streak 3, progress 2 takes the goal at 3 and lights up to two stars; progress -1
    // takes the goal at 2, lights them all and captions the row "Day 4 starts".
    const int32_t goal = data->GetDailyChallengeGoal(active ? daily.dailyStreak : daily.dailyStreak - 1);
    const int shown = std::clamp(goal, 0, static_cast<int>(stars.size()));
    if (shown < goal)
        engine::Debug::LogWarning("[DailyPickupUI] a goal of " + std::to_string(goal) + " stars, but only " +
                                  std::to_string(stars.size()) + " in the row");
    for (int k = 0; k < shown; ++k) {
        if (!stars[k]) continue;
        stars[k]->gameObject()->SetActive(true);
        stars[k]->color = engine::Color::black();
    }
    if (grid) grid->Reposition();

    const int lit = active ? std::clamp(daily.dailyProgress, 0, shown) : shown;
    for (int k = 0; k < lit; ++k)
        if (stars[k]) stars[k]->color = engine::Color::white();

    if (timeLeft)
        timeLeft->SetText(active ? "Time Left" : WithNumber("Day {0} starts", daily.dailyStreak + 1));
}

void DailyPickupUI::Update() {
    const int64_t t = AppData::GetDailyChallengeTimer();
    // shownTimer_ starts at 0, so without timerShown_ a first timer of 0 would pass for already
    // written and the label would stay unset.
    if (timerShown_ && t == shownTimer_) return;
    shownTimer_ = t;
    timerShown_ = true;
    if (actualTimer) actualTimer->SetText(Utils::TimeStringShort(t));
}

}  // namespace UI
