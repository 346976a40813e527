// The game's web transport: libcurl driven by one worker thread, many transfers in flight.
//
// Every transfer has a connect and a whole-exchange timeout (libcurl's defaults never give up),
// runs without signals, speaks only http and https, and always verifies the peer's certificate
// and host name. Tests add their own CA with SetExtraCaFile; the system store stays trusted.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/web_request.h"

namespace platform {

class CurlWebTransport : public WebTransport {
  public:
    CurlWebTransport();
    ~CurlWebTransport() override;  // stops the worker; unfinished transfers are dropped unanswered
    CurlWebTransport(const CurlWebTransport&) = delete;
    CurlWebTransport& operator=(const CurlWebTransport&) = delete;

    void Send(const WebRequestData& request, Done done) override;
    size_t inFlight() const;  // sent and not yet answered

    // trust, process-wide; starts as zv::settings::kTestCaFile
    static bool SetExtraCaFile(const std::string& path);  // PEM file; "" trusts the system store only
    static std::string ExtraCaFile();

  private:
    struct Transfer;
    void Run();
    void Finish(Transfer* transfer, int result);

    void* multi_ = nullptr;  // CURLM*, used by the worker only
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> incoming_;              // sent, not yet picked up
    std::vector<std::unique_ptr<Transfer>> spare_;                 // finished, kept for the next sends
    std::vector<std::unique_ptr<Transfer>> taken_;                 // picked up; worker only
    std::unordered_map<void*, std::unique_ptr<Transfer>> active_;  // by CURL*; worker only
    size_t inFlight_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace platform
