// A screen's own one-shot sound, played each time the screen's object is shown while sound is on.
#pragma once

#include "engine/behaviour.h"

namespace engine {
class AudioSource;
}

namespace UI {

class SoundFXEnable : public engine::Behaviour {
  public:
    engine::AudioSource* src = nullptr;  // scene data

    void OnEnable() override;
};

}  // namespace UI
