#include "meta/bounty_manager.h"

#include <utility>

#include "framework/action_manager.h"

void BountyManager::Awake() { _instance = this; }

void BountyManager::OnEnable() { ZVActionManager::LeaderBoard::PickNextCycle.Add(this, &BountyManager::OnReInit); }

void BountyManager::OnDisable() {
    ZVActionManager::LeaderBoard::PickNextCycle.Remove(this, &BountyManager::OnReInit);
}

void BountyManager::Start() {
    const auto& saved = DataSchema::BountyData::bountyListSavedData;
    if (!saved) return;
    _bountyList = saved->list;
    reset = saved->reset;
    bountyListSize = saved->size;
}

void BountyManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

int32_t BountyManager::StateOf(const std::string& id) const {
    if (!_bountyList) return 0;
    const auto it = _bountyList->find(id);
    return it == _bountyList->end() ? 0 : it->second;
}

int32_t BountyManager::GetBountySelectionSize() const {
    return _bountyList ? static_cast<int32_t>(_bountyList->size()) : 0;
}

bool BountyManager::IsBountyEntryValid(const std::string& id) const { return StateOf(id) != 0; }

bool BountyManager::IsBountyEntryActive(const std::string& id) const { return StateOf(id) == STATE_ACTIVE; }

bool BountyManager::IsBountyEntryCollectReady(const std::string& id) const { return StateOf(id) == STATE_READY; }

bool BountyManager::SetState(const std::string& id, const int32_t state) {
    if (!_bountyList) return false;
    const auto it = _bountyList->find(id);
    if (it == _bountyList->end()) return false;
    it->second = state;
    SaveBountyList();
    return true;
}

void BountyManager::SetBountyEntryStateReady(const std::string& id) { SetState(id, STATE_READY); }

void BountyManager::SetBountyEntryStateCollected(const std::string& id) { SetState(id, STATE_INACTIVE); }

void BountyManager::SetSelection(DataSchema::BountyStateMap list) {
    _bountyList = std::make_shared<DataSchema::BountyStateMap>(std::move(list));
    bountyListSize = static_cast<int32_t>(_bountyList->size());
    SaveBountyList();
}

void BountyManager::OnReInit() {
    _bountyList.reset();
    bountyListSize = 0;
}

void BountyManager::SaveBountyList() {
    // the save shares the map, so later state changes reach it before the next write
    DataSchema::BountyData::UpdateBountyListSaveData(reset, bountyListSize, _bountyList);
    DataSchema::BountyData::Save();
}
