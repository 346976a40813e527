/*
 * Compares the wallet's key count with the last one shown on each update and rewrites the label
 * only on a change. The key manager's state then selects the countdown, the maximum label or
 * neither.
 */
#include "screens/menu/keys_ui_script.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "framework/action_manager.h"
#include "meta/keys_manager.h"
#include "profile/player_data.h"

namespace {
int32_t CurrentKeys() { return PlayerData::ResourceHandler().CurrentKeys(); }

void Show(engine::GameObject* go, bool on) {
    // Update asks for the same state frame after frame, so the switch is made only when it
    // differs.
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

void KeysUIScript::OnEnable() {
    ZVActionManager::PlayerDataEvents::KeyConsumed.Add(this, &KeysUIScript::OnKeyConsumed);
}

void KeysUIScript::OnDisable() {
    ZVActionManager::PlayerDataEvents::KeyConsumed.Remove(this, &KeysUIScript::OnKeyConsumed);
}

void KeysUIScript::Start() {
    KeyCount = CurrentKeys();
    if (KeyCountLabel) KeyCountLabel->SetText(std::to_string(KeyCount));
}

std::string KeysUIScript::FormatTimeLeft(int32_t seconds) {
    // The frame a stopped timer falls due it reads below zero; show it as due, not as "-29433:-20".
    seconds = std::max(seconds, 0);
    // The largest input, 2147483647 seconds, gives "35791394:07", which fits easily.
    char text[24];
    // Minutes are not split into hours: 125 gives "02:05" and 3725 gives "62:05".
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void KeysUIScript::Update() {
    const int32_t keys = CurrentKeys();
    if (keys != KeyCount) {
        KeyCount = keys;
        if (KeyCountLabel) KeyCountLabel->SetText(std::to_string(KeyCount));
    }
    const KeysManager* manager = KeysManager::Instance();
    // Without a manager neither the time nor the maximum is known, so both are hidden.
    if (!manager) {
        Show(CountdownTimerContainer, false);
        Show(MaxKeysLabel, false);
    } else if (!manager->HasMaxKeys()) {
        Show(CountdownTimerContainer, true);
        Show(MaxKeysLabel, false);
        if (TimerLabel) TimerLabel->SetText(FormatTimeLeft(manager->KeyRegenTimeLeft));
    } else {
        Show(CountdownTimerContainer, false);
        Show(MaxKeysLabel, true);
    }
}
