// The scripted road events the director runs one at a time: their common base, the barricade wall,
// the missile strike and the daily helicopter. The boss kind still holds only its configuration and
// ends on its first step (logged).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/scenario_configs.h"

namespace Entities {
class Barricade;
class VehicleChopper;
}  // namespace Entities


class BaseScenario {
  public:
    virtual ~BaseScenario() = default;

    float age = 0;           // seconds stepped
    float bottomScreen = 0;  // y of the screen's bottom edge (the barricade wall sets it)
    bool waiting = false;    // the barricade wall waits for the road to clear
    bool done = false;       // the barricade wall is finished
    std::string factory;     // the implementation's name, when its configuration gives one

    virtual void OnUpdate(float dt) { age += dt; }
    virtual bool isDone() const { return false; }
    virtual void OnDeactivate() {}
    virtual void OnDone() { OnDeactivate(); }
};

// A slide: from (x, y) by (dx, dy) over time seconds.
class ScenarioHelper {
  public:
    ScenarioHelper(float x_, float y_, float dx_, float dy_, float time_) : x(x_), y(y_), dx(dx_), dy(dy_), time(time_) {}
    float x, y, dx, dy, time;
};

// What the kinds share until they are built: one step, then done.
class PendingScenario : public BaseScenario {
  public:
    void OnUpdate(float dt) override;
    bool isDone() const override { return stepped_; }

  protected:
    explicit PendingScenario(const char* kind) : kind_(kind) {}

  private:
    const char* kind_;
    bool stepped_ = false;
};

// A wall of barricades dropped from above the screen, optionally once the road has cleared.
class GameScenarioBarricade : public BaseScenario {
  public:
    static constexpr float CLEAR_TIME = 3.5f;  // s a vehicle may still need to leave at the bottom
    explicit GameScenarioBarricade(std::shared_ptr<ScenarioBarricadeConfig> c);
    std::shared_ptr<ScenarioBarricadeConfig> config;
    std::vector<Entities::Barricade*> barricades;

    void OnUpdate(float dt) override;
    bool isDone() const override { return done; }
    void OnDeactivate() override {}
    void OnDone() override;
    bool RoadClear() const;

  private:
    void Place();
};

// Missiles launched down given lanes after their delays; over once none is left on the road.
class GameScenarioHazard : public BaseScenario {
  public:
    explicit GameScenarioHazard(std::shared_ptr<ScenarioHazardConfig> c);
    std::shared_ptr<ScenarioHazardConfig> config;
    std::map<int, SpecificHazardConfig> specificHazardsConfigs;  // launches not yet made
    std::vector<float> delays;

    void OnUpdate(float dt) override;
    bool isDone() const override;
    void OnDeactivate() override {}
    void OnDone() override;
};

class GameScenarioBoss : public PendingScenario {
  public:
    explicit GameScenarioBoss(std::shared_ptr<ScenarioBossConfig> c);
    std::shared_ptr<ScenarioBossConfig> config;
};

// The daily helicopter flying its rail; over once the chopper is gone.
class GameScenarioDaily : public BaseScenario {
  public:
    static constexpr const char* CHOPPER_TEMPLATE = "TEMPLATE_DAILY_CHOPPER";
    explicit GameScenarioDaily(std::shared_ptr<ScenarioDailyConfig> c);
    std::shared_ptr<ScenarioDailyConfig> config;
    bool warningSound = false;
    Entities::VehicleChopper* chopper = nullptr;

    void OnUpdate(float dt) override;
    bool isDone() const override;
    void OnDone() override;
};
