// Runs backend exchanges: fixed headers, a 20 s timeout, and a reply accepted only when it is
// empty or JSON whose top level is neither null nor an array.
#pragma once

#include <cstddef>
#include <iosfwd>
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
    static inline bool EnableGZipResponse = false;  // ask for gzip replies and unpack them
    static inline bool EnableGZipRequest = false;   // gzip bodies of more than kGZipRequestMin bytes

    static constexpr size_t kGZipRequestMin = 300;          // smaller bodies go as they are
    static constexpr size_t kMaxUnzippedReply = 16u << 20;  // a gzip reply unpacking to more is refused
    static constexpr size_t kCopyBufferSize = 4096;

    static void Execute(std::shared_ptr<WWWRequest> req);
    void InitExecute(std::shared_ptr<WWWRequest> req);
    engine::Routine ExecuteRequest(std::shared_ptr<WWWRequest> req);
    // The reply's text: unpacked when gzip replies are asked for and this one is gzip. A gzip
    // reply that does not unpack is logged and read as it came (and then fails the JSON check).
    static std::string GetBody(const platform::WebRequest& reply);
    // Copies src into dest through a kCopyBufferSize buffer until src is exhausted (or dest fails).
    static void CopyTo(std::istream& src, std::ostream& dest);
};
