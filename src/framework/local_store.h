// The holder of the framework's own key-value store (a secured JSON provider, made on first use),
// and the logger that writes nothing. Neither is used by the game.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "framework/i_local_store.h"

namespace engine {
class Object;
}

namespace Kestrel {

class LocalStore {
  public:
    static ILocalStore& Instance();
    static void ResetForTests();

  private:
    static void InitializeProvider();
    static inline std::unique_ptr<ILocalStore> _Instance;
};

// Stands in for the engine's log where logging is switched off.
class DummyLogger {
  public:
    static constexpr const char* DUMMY_LOGGER_FLAG = "ENABLE_DUMMY_LOGGER";

    static void Log(const std::string& /*message*/) {}
    static void Log(const std::string& /*message*/, const engine::Object* /*context*/) {}
    static void LogError(const std::string& /*message*/) {}
    static void LogError(const std::string& /*message*/, const engine::Object* /*context*/) {}
    static void LogWarning(const std::string& /*message*/) {}
    static void LogWarning(const std::string& /*message*/, const engine::Object* /*context*/) {}
    static void LogException(const std::exception& /*error*/) {}
    static void LogException(const std::exception& /*error*/, const engine::Object* /*context*/) {}
};

}  // namespace Kestrel
