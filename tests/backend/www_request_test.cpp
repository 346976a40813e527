// The request layer: what a WWWRequest sends, how replies are classified, and the executor singleton.
#include "backend/www_request.h"

#include <memory>

#include "backend/www_request_executor.h"
#include "backend_fixture.h"
#include "engine/engine.h"
#include "support/fake_web_transport.h"

namespace zvtest {
namespace {

struct Outcome {
    int calls = 0;
    bool success = false;
    int code = -1;
    std::string text;
};

std::shared_ptr<WWWRequest> Request(const std::string& url, const std::string& method, Outcome& out,
                                    const std::optional<std::string>& token = std::nullopt) {
    auto req = std::make_shared<WWWRequest>(url, method, token);
    req->SkipUserAgent = true;
    req->OnSuccess.push_back([&out](const std::string& reply) {
        ++out.calls;
        out.success = true;
        out.text = reply;
    });
    req->OnFailure.push_back([&out](int32_t code, const std::string& reason) {
        ++out.calls;
        out.code = code;
        out.text = reason;
    });
    return req;
}

TEST(WWWRequestShape, MethodAuthorizationAndHeaders) {
    WWWRequest req("https://x/v1/a", "post", std::string(""));
    EXPECT_EQ(req.Method(), "POST");
    EXPECT_FALSE(req.NeedsAuthorization());
    req.SetAuthToken(std::nullopt);
    EXPECT_FALSE(req.AuthHeader);
    req.SetAuthToken("abc");
    EXPECT_EQ(req.AuthHeader, "Bearer abc");
    req.AddHeader("X-A", "1");
    req.AddHeader("X-A", "2");
    EXPECT_EQ(req.GetHeaders().size(), 1u);
    EXPECT_EQ(req.GetHeaders().at("X-A"), "2");
    EXPECT_EQ(req.BodyForLog(), "body is null");
    req.Sensitive = true;
    req.SetBody(R"({"r":"receipt"})");
    EXPECT_EQ(req.BodyForLog(), "<redacted>");
}

class RequestLayer : public BackendFixture {};

TEST_F(RequestLayer, SendsTheFixedHeadersAndTheTokenOnlyWhenGiven) {
    Outcome plain, authorised;
    auto a = Request(backend.BaseUrl() + "/status/check/a", "get", plain, std::string(""));
    a->Execute(false);
    auto b = Request(backend.BaseUrl() + "/status/check/a", "GET", authorised, std::string("tok.en"));
    b->Execute(false);
    ASSERT_TRUE(Until([&] { return plain.calls && authorised.calls; }));
    const auto log = backend.Requests("GET", "/status/check/a");
    ASSERT_EQ(log.size(), 2u);
    for (const auto& r : log) {
        EXPECT_EQ(r.Header("Accept"), "application/json");
        EXPECT_EQ(r.Header("Content-Type"), "application/json");
        EXPECT_FALSE(r.Header("User-Agent"));
        EXPECT_FALSE(r.Header("Accept-Encoding"));
        EXPECT_FALSE(r.Header("Content-Encoding"));
    }
    const auto withToken = log[0].Header("Authorization") ? log[0] : log[1];
    const auto without = log[0].Header("Authorization") ? log[1] : log[0];
    EXPECT_EQ(withToken.Header("Authorization"), "Bearer tok.en");
    EXPECT_FALSE(without.Header("Authorization"));
}

TEST_F(RequestLayer, RepliesAreClassifiedAndAnswerOnce) {
    struct Case {
        CannedReply reply;
        bool success;
        int code;          // on failure
        std::string text;  // on success
    };
    const std::vector<Case> cases = {
        {CannedReply::Status(200, ""), true, 0, ""},
        {CannedReply::TopLevelArray(), false, 501, ""},
        {CannedReply::Json("null"), false, 415, ""},
        {CannedReply::NotJson(), false, 415, ""},
        {CannedReply::Json("42"), true, 0, "42"},
        {CannedReply::Json("{}"), true, 0, "{}"},
        {CannedReply::Json(R"("text")"), true, 0, R"("text")"},
        {CannedReply::Status(503, R"({"e":1})"), false, 503, ""},
        {CannedReply::Status(504), false, 504, ""},  // no retry: the switch is off
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        backend.Fault("GET", "/status/check/a", cases[i].reply);
        backend.ClearRequests();
        Outcome out;
        Request(backend.BaseUrl() + "/status/check/a", "GET", out)->Execute(false);
        ASSERT_TRUE(Until([&] { return out.calls > 0; }));
        Settle();
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.success, cases[i].success);
        if (cases[i].success)
            EXPECT_EQ(out.text, cases[i].text);
        else
            EXPECT_EQ(out.code, cases[i].code);
        EXPECT_EQ(backend.RequestCount(), 1u);
    }
}

TEST_F(RequestLayer, ASecondExecuteSendsNothing) {
    Outcome out;
    auto req = Request(backend.BaseUrl() + "/status/check/a", "GET", out);
    req->Execute(false);
    req->Execute(false);
    ASSERT_TRUE(Until([&] { return out.calls > 0; }));
    Settle();
    EXPECT_EQ(backend.RequestCount(), 1u);
    EXPECT_EQ(req->retryCount, 1);
}

TEST_F(RequestLayer, AnUnreachableServerGivesStatusZero) {
    const std::string url = backend.BaseUrl() + "/status/check/a";
    backend.Stop();
    Outcome out;
    Request(url, "GET", out)->Execute(false);
    ASSERT_TRUE(Until([&] { return out.calls > 0; }));
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.code, 0);
}

TEST_F(RequestLayer, ATimeoutGivesStatusZeroUnderTheTwentySecondLimit) {
    auto web = std::make_shared<FakeWebTransport>();
    web->SetDefault(platform::WebResponse::NoReply("Timeout was reached"));
    platform::WebRequest::SetTransport(web);
    Outcome out;
    Request("https://backend.test/v1/status/check/a", "GET", out)->Execute(false);
    StepFrames(3);
    platform::WebRequest::SetTransport(nullptr);
    ASSERT_EQ(web->Requests().size(), 1u);
    EXPECT_EQ(web->Requests()[0].timeout, 20);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.text, "Timeout was reached");
}

struct Awaiter : engine::Behaviour {
    std::shared_ptr<WWWRequest> req;
    bool resumed = false;
    const Outcome* out = nullptr;
    int callsSeenOnResume = -1;
    engine::Routine Run(std::shared_ptr<WWWRequest> r) {
        co_await r->ExecuteAsRoutine();
        resumed = true;
        callsSeenOnResume = out->calls;
    }
};

TEST_F(RequestLayer, ARoutineCanAwaitTheExchange) {
    Outcome out;
    auto req = Request(backend.BaseUrl() + "/status/check/a", "GET", out);
    auto* waiter = engine::GameObject::Create("Waiter")->AddComponent<Awaiter>();
    waiter->out = &out;
    waiter->StartRoutine(waiter->Run(req));
    ASSERT_TRUE(Until([&] { return waiter->resumed; }));
    EXPECT_EQ(waiter->callsSeenOnResume, 1);
    EXPECT_TRUE(out.success);
    EXPECT_EQ(req->retryCount, 0);
}

TEST_F(RequestLayer, TheExecutorIsOneKeptObjectAndASecondCopyRemovesItself) {
    WWWRequestExecutor* first = WWWRequestExecutor::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "WWWRequestExecutor");
    EXPECT_TRUE(first->gameObject()->kept());
    EXPECT_TRUE(first->Initialized());
    EXPECT_EQ(WWWRequestExecutor::Instance(), first);
    auto* extra = engine::GameObject::Create("Extra");
    extra->AddComponent<WWWRequestExecutor>();
    StepFrames(1);
    EXPECT_EQ(engine_->Find("Extra"), nullptr);
    EXPECT_EQ(WWWRequestExecutor::Instance(), first);
}

}  // namespace
}  // namespace zvtest
