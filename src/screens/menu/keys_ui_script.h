// The key widget of the top bar: the key count and, while keys regenerate, the time to the next
// key; at the maximum the maximum label instead of the timer. It polls the wallet and the key
// manager each frame, so spends and purchases show without events.
#pragma once

#include <cstdint>
#include <string>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
class Label;
}  // namespace engine

class KeysUIScript : public engine::Behaviour {
public:
    // scene data
    engine::Label* KeyCountLabel = nullptr;
    engine::GameObject* MaxKeysLabel = nullptr;
    engine::GameObject* CountdownTimerContainer = nullptr;
    engine::Label* TimerLabel = nullptr;

    int32_t KeyCount = 0;  // the count last shown

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void OnKeyConsumed() {}   // the per-frame refresh covers spends
    void OnKeysPurchased() {}  // and purchases

    // "mm:ss" of a time to the next key; a time already due reads 00:00.
    static std::string FormatTimeLeft(int32_t seconds);
};
