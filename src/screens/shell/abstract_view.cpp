/*
 * Switches menu views on and off through their object's active state, and runs a deferred build at
 * the first showing. BuildWhenShown stores the builder; ToggleView(true) uses it up, while hiding
 * leaves it waiting.
 */
#include "screens/shell/abstract_view.h"

#include "engine/game_object.h"
#include "screens/shell/view_state.h"

void AbstractView::HideView() { gameObject()->SetActive(false); }

void AbstractView::ToggleView(bool isEnabled) {
    if (isEnabled && build_) {
        const std::function<void()> build = std::move(build_);
        // A moved-from std::function has an unspecified state, so it is cleared by hand; Built is
        // then already true while the builder runs.
        build_ = nullptr;
        gameObject()->SetActive(false);
        build();
    }
    gameObject()->SetActive(isEnabled);
}

void AbstractView::BuildWhenShown(std::function<void()> build) {
    build_ = std::move(build);
    gameObject()->SetActive(false);
}

const char* ToString(ViewState v) {
    switch (v) {
        case ViewState::MainMenu: return "MainMenu";
        case ViewState::UpgradesMenu: return "UpgradesMenu";
        case ViewState::DronesMenu: return "DronesMenu";
        case ViewState::GemsShop: return "GemsShop";
        case ViewState::CoinsShop: return "CoinsShop";
        case ViewState::PickupsShop: return "PickupsShop";
        case ViewState::ChestsShop: return "ChestsShop";
        case ViewState::DailyRewards: return "DailyRewards";
        case ViewState::Achievement: return "Achievement";
        case ViewState::Shop: return "Shop";
        case ViewState::Leaderboards: return "Leaderboards";
        case ViewState::KeysShop: return "KeysShop";
    }
    // Reached by a value with no case above.
    return "?";
}
