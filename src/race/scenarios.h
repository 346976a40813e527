// The scripted road events the director runs one at a time: their common base, and the barricade
// wall, missile strike, boss and daily helicopter kinds. For now the kinds hold their configuration
// and end on their first step (logged); their events come with the scenarios.
#pragma once

#include <memory>
#include <string>

struct ScenarioBarricadeConfig;
struct ScenarioBossConfig;
struct ScenarioDailyConfig;
struct ScenarioHazardConfig;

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

class GameScenarioBarricade : public PendingScenario {
  public:
    explicit GameScenarioBarricade(std::shared_ptr<ScenarioBarricadeConfig> c);
    std::shared_ptr<ScenarioBarricadeConfig> config;
};

class GameScenarioHazard : public PendingScenario {
  public:
    explicit GameScenarioHazard(std::shared_ptr<ScenarioHazardConfig> c);
    std::shared_ptr<ScenarioHazardConfig> config;
};

class GameScenarioBoss : public PendingScenario {
  public:
    explicit GameScenarioBoss(std::shared_ptr<ScenarioBossConfig> c);
    std::shared_ptr<ScenarioBossConfig> config;
};

class GameScenarioDaily : public PendingScenario {
  public:
    static constexpr const char* CHOPPER_TEMPLATE = "TEMPLATE_DAILY_CHOPPER";
    explicit GameScenarioDaily(std::shared_ptr<ScenarioDailyConfig> c);
    std::shared_ptr<ScenarioDailyConfig> config;
};
