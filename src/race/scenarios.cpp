#include "race/scenarios.h"

#include <string>

#include "config/scenario_configs.h"
#include "framework/utils.h"

void PendingScenario::OnUpdate(float dt) {
    BaseScenario::OnUpdate(dt);
    if (!stepped_) Utils::Log(std::string("[Scenario] ") + kind_ + " is not built yet; it ends at once");
    stepped_ = true;
}

GameScenarioBarricade::GameScenarioBarricade(std::shared_ptr<ScenarioBarricadeConfig> c)
    : PendingScenario("GameScenarioBarricade"), config(std::move(c)) {
    if (config) factory = config->factory;
}

GameScenarioHazard::GameScenarioHazard(std::shared_ptr<ScenarioHazardConfig> c)
    : PendingScenario("GameScenarioHazard"), config(std::move(c)) {}

GameScenarioBoss::GameScenarioBoss(std::shared_ptr<ScenarioBossConfig> c)
    : PendingScenario("GameScenarioBoss"), config(std::move(c)) {}

GameScenarioDaily::GameScenarioDaily(std::shared_ptr<ScenarioDailyConfig> c)
    : PendingScenario("GameScenarioDaily"), config(std::move(c)) {}
