// Runs backend exchanges: fixed headers, a 20 s timeout, and a reply accepted only when it is
// empty or JSON whose top level is neither null nor an array.
#pragma once

#include <memory>
#include <string>

#include "backend/singleton_component.h"
#include "engine/routine.h"

class WWWRequest;
namespace platform {
class WebRequest;
}

class WWWRequestExecutor : public SingletonComponent<WWWRequestExecutor> {
  public:
    static constexpr const char* kObjectName = "WWWRequestExecutor";
    static constexpr int kTimeoutSeconds = 20;
    static inline int timeoutSeconds = kTimeoutSeconds;  // tests of stalled replies shorten it

    // switches nothing in the game turns on
    static inline std::string USER_AGENT;
    static inline bool EnableGZipResponse = false;
    static inline bool EnableGZipRequest = false;

    static void Execute(std::shared_ptr<WWWRequest> req);
    void InitExecute(std::shared_ptr<WWWRequest> req);
    engine::Routine ExecuteRequest(std::shared_ptr<WWWRequest> req);
    static std::string GetBody(const platform::WebRequest& reply);
};
