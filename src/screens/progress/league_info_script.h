// One league's card on the leaderboards' info panel: its name, its three tiers (the divisions,
// the player's tier pulled out) and its top prize, lit when the player is in or above it.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
}  // namespace engine

namespace UI {

class LeagueInfoScript : public engine::Behaviour {
  public:
    static constexpr int kTiers = 3;
    static constexpr float kPlayerTierX = -50;

    // scene data
    engine::Sprite* BG = nullptr;
    engine::Label* Title = nullptr;
    engine::GameObject* Tier1 = nullptr;
    engine::GameObject* Tier2 = nullptr;
    engine::GameObject* Tier3 = nullptr;
    engine::Sprite* Circle1 = nullptr;
    engine::Sprite* Circle2 = nullptr;
    engine::Sprite* Circle3 = nullptr;
    engine::Sprite* CircleBase1 = nullptr;
    engine::Sprite* CircleBase2 = nullptr;
    engine::Sprite* CircleBase3 = nullptr;
    engine::Sprite* Line1 = nullptr;
    engine::Sprite* Line2 = nullptr;
    engine::Sprite* Line3 = nullptr;
    engine::Label* Tier1Label = nullptr;
    engine::Label* Tier2Label = nullptr;
    engine::Label* Tier3Label = nullptr;
    engine::GameObject* TopPrizeContent = nullptr;
    engine::Sprite* TopPrizeBG = nullptr;
    engine::Sprite* TopPrizeBGBase = nullptr;
    engine::Sprite* TopPrizeIcon1 = nullptr;
    engine::Sprite* TopPrizeIcon2 = nullptr;  // optional
    engine::Label* TopPrizeValue = nullptr;
    engine::Label* TopPrizeLabel = nullptr;
    engine::GameObject* TopPrizeCompleted = nullptr;

    engine::Color BGColor = engine::Color::white();
    engine::Color TierColor = engine::Color::white();
    engine::Color TopPrizeColor = engine::Color::white();
    engine::Color DefaultBGColor{0.16f, 0.19f, 0.31f, 1};
    engine::Color DefaultTierColor{0.30f, 0.33f, 0.45f, 1};
    engine::Color DefaultTopPrizeColor{0.11f, 0.12f, 0.18f, 1};

    void Start() override;

    // The lit look (the player's league or one below it) or the dimmed one.
    void SetCardActive(bool active);
    // Pulls the player's tier (1-3) out of the column.
    void SetTier(int32_t tier);
    void SetTopPrize(int32_t value);
    void SetColorForTierCircleBase(engine::Color color);

    // A tier's widgets by number 1-3; null outside.
    engine::GameObject* GetTier(int32_t tier) const;
    engine::Sprite* GetCircle(int32_t tier) const;
    engine::Sprite* GetCircleBase(int32_t tier) const;
    engine::Sprite* GetLine(int32_t tier) const;
    engine::Label* GetTierLabel(int32_t tier) const;

    bool cardActive() const { return cardActive_; }

  private:
    void ResetTiers();
    void SetIconsClaimed(bool claimed);

    bool cardActive_ = false;
};

}  // namespace UI
