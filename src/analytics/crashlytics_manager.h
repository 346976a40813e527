// The crash reporter's set-up at boot: found in the scene or created on first use.
#pragma once

#include "engine/behaviour.h"

namespace Halvorn::Core {

class CrashlyticsManager : public engine::Behaviour {
  public:
    static CrashlyticsManager* Instance();  // none without an engine
    // Debug log level, then an asynchronous dependency check; the default instance comes when available.
    void SetUp();
    bool available() const { return available_; }

  private:
    bool available_ = false;
};

}  // namespace Halvorn::Core
