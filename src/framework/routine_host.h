// A kept object whose behaviour runs the routines of static helpers that have no behaviour of their
// own (the framework's reachability check, picture downloads). Made on first use in each engine.
#pragma once

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace Kestrel {

class RoutineHost : public engine::Behaviour {
  public:
    static RoutineHost& Get();

  private:
    static inline engine::Handle<RoutineHost> _Instance;  // reads missing once its engine is gone
};

}  // namespace Kestrel
