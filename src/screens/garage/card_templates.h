// Builders of the upgrade cards and their finishing particles, shared by the garage views.
#pragma once

#include <string>

#include "engine/math.h"
#include "screens/garage/card_type.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace UI {

class CardScript;
class PickupItemScript;

inline constexpr int kCardWidth = 280;
inline constexpr int kCardHeight = 260;

// A card under parent at `at`, its widgets from depth on: frame, header, name, icon, stars, card
// progress, upgrade button with price, ready glow, shine strip, colour flash and particles; bullets
// for weapon cards when asked.
CardScript* BuildCard(engine::GameObject* parent, const std::string& name, CardType type, engine::Vector3 at,
                      bool withBullets, int depth = 10);
// The same card with an info button, for a pickup.
PickupItemScript* BuildPickupCard(engine::GameObject* parent, const std::string& name, engine::Vector3 at,
                                  int depth = 10);
// A one-shot burst of fading particles drawn over the widgets of a UI root.
engine::ParticleSystem* BuildBurstFX(engine::GameObject* parent, const std::string& name,
                                     engine::Color colour);

}  // namespace UI
