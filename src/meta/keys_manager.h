// The key manager: gives spent keys back over time. While the wallet holds fewer keys than the
// display maximum, one key comes every KEY_REGEN_DELAY seconds; the due time of the next key is
// kept in the profile, so a restart grants what fell due while the game was closed. A level-up
// refills the wallet.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"

class KeysManager : public engine::Behaviour {
public:
    static KeysManager* Instance() { return _instance; }

    void Awake() override;    // replaces an earlier manager at once
    void OnEnable() override;
    void Start() override;    // catch-up of the keys due meanwhile
    void Update() override;   // regeneration step
    void OnDisable() override;
    void OnDestroy() override;

    // UTC seconds of the next key; 0 while no timer runs. Setting it also stores it in the profile.
    int64_t NextKeyGenerationTimeStamp() const { return _nextKeyGenerationTimeStamp; }
    void SetNextKeyGenerationTimeStamp(int64_t value);

    bool HasMaxKeys() const;  // at least the display maximum (bought keys may go above it)

    void OnKeyConsumed();
    void OnKeysPurchased();
    void OnPlayerLevelledUp(int32_t newLevel);

    int32_t KeyRegenTimeLeft = 0;  // seconds to the next key, for the key widget

    static void ResetForTests() { _instance = nullptr; }

private:
    void CatchUp();

    static inline KeysManager* _instance = nullptr;
    int64_t _nextKeyGenerationTimeStamp = 0;
};
