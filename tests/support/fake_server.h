// Test fixture: an HTTP or HTTPS server on 127.0.0.1 with per-test routes, faults and a request log.
//
//   zvtest::FakeServer server(zvtest::FakeServer::Scheme::Https);
//   server.Route("GET", "/status/check/a", zvtest::CannedReply::Json(R"({"m":"1.0","c":"1.0"})"));
//   ASSERT_TRUE(server.Start());
//   ... request server.Url("/status/check/a"), trusting FakeServer::CaFile() ...
//
// The HTTPS certificate (for 127.0.0.1 only) is signed by a CA made at run time, once per
// process; CaFile() is its PEM file. Never built into the game.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/web_request.h"

namespace zvtest {

struct RecordedRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // path and query as sent
    std::vector<platform::WebHeader> headers;
    std::string body;

    std::optional<std::string> Header(const std::string& name) const;  // case-insensitive
};

struct CannedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<platform::WebHeader> headers;
    double delaySeconds = 0;  // wait before answering
    bool hang = false;        // never answer until the server stops, so the client times out
    bool reset = false;       // cut the connection after the headers: the client gets no usable reply

    static CannedReply Json(std::string body, int status = 200);
    static CannedReply Status(int status, std::string body = "");
    static CannedReply NotJson();        // an HTML page
    static CannedReply TopLevelArray();  // "[]"
    static CannedReply Hang();
    static CannedReply Reset();
    CannedReply Delayed(double seconds) const;
};

class FakeServer {
  public:
    enum class Scheme { Http, Https };
    using Handler = std::function<CannedReply(const RecordedRequest&)>;

    explicit FakeServer(Scheme scheme = Scheme::Http);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // lifecycle
    bool Start();  // binds an ephemeral port; false when it cannot
    void Stop();   // releases hung and delayed requests first
    int port() const { return port_; }
    std::string BaseUrl() const;                     // "http(s)://127.0.0.1:<port>"
    std::string Url(const std::string& path) const;  // BaseUrl() + path

    // routes: method + exact path; may change while running. Unrouted requests get 404.
    void Route(const std::string& method, const std::string& path, CannedReply reply);
    void Route(const std::string& method, const std::string& path, Handler handler);
    void ClearRoutes();

    // request log, in arrival order (logged before any delay or hang)
    std::vector<RecordedRequest> Requests() const;
    size_t RequestCount() const;
    void ClearRequests();

    static const std::string& CaFile();  // the test CA, PEM

  private:
    struct Impl;
    CannedReply Answer(const RecordedRequest& request);
    void Wait(const CannedReply& reply);

    Scheme scheme_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::vector<RecordedRequest> requests_;
};

// Steps the engine with a fixed dt until done() holds or the real-time limit passes (the network
// is real, so only the limit is measured in real time). True when done() held.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, double realSeconds = 10.0,
               double dt = 1.0 / 60.0);

}  // namespace zvtest
