#include "race/spawner.h"

#include "engine/time.h"
#include "entities/lane.h"
#include "race/background.h"

void GameSpawner::Awake() {
    instance_ = this;
}

void GameSpawner::OnEnable() {
    ResetSpawner();
}

void GameSpawner::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void GameSpawner::ResetSpawner() {
    spawnEnabled = false;
    hazardEnabled = true;
    laneEnabled.fill(true);
    laneDisableTimer.fill(0);
    hazardTimer = 0;
    age = 0;
}

void GameSpawner::DisableLaneFor(int lane, float time) {
    if (lane >= 0 && lane < kLanes) laneDisableTimer[static_cast<size_t>(lane)] = time;
}

void GameSpawner::OnUpdate(float dt) {
    age += engine::Time::deltaTime();
    if (!spawnEnabled) return;
    for (float& t : laneDisableTimer)
        if (t > 0) t -= dt;
}

bool GameSpawner::QueueBounty(const DataSchema::PlayerRanking* bounty) {
    if (!bountySpawnList) bountySpawnList = std::make_unique<std::vector<DataSchema::PlayerRanking>>();
    if (!bountyActiveVehicles) bountyActiveVehicles = std::make_unique<std::map<std::string, bool>>();
    if (!bounty || !IsBountyValid(*bounty)) return false;
    bountySpawnList->push_back(*bounty);
    (*bountyActiveVehicles)[bounty->mirelId] = true;
    return true;
}

bool GameSpawner::IsBountyValid(const DataSchema::PlayerRanking& bounty) const {
    if (bounty.score <= 0) return false;
    if (bountySpawnList)
        for (const auto& waiting : *bountySpawnList)
            if (waiting.mirelId == bounty.mirelId) return false;
    return !bountyActiveVehicles || bountyActiveVehicles->count(bounty.mirelId) == 0;
}

void LaneManager::Awake() {
    instance_ = this;
}

void LaneManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void LaneManager::Init() {
    if (!background) background = BackgroundManager::Instance();
    const float half = background ? static_cast<float>(background->Width()) / 2 : 0.0f;
    static constexpr float kShares[GameSpawner::kLanes] = {-4.0f / 5, -2.0f / 5, 0, 2.0f / 5, 4.0f / 5};
    for (size_t i = 0; i < lanes.size(); ++i)
        if (lanes[i]) lanes[i]->Init(half * kShares[i], 10000, 10000);
}

Entities::Lane* LaneManager::GetLane(int index) const {
    return index >= 0 && index < GameSpawner::kLanes ? lanes[static_cast<size_t>(index)] : nullptr;
}
