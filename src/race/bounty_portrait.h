// The rival's portrait on a bounty car.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class Sprite;
}

class BountyPortrait : public engine::Behaviour {
  public:
    static constexpr int kSize = 64;

    engine::Sprite* profilePic = nullptr;  // set in the template
    std::string defaultPic = "1";          // shown for a rival without a portrait

    void Init(const std::string& texture);  // the rival's sprite, 64 x 64
    void Show();
    void Hide();
};
