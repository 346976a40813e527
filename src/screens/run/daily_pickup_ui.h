// The pause menu's daily-challenge row: today's stars (the collected ones lit) and the time left of
// the challenge day.
#pragma once

#include <vector>

#include "engine/behaviour.h"

namespace engine {
class Grid;
class Label;
class UITexture;
}  // namespace engine

namespace UI {

class DailyPickupUI : public engine::Behaviour {
  public:
    // scene data
    std::vector<engine::UITexture*> stars;  // as many as the largest goal
    engine::Grid* grid = nullptr;           // lays the shown stars out
    engine::Label* timeLeft = nullptr;
    engine::Label* actualTimer = nullptr;

    void Init();             // today's stars and caption, from the profile
    void Update() override;  // the timer, each frame

  private:
    // a socket under each star, made once: an unlit (black) star reads on the dark panel
    void AddSockets();
    bool socketed_ = false;
    int64_t shownTimer_ = 0;
    bool timerShown_ = false;
};

}  // namespace UI
