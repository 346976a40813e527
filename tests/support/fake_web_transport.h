// Test fixture: a scripted web transport, so game tests get replies without a network.
//
//   auto web = std::make_shared<zvtest::FakeWebTransport>();
//   web->Reply("GET", url, platform::WebResponse::Reply(200, "{}"));
//   platform::WebRequest::SetTransport(web);      // and SetTransport(nullptr) after the test
//
// Replies are handed over inside Send; the request still completes in a later frame's queue
// step, as with the real transport. With Hold(true), sends wait until the test answers them.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/web_request.h"

namespace zvtest {

class FakeWebTransport : public platform::WebTransport {
  public:
    using Handler = std::function<platform::WebResponse(const platform::WebRequestData&)>;

    // script
    void Reply(const std::string& method, const std::string& url, platform::WebResponse response);
    void Reply(const std::string& method, const std::string& url, Handler handler);
    void SetDefault(platform::WebResponse response);  // unscripted: no reply ("no route") unless set
    void Hold(bool hold);                             // keep sends unanswered until Answer

    // held sends, in send order
    size_t held() const;
    void Answer(size_t index, platform::WebResponse response);  // answers the index-th held send
    void AnswerAll();                                           // as scripted

    // log of every send, in order
    std::vector<platform::WebRequestData> Requests() const;
    size_t RequestCount() const;

    void Send(const platform::WebRequestData& request, Done done) override;

  private:
    platform::WebResponse Scripted(const platform::WebRequestData& request) const;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::optional<platform::WebResponse> default_;
    bool hold_ = false;
    std::vector<std::pair<platform::WebRequestData, Done>> held_;
    std::vector<platform::WebRequestData> log_;
};

}  // namespace zvtest
