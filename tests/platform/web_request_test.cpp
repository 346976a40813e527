// Web requests through libcurl against the local fake server: what is sent, what comes back,
// faults, TLS trust, main-thread delivery and many requests at once.
#include "platform/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/main_thread_queue.h"
#include "engine/time.h"
#include "platform/http/curl_web_transport.h"
#include "support/engine_fixture.h"
#include "support/fake_server.h"

using platform::CurlWebTransport;
using platform::WebRequest;

namespace zvtest {
namespace {

// Sends real requests through libcurl to servers run by the test and compares both ends: what the
// server recorded and what the request reports. A reply comes in outside the frame loop and is
// queued for the main thread, so a request turns done only while frames are stepped, and most
// tests send and then step until that happens. The transport and the extra CA file are static
// settings, so the fixture resets them around each test. Routes are set before a server is
// started, and both servers are stopped before the engine is torn down.
class WebRequests : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Takes out any scripted transport, so requests go to the default one.
        WebRequest::SetTransport(nullptr);
        // The CA file is static state. It is cleared here and again in TearDown, so a test that
        // trusts the test CA cannot make HTTPS succeed in another.
        CurlWebTransport::SetExtraCaFile("");
    }
    void TearDown() override {
        http_.Stop();
        https_.Stop();
        CurlWebTransport::SetExtraCaFile("");
        EngineFixture::TearDown();
    }

    // Hands the request back, so creating, sending and keeping it fit in one expression.
    std::shared_ptr<WebRequest> Send(std::shared_ptr<WebRequest> req) {
        req->SendWebRequest();
        return req;
    }
    // Steps frames until the request is done and returns false if that takes longer than
    // realSeconds of real time. Waiting without stepping would never finish, since completion runs
    // inside a frame.
    bool Finish(const std::shared_ptr<WebRequest>& req, double realSeconds = 10) {
        return StepUntil(
            *engine_, [&] { return req->isDone(); }, realSeconds);
    }

    FakeServer http_{FakeServer::Scheme::Http};
    FakeServer https_{FakeServer::Scheme::Https};
};

TEST_F(WebRequests, MethodHeadersAndBodyArriveAndTheReplyComesBack) {
    CannedReply reply = CannedReply::Json(R"({"ok":true})", 201);
    reply.headers.push_back({"X-Reply-Id", "42"});
    http_.Route("POST", "/account/register", reply);
    ASSERT_TRUE(http_.Start());

    auto req = WebRequest::Create(http_.Url("/account/register?x=1"), "POST");
    req->SetRequestHeader("Content-Type", "application/json");
    req->SetRequestHeader("Authorization", "Bearer abc.def");
    req->SetBody(R"({"i":"dev-1"})");
    Send(req);
    ASSERT_TRUE(Finish(req));

    const auto log = http_.Requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].path, "/account/register");
    // The path is cut at the query, while the target keeps it. Routes are matched on the path,
    // which is why "/account/register" serves this URL.
    EXPECT_EQ(log[0].target, "/account/register?x=1");
    EXPECT_EQ(log[0].Header("content-type"), "application/json");
    EXPECT_EQ(log[0].Header("Authorization"), "Bearer abc.def");
    // Headers that the caller did not set must not be added on the way.
    EXPECT_FALSE(log[0].Header("User-Agent"));
    EXPECT_FALSE(log[0].Header("Accept-Encoding"));
    EXPECT_EQ(log[0].body, R"({"i":"dev-1"})");

    EXPECT_EQ(req->responseCode(), 201);
    EXPECT_FALSE(req->isNetworkError());
    EXPECT_FALSE(req->isHttpError());
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->data(), R"({"ok":true})");
    EXPECT_EQ(req->GetResponseHeader("x-reply-id"), "42");
    // Reply headers are found whatever the case of the name asked for.
    EXPECT_EQ(req->GetResponseHeader("CONTENT-TYPE"), "application/json");
    EXPECT_FALSE(req->GetResponseHeader("X-Missing"));
}

TEST_F(WebRequests, SettingAHeaderAgainReplacesItWhateverTheCase) {
    http_.Route("GET", "/h", CannedReply::Json("{}"));
    ASSERT_TRUE(http_.Start());
    auto req = WebRequest::Create(http_.Url("/h"));
    req->SetRequestHeader("Accept", "text/plain");
    req->SetRequestHeader("accept", "application/json");
    Send(req);
    ASSERT_TRUE(Finish(req));
    const auto log = http_.Requests();
    ASSERT_EQ(log.size(), 1u);
    int accepts = 0;
    // Each match adds one. Both spellings are counted, because the test does not fix which of them
    // survives, only that one line is sent with the later value.
    for (const auto& h : log[0].headers) accepts += (h.name == "Accept" || h.name == "accept");
    EXPECT_EQ(accepts, 1);
    EXPECT_EQ(log[0].Header("Accept"), "application/json");
}

TEST_F(WebRequests, RepliesAreDeliveredAsTheyCame) {
    struct Case {
        const char* name;
        CannedReply reply;
        long status;
        // Also decides whether error text is expected: a 404 must have some, a 200 none.
        bool httpError;
    };
    const std::vector<Case> cases = {
        {"empty", CannedReply::Status(200), 200, false},
        {"html", CannedReply::NotJson(), 200, false},
        {"array", CannedReply::TopLevelArray(), 200, false},
        {"not-found", CannedReply::Status(404, "{}"), 404, true},
        {"gone", CannedReply::Status(410, R"({"u":5})"), 410, true},
        {"gateway", CannedReply::Status(504), 504, true},
    };
    // The case name serves as the path too, so "gone" is fetched from "/gone".
    for (const auto& c : cases) http_.Route("GET", std::string("/") + c.name, c.reply);
    ASSERT_TRUE(http_.Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto req = Send(WebRequest::Create(http_.Url(std::string("/") + c.name)));
        ASSERT_TRUE(Finish(req));
        EXPECT_EQ(req->responseCode(), c.status);
        EXPECT_EQ(req->isHttpError(), c.httpError);
        EXPECT_FALSE(req->isNetworkError());
        EXPECT_EQ(req->error().empty(), !c.httpError);
        // The body comes through unchanged, whether it is empty, not JSON or part of an error
        // reply.
        EXPECT_EQ(req->data(), c.reply.body);
    }
}

TEST_F(WebRequests, ATimeoutGivesStatusZeroAndANetworkError) {
    http_.Route("POST", "/player/value", CannedReply::Hang());
    ASSERT_TRUE(http_.Start());
    auto req = WebRequest::Create(http_.Url("/player/value"), "POST");
    req->SetBody("{}");
    // The server never answers, so the request's own limit of 1 second has to end it. The 10
    // seconds given to Finish are only a bound for the test.
    req->SetTimeout(1);
    Send(req);
    ASSERT_TRUE(Finish(req, 10));
    // The server did get the request, so the failure is a missing reply and not a missing
    // connection.
    EXPECT_EQ(http_.RequestCount(), 1u);
    EXPECT_EQ(req->responseCode(), 0);
    EXPECT_TRUE(req->isNetworkError());
    EXPECT_FALSE(req->isHttpError());
    // The first letter is left out so that both "Timeout" and "timeout" match.
    EXPECT_NE(req->error().find("imeout"), std::string::npos) << req->error();
}

TEST_F(WebRequests, NoServerGivesStatusZeroAndANetworkError) {
    // Started only to obtain a URL with a real port, which is read before the server is stopped.
    ASSERT_TRUE(http_.Start());
    const std::string url = http_.Url("/status/check/a");
    http_.Stop();  // the port is closed now
    auto req = Send(WebRequest::Create(url));
    ASSERT_TRUE(Finish(req));
    EXPECT_EQ(req->responseCode(), 0);
    EXPECT_TRUE(req->isNetworkError());
    EXPECT_FALSE(req->error().empty());
}

TEST_F(WebRequests, AHeaderWithALineBreakIsNeverSent) {
    http_.Route("GET", "/h", CannedReply::Json("{}"));
    ASSERT_TRUE(http_.Start());
    auto req = WebRequest::Create(http_.Url("/h"));
    // Written out as it stands, this value would end its line and begin a second header.
    req->SetRequestHeader("X-Name", "a\r\nX-Injected: 1");
    Send(req);
    ASSERT_TRUE(Finish(req));
    EXPECT_TRUE(req->isNetworkError());
    EXPECT_EQ(req->responseCode(), 0);
    // The whole request is refused; it is not sent with the header left out or shortened.
    EXPECT_EQ(http_.RequestCount(), 0u);
}

TEST_F(WebRequests, HttpsWorksWithTheTestCaAndFailsWithoutIt) {
    https_.Route("GET", "/status/check/a", CannedReply::Json(R"({"m":"1.0"})"));
    ASSERT_TRUE(https_.Start());

    // The fixture has cleared the extra CA file, so nothing vouches for the test server's
    // certificate yet.
    auto untrusted = Send(WebRequest::Create(https_.Url("/status/check/a")));
    ASSERT_TRUE(Finish(untrusted));
    EXPECT_TRUE(untrusted->isNetworkError());
    EXPECT_EQ(untrusted->responseCode(), 0);
    EXPECT_NE(untrusted->error().find("certificate"), std::string::npos) << untrusted->error();

    // Takes effect for requests sent from now on, without a new transport. The second request
    // differs from the first only in this setting.
    ASSERT_TRUE(CurlWebTransport::SetExtraCaFile(FakeServer::CaFile()));
    auto trusted = Send(WebRequest::Create(https_.Url("/status/check/a")));
    ASSERT_TRUE(Finish(trusted));
    EXPECT_FALSE(trusted->isNetworkError()) << trusted->error();
    EXPECT_EQ(trusted->responseCode(), 200);
    EXPECT_EQ(trusted->data(), R"({"m":"1.0"})");
}

TEST_F(WebRequests, TheHostNameIsCheckedToo) {
    https_.Route("GET", "/x", CannedReply::Json("{}"));
    ASSERT_TRUE(https_.Start());
    ASSERT_TRUE(CurlWebTransport::SetExtraCaFile(FakeServer::CaFile()));
    // The certificate names 127.0.0.1 only; localhost reaches the same server under another name.
    auto req = Send(WebRequest::Create("https://localhost:" + std::to_string(https_.port()) + "/x"));
    ASSERT_TRUE(Finish(req));
    EXPECT_TRUE(req->isNetworkError());
    EXPECT_EQ(req->responseCode(), 0);
    EXPECT_NE(req->error().find("localhost"), std::string::npos) << req->error();
    // The connection is given up during the TLS handshake, before any HTTP request goes out.
    EXPECT_EQ(https_.RequestCount(), 0u);
}

TEST_F(WebRequests, AnUnreadableCaFileIsReportedAndTrustsNothingExtra) {
    // The failure is told twice, by the return value and by an error in the log.
    EXPECT_FALSE(CurlWebTransport::SetExtraCaFile("/nonexistent/ca.pem"));
    EXPECT_TRUE(log_->ContainsError("cannot read the CA file"));
}

// Records, per frame, whether the request was already done when Update ran.
class Watcher : public engine::Behaviour {
  public:
    std::shared_ptr<WebRequest> req;
    bool doneAtUpdate = false;
    // Overwritten on each pass, so after a step it tells how things stood when that frame's Update
    // ran. The null check covers passes before a request is set.
    void Update() override { doneAtUpdate = req && req->isDone(); }
};

TEST_F(WebRequests, CompletionRunsOnTheMainThreadInTheQueueStepOfAFrame) {
    http_.Route("GET", "/ping", CannedReply::Json("{}"));
    ASSERT_TRUE(http_.Start());
    auto req = WebRequest::Create(http_.Url("/ping"));
    auto* watcher = engine::GameObject::Create("watcher")->AddComponent<Watcher>();
    watcher->req = req;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id callbackThread;
    // No real frame has this number, so a callback that never ran would fail the comparison below.
    int64_t callbackFrame = -1;
    req->OnCompleted([&] {
        callbackThread = std::this_thread::get_id();
        callbackFrame = engine::Time::frameCount();
    });
    Send(req);

    // Wait, without stepping, until the reply has been handed over for the main thread.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sleeps instead of stepping, because a step would run the queue and hide the state to be
    // checked. The limit keeps a lost reply from blocking the test for good.
    while (engine::MainThreadQueue::Pending() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(engine::MainThreadQueue::Pending(), 1u);
    // The reply is waiting in the queue, yet the request is not done: the main thread applies it
    // when the queue runs.
    EXPECT_FALSE(req->isDone());

    StepFrames(1);
    EXPECT_TRUE(req->isDone());
    EXPECT_EQ(callbackThread, mainThread);
    // The callback ran within the single frame stepped above, not in a later one.
    EXPECT_EQ(callbackFrame, frame());
    EXPECT_TRUE(watcher->doneAtUpdate);  // done before the frame's Update pass
}

class Caller : public engine::Behaviour {
  public:
    // Stays -1 until the routine has finished. Zero would not do as a start value, since a request
    // without a reply reports 0.
    long status = -1;
    // The URL is taken by value, so the coroutine keeps its own copy. The caller passes a
    // temporary, and a reference to it would dangle once the routine is suspended.
    engine::Routine Fetch(std::string url) {
        auto req = WebRequest::Create(url);
        // Suspends the routine until the request is done, so the status read next is that of the
        // reply.
        co_await req->SendWebRequest();
        status = req->responseCode();
    }
};

TEST_F(WebRequests, ARoutineAwaitsTheRequest) {
    http_.Route("GET", "/status/check/a", CannedReply::Json("{}", 202));
    ASSERT_TRUE(http_.Start());
    auto* caller = engine::GameObject::Create("caller")->AddComponent<Caller>();
    caller->StartRoutine(caller->Fetch(http_.Url("/status/check/a")));
    ASSERT_TRUE(StepUntil(*engine_, [&] { return caller->status != -1; }));
    EXPECT_EQ(caller->status, 202);
}

// One request kept and sent again (the connectivity probe): each send asks again with the same
// headers and reads its own reply; a send while one is in flight is refused.
TEST_F(WebRequests, ARequestSentAgainAsksAgainAndReadsItsNewReply) {
    // Counts the requests that reach the route, so the first gets a 200 and later ones a 503. The
    // two replies differ in status and body, which shows any leftover from the first.
    int served = 0;
    http_.Route("GET", "/probe", [&served](const RecordedRequest&) {
        ++served;
        return served == 1 ? CannedReply::Json(R"("first")") : CannedReply::Status(503, "later");
    });
    ASSERT_TRUE(http_.Start());
    auto req = WebRequest::Create(http_.Url("/probe"));
    req->SetRequestHeader("X-Probe", "yes");
    req->SetTimeout(5);
    // SendAgain serves for the first send as well; no SendWebRequest has to come before it.
    req->SendAgain();
    req->SendAgain();  // still in flight: refused
    ASSERT_TRUE(Finish(req));
    EXPECT_TRUE(log_->Contains("still in flight"));
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_EQ(req->data(), R"("first")");

    req->SendAgain();
    EXPECT_FALSE(req->isDone());
    EXPECT_EQ(req->responseCode(), 0);  // the last reply is gone with the new send
    EXPECT_TRUE(req->data().empty());
    ASSERT_TRUE(Finish(req));
    EXPECT_EQ(req->responseCode(), 503);
    EXPECT_TRUE(req->isHttpError());
    EXPECT_EQ(req->data(), "later");

    const auto asked = http_.Requests();
    // SendAgain was called three times and the server saw two requests, as the call made in flight
    // was refused.
    ASSERT_EQ(asked.size(), 2u);
    // The header was set once, before the first send, and must be there on the second.
    for (const auto& r : asked) EXPECT_EQ(r.Header("X-Probe").value_or(""), "yes");
}

TEST_F(WebRequests, ManyRequestsAreInFlightAtOnce) {
    // Each request is held until all of them have arrived: a one-at-a-time transport would stall.
    constexpr int kCount = 12;
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    http_.Route("GET", "/uploads", FakeServer::Handler([&](const RecordedRequest&) {
                    std::unique_lock<std::mutex> lock(m);
                    ++arrived;
                    cv.notify_all();
                    // Waiting releases the lock, so the other handlers can get in and count
                    // themselves. The twelfth arrival makes the condition true and its notify_all
                    // wakes the rest. If fewer than twelve arrive within 8 seconds, wait_for
                    // returns false and the handler answers 503.
                    const bool all =
                        cv.wait_for(lock, std::chrono::seconds(8), [&] { return arrived >= kCount; });
                    return all ? CannedReply::Json("{}") : CannedReply::Status(503);
                }));
    ASSERT_TRUE(http_.Start());
    std::vector<std::shared_ptr<WebRequest>> reqs;
    // All are sent before the first frame is stepped, so none of them waits for another to
    // complete.
    for (int i = 0; i < kCount; ++i) reqs.push_back(Send(WebRequest::Create(http_.Url("/uploads"))));
    ASSERT_TRUE(StepUntil(*engine_, [&] {
        for (auto& r : reqs)
            if (!r->isDone()) return false;
        return true;
    }));
    // A single 503 here means that some request was held back until a handler gave up waiting.
    for (auto& r : reqs) EXPECT_EQ(r->responseCode(), 200);
}

TEST_F(WebRequests, CallbacksRunInCompletionOrder) {
    // The slow request is sent first but answered half a second later, so sending order and
    // completion order differ.
    http_.Route("GET", "/slow", CannedReply::Json(R"("slow")").Delayed(0.5));
    http_.Route("GET", "/fast", CannedReply::Json(R"("fast")"));
    ASSERT_TRUE(http_.Start());
    std::vector<std::string> order;
    auto slow = WebRequest::Create(http_.Url("/slow"));
    auto fast = WebRequest::Create(http_.Url("/fast"));
    // The callbacks read the body when they run, so the list also shows that each request has its
    // own reply by then. Capturing by reference keeps a request from owning itself through its own
    // callback.
    slow->OnCompleted([&] { order.push_back(slow->data()); });
    fast->OnCompleted([&] { order.push_back(fast->data()); });
    Send(slow);
    Send(fast);
    ASSERT_TRUE(StepUntil(*engine_, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{R"("fast")", R"("slow")"}));
}

TEST_F(WebRequests, ATransportStopsPromptlyWithARequestStillHanging) {
    http_.Route("GET", "/hang", CannedReply::Hang());
    ASSERT_TRUE(http_.Start());
    bool answered = false;
    // A transport of its own, not the one behind WebRequest, so the test can destroy it at a
    // chosen moment.
    auto transport = std::make_unique<CurlWebTransport>();
    platform::WebRequestData data;
    data.method = "GET";
    data.url = http_.Url("/hang");
    transport->Send(data, [&](platform::WebResponse) { answered = true; });
    // Waits until the server has the request. Destroying the transport earlier might catch it
    // before it had connected, which is not the case meant here.
    ASSERT_TRUE(StepUntil(*engine_, [&] { return http_.RequestCount() == 1; }));
    EXPECT_EQ(transport->inFlight(), 1u);
    const auto before = std::chrono::steady_clock::now();
    // The destructor must drop the hanging request and not wait for a reply, as this route gives
    // none and no time-out was set on the data.
    transport.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    // Destroying the transport must not call back for a request it abandons.
    EXPECT_FALSE(answered);
}

// A headless run fixes each reply to the sixth frame after its send: a quick reply waits for
// it, a slow one is waited for, and a hung one ends in its time-out on that frame too.
TEST_F(WebRequests, FixedAnswerFramesGiveEveryReplyItsFrame) {
    http_.Route("GET", "/quick", CannedReply::Json("{}"));
    http_.Route("GET", "/slow", CannedReply::Json("{}").Delayed(0.3));
    http_.Route("GET", "/hung", CannedReply::Hang());
    ASSERT_TRUE(http_.Start());
    // Static state of the queue, so it is set back to 0 below. It has to be in force before the
    // sends, as the frame of a reply is counted from its send.
    engine::MainThreadQueue::SetAnswerFrames(6);
    StepFrames(2);
    auto quick = Send(WebRequest::Create(http_.Url("/quick")));
    auto slow = Send(WebRequest::Create(http_.Url("/slow")));
    auto hung = WebRequest::Create(http_.Url("/hung"));
    // Without a time-out the hung request would have no result to deliver on the sixth frame.
    hung->SetTimeout(1);
    Send(hung);
    // No frame was stepped between the three sends, so they share this number and are due
    // together.
    const int64_t sent = frame();
    // the quick reply is in long before its frame
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http_.RequestCount() < 3 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The server has seen all three by now. The pause lets the quick reply travel back, so that it
    // is really held for its frame below and not merely late.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Covers frames sent + 1 to sent + 5, on which nothing may complete, not even the reply that
    // is already in.
    for (int i = 1; i < 6; ++i) {
        StepFrames(1);
        EXPECT_FALSE(quick->isDone() || slow->isDone() || hung->isDone()) << "frame " << frame();
    }
    // The sixth step has to wait in real time: about 0.3 seconds for the slow reply and 1 second
    // for the time-out, both counted from the send.
    StepFrames(1);
    engine::MainThreadQueue::SetAnswerFrames(0);
    EXPECT_EQ(frame(), sent + 6);
    EXPECT_TRUE(quick->isDone() && slow->isDone() && hung->isDone());
    EXPECT_EQ(quick->responseCode(), 200);
    EXPECT_EQ(slow->responseCode(), 200);
    EXPECT_TRUE(hung->isNetworkError());
}

}  // namespace
}  // namespace zvtest
