/*
 * Runs the evolution screen as a small state machine. InitEvoScreen resets the layout, fills in
 * the three names and activates the screen; a tap in START launches the timed routine that swaps
 * the two stages for the evolved drone, and a tap in END closes the screen and runs the opener's
 * callback. Taps and routine are linked only through screenState.
 */
#include "screens/drone_evo_container.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "analytics/analytics_events.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "profile/drone_data.h"

namespace UI {

namespace {
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void Name(engine::Label* label, const std::optional<std::string>& name) {
    if (!label) return;
    std::string text = name.value_or("");
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    label->SetPlainText(std::move(text));
}

void LogStep(int32_t step, const char* name) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogFTUEvent(step, name);
}
}  // namespace

void DroneEvoContainer::ResetEverything() {
    screenState = SCREEN_STATE::START;
    if (prevDroneParent) {
        prevDroneParent->transform().localPosition = startPos;
        prevDroneParent->SetActive(true);
    }
    if (nextDroneParent) {
        // Only x is mirrored: a startPos of (-200, 30) puts this drone at (200, 30).
        nextDroneParent->transform().localPosition = {-startPos.x, startPos.y, 0};
        nextDroneParent->SetActive(true);
    }
    Show(evoDroneParent, false);
    Show(tapEvoLabel, true);
    Show(evoInfoLabel, true);
    Show(tapToContinueLabel, false);
}

void DroneEvoContainer::InitEvoScreen(const DataSchema::DroneData& drone) {
    ResetEverything();
    // At least 2, so that the stage before is at least 1: rarity 3 names stages 2 and 1, rarity 1
    // is treated as 2.
    const int32_t c = std::max(drone.Rarity(), 2);
    Name(prevDroneName, drone.GetNameForEvo(c - 1));
    Name(nextDroneName, drone.GetNameForEvo(1));
    Name(evoDroneName, drone.Name());
    gameObject()->SetActive(true);
}

void DroneEvoContainer::OnPanelTapped() {
    switch (screenState) {
        case SCREEN_STATE::START:
            LogStep(44, "drone_tap_to_evolved");
            StartRoutine("StartEvoAnim", StartEvoAnim());
            break;
        case SCREEN_STATE::END: {
            LogStep(45, "drone_evolved");
            // Emptied before it runs, so the callback fires once and may set a new OnEvoDone
            // itself.
            std::function<void()> done = std::exchange(OnEvoDone, nullptr);
            gameObject()->SetActive(false);
            if (done) done();
            break;
        }
        case SCREEN_STATE::DOING:
            break;
    }
}

engine::Routine DroneEvoContainer::StartEvoAnim() {
    // Set ahead of the first wait, so that taps during the animation land in the DOING case.
    screenState = SCREEN_STATE::DOING;
    Show(tapEvoLabel, false);
    Show(evoInfoLabel, false);
    co_await engine::Seconds(0.51f);  // the two stages fly together
    Show(prevDroneParent, false);
    Show(nextDroneParent, false);
    Show(evoDroneParent, true);
    co_await engine::Seconds(0.71f);  // the evolved drone's punch
    co_await engine::Seconds(0.2f);   // the light rays
    Show(tapToContinueLabel, true);
    screenState = SCREEN_STATE::END;
}

}  // namespace UI
