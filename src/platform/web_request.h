// One HTTP exchange sent through a replaceable transport; it completes on the main thread.
//
//   auto req = platform::WebRequest::Create(url, "POST");
//   req->SetRequestHeader("Content-Type", "application/json");
//   req->SetBody(text);
//   co_await req->SendWebRequest();          // from a routine; or req->OnCompleted(fn)
//   if (req->responseCode() == 200) ...
//
// The completion (and every OnCompleted callback) runs in the main-thread queue step of a frame,
// never inside SendWebRequest and never on the transport's thread; with fixed answer frames
// (engine::MainThreadQueue, headless runs) on the frame that the send fixed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async_operation.h"
#include "engine/main_thread_queue.h"

namespace platform {

struct WebHeader {
    std::string name;
    std::string value;
};

// What a transport sends.
struct WebRequestData {
    std::string method;
    std::string url;                  // absolute
    std::vector<WebHeader> headers;   // in the order first set
    std::optional<std::string> body;  // bytes; none sends no body
    int timeout = 20;                 // seconds, for the connection and for the whole exchange
};

// What came back.
struct WebResponse {
    long responseCode = 0;           // 0 when no reply came
    std::vector<WebHeader> headers;  // in arrival order
    std::string data;                // body bytes
    std::string error;               // transport error text; for status >= 400 the status line
    bool networkError = false;       // no usable reply: resolve, connect, TLS, timeout, abort

    // Helpers for transports and fakes.
    static WebResponse Reply(long status, std::string body, std::vector<WebHeader> headers = {});
    static WebResponse NoReply(std::string error);
};

// Case-insensitive lookup; repeated headers are joined with ", " as HTTP allows.
std::optional<std::string> FindHeader(const std::vector<WebHeader>& headers, const std::string& name);

// The seam under every request: libcurl in the game, a scripted fake in tests.
class WebTransport {
  public:
    virtual ~WebTransport() = default;
    using Done = std::function<void(WebResponse)>;
    // Starts the exchange and returns at once; calls done exactly once, from any thread. The
    // request is the caller's: copy what outlives the call.
    virtual void Send(const WebRequestData& request, Done done) = 0;
};

class WebRequest : public engine::AsyncOperation, public std::enable_shared_from_this<WebRequest> {
  public:
    static constexpr int kDefaultTimeout = 20;
    static constexpr int kLateReplyMargin = 5;  // seconds a fixed frame waits past the time-out

    static std::shared_ptr<WebRequest> Create(std::string url, std::string method = "GET");

    // request
    const std::string& url() const { return request_.url; }
    const std::string& method() const { return request_.method; }
    void SetRequestHeader(const std::string& name, const std::string& value);  // replaces any same name
    std::optional<std::string> GetRequestHeader(const std::string& name) const;
    void SetBody(std::string bytes);
    const std::optional<std::string>& body() const { return request_.body; }
    void SetTimeout(int seconds);  // values below 1 keep the default
    int timeout() const { return request_.timeout; }

    // Hands the request to the transport (once); returns itself so a routine can await it.
    std::shared_ptr<WebRequest> SendWebRequest();
    // The same request sent once more when the last send is done (or sent the first time): its
    // response is cleared and comes anew. A request kept and sent again (the connectivity probe)
    // makes a steady frame that sends or hears it allocate nothing. Not changed while in flight.
    std::shared_ptr<WebRequest> SendAgain();
    bool isSent() const { return sent_; }

    // response, valid once isDone()
    long responseCode() const { return response_.responseCode; }
    bool isNetworkError() const { return response_.networkError; }
    bool isHttpError() const { return !response_.networkError && response_.responseCode >= 400; }
    const std::string& error() const { return response_.error; }  // empty when neither error
    const std::string& data() const { return response_.data; }
    std::optional<std::string> GetResponseHeader(const std::string& name) const;
    const std::vector<WebHeader>& GetResponseHeaders() const { return response_.headers; }

    // transport
    static void SetTransport(std::shared_ptr<WebTransport> transport);  // null: back to libcurl
    static std::shared_ptr<WebTransport> Transport();
    // Stops the libcurl worker (unfinished requests never complete); it restarts on the next send.
    static void Shutdown();

  private:
    WebRequest(std::string url, std::string method);
    void Dispatch();                                   // main thread
    static void Arrive(uint64_t send, WebResponse response);  // any thread, once per send
    static void Hand(uint64_t send);                   // main thread: the answer's queue step
    void Deliver(WebResponse response);                // main thread

    WebRequestData request_;
    WebResponse response_;
    bool sent_ = false;
    engine::MainThreadQueue::Ticket owed_;  // kept, so a send again reuses it
};

}  // namespace platform
