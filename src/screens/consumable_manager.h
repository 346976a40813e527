// The pre-run boosters panel of the game scene. For now it stays hidden; its three items, their
// equipping and its analytics come with the consumables screen.
#pragma once

#include "engine/behaviour.h"

class ConsumableManager : public engine::Behaviour {
  public:
    static ConsumableManager* Instance() { return instance_; }

    void Awake() override;
    void OnDestroy() override;

    void Init();  // at run set-up

  private:
    static inline ConsumableManager* instance_ = nullptr;
};
