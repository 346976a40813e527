// The missions' tutorial: the daily challenge's machine with its own level, flag and texts.
#pragma once

#include "meta/daily_challenge_on_boarding.h"

namespace Tutorials {

class MissionsOnBoarding : public FeatureScreenTutorial {
  public:
    MissionsOnBoarding();
    engine::GameObject* missionsButton = nullptr;

  protected:
    engine::GameObject* FeatureButton() const override { return missionsButton; }
};

}  // namespace Tutorials
