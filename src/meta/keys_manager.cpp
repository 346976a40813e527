/*
 * Refills keys over time, up to a fixed maximum, from a single due time held in memory and in the
 * player's save. Start grants what fell due while the game was closed, and Update grants one key
 * when the due time arrives. Spending below the maximum starts the timer, while a purchase that
 * fills the keys or a level-up stops it. A due time of 0 means that no timer is running.
 */
#include "meta/keys_manager.h"

#include <algorithm>

#include "analytics/analytics_events.h"
#include "backend/kestrel_sync_manager.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "framework/action_manager.h"
#include "framework/game_config.h"
#include "framework/game_manager.h"
#include "platform/clock.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/transaction_manager.h"

namespace {
constexpr int64_t kDelay = GameConfig::KEY_REGEN_DELAY;
constexpr int32_t kMax = GameConfig::MAX_KEYS_TO_DISPLAY;

int32_t Keys() { return PlayerData::ResourceHandler().CurrentKeys(); }
void Grant(int32_t n) { PlayerData::ResourceHandler().GrantFree(ResourceType::keys, n); }

// A refill and the next due time it sets reach the store in one write: a crash between would
// refill the same keys again at the next start.
using Together = Managers::TransactionManager::WriteGroup;
Managers::TransactionManager* Queue() { return GameManager::TransactionManager(); }
}  // namespace

void KeysManager::Awake() {
    // Only one manager keeps time: an older one would grant the same keys twice.
    if (_instance && _instance != this) {
        engine::GameObject* old = _instance->gameObject();
        // Cleared before the destruction so that nothing run by it can reach the old manager
        // through Instance.
        _instance = nullptr;
        engine::DestroyImmediate(old);
    }
    _instance = this;
}

void KeysManager::OnDestroy() {
    // A manager that has been replaced must not clear the pointer to its successor.
    if (_instance == this) _instance = nullptr;
}

void KeysManager::OnEnable() {
    using PD = ZVActionManager::PlayerDataEvents;
    PD::KeyConsumed.Add(this, &KeysManager::OnKeyConsumed);
    PD::KeysPurchased.Add(this, &KeysManager::OnKeysPurchased);
    PD::PlayerLevelledUp.Add(this, &KeysManager::OnPlayerLevelledUp);
}

void KeysManager::OnDisable() {
    using PD = ZVActionManager::PlayerDataEvents;
    PD::KeyConsumed.Remove(this, &KeysManager::OnKeyConsumed);
    PD::KeysPurchased.Remove(this, &KeysManager::OnKeysPurchased);
    PD::PlayerLevelledUp.Remove(this, &KeysManager::OnPlayerLevelledUp);
}

// Changes to the due time go through here to keep member and save equal; CatchUp alone sets the
// member directly, from the saved value.
void KeysManager::SetNextKeyGenerationTimeStamp(const int64_t value) {
    _nextKeyGenerationTimeStamp = value;
    PlayerData::SaveData(Vireo::MiscellaneousSchema::KeyRegenTimestamp, value, true);
}

// Not an equality test, because the count can be above the maximum.
bool KeysManager::HasMaxKeys() const { return Keys() >= kMax; }

void KeysManager::Start() { CatchUp(); }

// Handles four cases below the maximum: due too far ahead, no timer, overdue, and due within one
// period, which is left as it is for Update.
void KeysManager::CatchUp() {
    const int64_t now = platform::Clock::UtcNowSeconds();
    int64_t stored = PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::KeyRegenTimestamp);
    _nextKeyGenerationTimeStamp = stored;
    if (!HasMaxKeys()) {
        if (stored > now + kDelay) {
            // A due time beyond one period (clock set back, a copied profile) would stall the keys
            // for the whole gap: the next key comes one period from now.
            engine::Debug::LogWarning("[KeysManager] next key due " + std::to_string(stored - now) +
                                      " s from now, more than one period; due in " + std::to_string(kDelay) + " s");
            SetNextKeyGenerationTimeStamp(now + kDelay);
        } else if (stored <= 0) {
            SetNextKeyGenerationTimeStamp(now + kDelay);
        } else if (stored < now) {
            const Together together(Queue());
            // The first key fell due at stored and one more for each full period since. With a
            // delay of 600, stored 1000 and now 2300, that is 3 keys: at 1000, 1600 and 2200.
            const int64_t due = 1 + (now - stored) / kDelay;
            const int32_t k = Keys();
            int32_t granted = 0;
            // When due equals the free room the keys become full, so that case belongs to the
            // other branch, where the timer stops. Comparing before the cast also keeps a very
            // long absence from overflowing the 32-bit count.
            if (due < kMax - k) {
                granted = static_cast<int32_t>(due);
                Grant(granted);
                // Counted from stored, not from now, so the part of a period already waited is
                // kept: in the example the next key is due at 2800.
                SetNextKeyGenerationTimeStamp(stored + due * kDelay);
            } else {
                granted = kMax - k;
                Grant(granted);
                SetNextKeyGenerationTimeStamp(0);
            }
            AnalyticsEvents::kc = static_cast<float>(granted);
            if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
                analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "keys_refresh", std::nullopt,
                                           std::nullopt, std::nullopt);
        }
    }
    // A countdown only while a timer runs; with a due time of 0 the result is negative.
    KeyRegenTimeLeft = static_cast<int32_t>(_nextKeyGenerationTimeStamp - now);
}

void KeysManager::Update() {
    if (HasMaxKeys()) return;
    const int64_t now = platform::Clock::UtcNowSeconds();
    KeyRegenTimeLeft = static_cast<int32_t>(_nextKeyGenerationTimeStamp) - static_cast<int32_t>(now);
    // A due time of 0 also counts as arrived. A spend that goes below the maximum therefore needs
    // its KeyConsumed event before the next Update, or a key is granted at once.
    if (KeyRegenTimeLeft > 0) return;
    const Together together(Queue());
    Grant(1);
    // Asked again after the grant, since that key may have been the last one lacking.
    if (HasMaxKeys()) {
        SetNextKeyGenerationTimeStamp(0);
    } else {
        // The next period starts now, unlike in CatchUp, which continues from the old due time.
        SetNextKeyGenerationTimeStamp(now + kDelay);
        KeyRegenTimeLeft = static_cast<int32_t>(kDelay);
    }
}

void KeysManager::OnKeyConsumed() {
    // A running timer is left alone, or each spend would push the next key back. With a maximum of
    // 5, going from 7 to 6 needs no timer, 5 to 4 starts one and 4 to 3 keeps it.
    if (HasMaxKeys() || _nextKeyGenerationTimeStamp > 0) return;
    SetNextKeyGenerationTimeStamp(platform::Clock::UtcNowSeconds() + kDelay);
    KeyRegenTimeLeft = static_cast<int32_t>(kDelay);
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::KeysSinkGameStart, 1);
}

void KeysManager::OnKeysPurchased() {
    // A purchase that still leaves room keeps the current countdown.
    if (HasMaxKeys()) SetNextKeyGenerationTimeStamp(0);
}

void KeysManager::OnPlayerLevelledUp(int32_t /*newLevel*/) {
    const Together together(Queue());
    const int32_t k = Keys();
    // Tops up to the maximum and leaves a surplus untouched. Either way the keys are full
    // afterwards, so the timer can be stopped without a further check.
    if (k < kMax) Grant(kMax - k);
    SetNextKeyGenerationTimeStamp(0);
}
