// Calls into behaviours with the engine's containment: an exception is logged and ends only that call.
// Internal to the engine's sources.
#pragma once

#include <exception>

#include "engine/engine.h"

namespace engine {

// Logs "[Engine] exception in <what> of <object>: <message>" (or the unknown-exception line when e is null).
[[gnu::cold, gnu::noinline]] void LogCallbackException(const Behaviour* b, const char* what,
                                                       const std::exception* e);
[[gnu::cold, gnu::noinline]] void LogException(const std::string& where, const std::exception_ptr& ep);

// Only while a builder runs does the count matter; an object being built runs its own code
// inside the build.
inline Engine::OutsideCall::OutsideCall(const Behaviour* b) {
    Engine* e = current_;
    if (!e || e->builds_.empty()) return;
    const GameObject* go = b ? b->gameObject() : nullptr;
    if (go && go->building_) return;
    engine = e;
    ++e->outsideCallDepth_;
}

inline Engine::OutsideCall::~OutsideCall() {
    if (engine) --engine->outsideCallDepth_;
}

template <void (Behaviour::*Method)()>
inline void Engine::Call(Behaviour* b, const char* what) {
    OutsideCall scope(b);
    try {
        (b->*Method)();
    } catch (const std::exception& e) {
        LogCallbackException(b, what, &e);
    } catch (...) {
        LogCallbackException(b, what, nullptr);
    }
}

template <class F>
inline void Engine::Guard(Behaviour* b, const char* what, F&& f) {
    OutsideCall scope(b);
    try {
        f();
    } catch (const std::exception& e) {
        LogCallbackException(b, what, &e);
    } catch (...) {
        LogCallbackException(b, what, nullptr);
    }
}

}  // namespace engine
