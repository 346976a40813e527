// The chest reward panel and the opened-case templates of every chest kind.
#pragma once

class ChestRewardScript;

namespace engine {
class GameObject;
}

namespace UI {

inline constexpr const char* kFreeCasePath = "Prefabs/Chests/FreeCase";
inline constexpr const char* kHeroicCasePath = "Prefabs/Chests/HeroicCase";
inline constexpr const char* kEpicCasePath = "Prefabs/Chests/EpicCase";
inline constexpr const char* kLegendaryCasePath = "Prefabs/Chests/LegendaryCase";
inline constexpr const char* kDroneCasePath = "Prefabs/Chests/DroneCase";
inline constexpr float kCaseOpenTime = 0.6f;  // the case's pop before the reveal shows

// The case templates; registering again keeps the first ones.
void RegisterChestTemplates();
// The panel (hidden) under parent with its own panel at depth: shade, window, the closed chest,
// the open button and the reward panel the case opens on.
ChestRewardScript* BuildChestRewardPanel(engine::GameObject* parent, int depth);

}  // namespace UI
