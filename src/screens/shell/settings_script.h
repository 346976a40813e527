// The settings popup of the menu: sound and music switches, steering sensitivity, the account id,
// the version (ten taps switch the game's logging on until the application ends) and a mail link
// to support. The settings themselves belong to SettingsManager, which stores them.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
class Label;
class Slider;
}  // namespace engine

namespace UI {

class SettingsScript : public engine::Behaviour {
  public:
    // scene data
    engine::GameObject* CloseButton = nullptr;
    engine::GameObject* SoundButton = nullptr;
    engine::GameObject* SoundButtonTick = nullptr;
    engine::GameObject* MusicButton = nullptr;
    engine::GameObject* MusicButtonTick = nullptr;
    engine::GameObject* SupportButton = nullptr;  // optional
    engine::Slider* Sensitivity = nullptr;
    engine::Label* NickNameLabel = nullptr;  // optional
    engine::Label* VersionLabel = nullptr;   // optional; its taps go to VersionOnTap

    int VersionTapCount = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void SoundButtonOnTap(engine::GameObject* go);
    void MusicButtonOnTap(engine::GameObject* go);
    void HandleOnDragFinished();
    void SupportButtonOnTap(engine::GameObject* go);
    void CloseButtonOnTap();
    void VersionOnTap();
    void LoadSettings();

    // The support mail link for a nickname and version, each escaped once.
    static std::string SupportMailURL(const std::string& nickname, const std::string& version);

  private:
    void Listen(engine::GameObject* go, void (SettingsScript::*tap)(engine::GameObject*));
    void Unlisten(engine::GameObject* go);
    void CloseTapped(engine::GameObject*) { CloseButtonOnTap(); }
    void VersionTapped(engine::GameObject*) { VersionOnTap(); }
};

// Fills "SettingsPopup" (which carries the ZVPopup) and its "Window" with the settings layout.
SettingsScript* BuildSettingsPopup(engine::GameObject* popup);
// The sound and music switches at y and the sensitivity slider below them, under window, bound
// to the script; the menu's popup and the pause panel's settings share them.
void BuildSettingsWidgets(engine::GameObject* window, SettingsScript* script, float y);

}  // namespace UI
