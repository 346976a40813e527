// The avatar popup of the menu: a grid of the avatar atlas's pictures, the profile's one marked.
// A tap picks the tapped picture, saves the profile and shows it in the menu at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace engine {
class Atlas;
class GameObject;
class Grid;
class Sprite;
struct Template;
}  // namespace engine

class MainMenuScript;

namespace UI {

class AvatarItemPrefabScript : public engine::Behaviour {
  public:
    // scene data
    engine::Sprite* Icon = nullptr;
    engine::GameObject* Tick = nullptr;

    void SetIcon(const std::string& spriteName);
    void ToggleSelected(bool selected);
    const std::string& spriteName() const { return spriteName_; }

  private:
    std::string spriteName_;
};

class AvatarSelectionScript : public engine::Behaviour {
  public:
    static constexpr const char* kItemTemplate = "UI/AvatarItem";
    static constexpr const char* kAtlasName = "Avatars";

    // scene data
    engine::Grid* Grid = nullptr;
    const engine::Template* AvatarPrefab = nullptr;
    std::shared_ptr<engine::Atlas> AvatarAtlas;
    MainMenuScript* Parent = nullptr;
    engine::GameObject* OkButton = nullptr;

    std::vector<AvatarItemPrefabScript*> Avatars;
    bool Populated = false;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void PopulateList();
    void AvatarItemOnTap(engine::GameObject* go);
    void UncheckAllAvatars();
    void OkButtonOnTap();
};

// Fills "AvatarSelectPopup" (which carries the ZVPopup) and its "Window" with the avatar grid.
AvatarSelectionScript* BuildAvatarSelection(engine::GameObject* popup, MainMenuScript* menu);

}  // namespace UI
