// The scripted web transport that game tests use instead of the network.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/web_request.h"
#include "support/engine_fixture.h"
#include "support/fake_web_transport.h"

using platform::WebRequest;
using platform::WebResponse;

namespace zvtest {
namespace {

// Checks the scripted transport that stands in for the network: replies are set up by method and
// URL, and a request gets its reply when a frame is stepped. The fixture installs one fake as the
// transport shared by all requests, after the engine is up, and takes it out before the engine
// goes down. Sends with no script end as network errors, and held ones wait until the test answers
// them by index. What was sent can be read back from the fake.
class FakeTransport : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WebRequest::SetTransport(web_);
    }
    void TearDown() override {
        WebRequest::SetTransport(nullptr);
        EngineFixture::TearDown();
    }
    std::shared_ptr<FakeWebTransport> web_ = std::make_shared<FakeWebTransport>();
};

TEST_F(FakeTransport, AScriptedReplyCompletesInTheNextFrameAndTheSendIsLogged) {
    web_->Reply("POST", "https://b.test/v1/ads", WebResponse::Reply(200, "{}", {{"X-Id", "7"}}));
    auto req = WebRequest::Create("https://b.test/v1/ads", "POST");
    req->SetRequestHeader("Authorization", "Bearer t0k3n");
    req->SetBody("[]");
    req->SetTimeout(5);
    req->SendWebRequest();
    // The reply is already known, but it is not applied inside the send; a request completes only
    // when a frame runs.
    EXPECT_FALSE(req->isDone());
    StepFrames(1);
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(req->responseCode(), 200);
    // The header was scripted as "X-Id", so the lookup ignores case.
    EXPECT_EQ(req->GetResponseHeader("x-id"), "7");

    const auto sent = web_->Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(platform::FindHeader(sent[0].headers, "authorization"), "Bearer t0k3n");
    EXPECT_EQ(sent[0].body, "[]");
    EXPECT_EQ(sent[0].timeout, 5);
}

TEST_F(FakeTransport, AnUnscriptedSendGetsNoReply) {
    auto req = WebRequest::Create("https://b.test/v1/nowhere")->SendWebRequest();
    StepFrames(1);
    ASSERT_TRUE(req->isDone());
    // Status 0 means no reply came at all, which makes this a network error and not an HTTP error.
    EXPECT_EQ(req->responseCode(), 0);
    EXPECT_TRUE(req->isNetworkError());
    EXPECT_FALSE(req->isHttpError());
}

TEST_F(FakeTransport, HeldSendsCompleteInTheOrderTheyAreAnswered) {
    web_->Hold(true);
    std::vector<std::string> order;
    auto a = WebRequest::Create("https://b.test/a");
    auto b = WebRequest::Create("https://b.test/b");
    a->OnCompleted([&] { order.push_back("a"); });
    b->OnCompleted([&] { order.push_back("b"); });
    a->SendWebRequest();
    b->SendWebRequest();
    // Several frames pass to show that held requests are not completed by stepping alone.
    StepFrames(3);
    EXPECT_TRUE(order.empty());
    ASSERT_EQ(web_->held(), 2u);
    // The index follows the order of sending, so 1 is b. Answering b before a makes the completion
    // order differ from the sending order, and taking the higher index first leaves index 0
    // meaning a in either case.
    web_->Answer(1, WebResponse::Reply(410, R"({"u":3})"));
    web_->Answer(0, WebResponse::Reply(200, "{}"));
    StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(b->isHttpError());
    EXPECT_EQ(b->responseCode(), 410);
}

TEST_F(FakeTransport, ARequestIsSentOnce) {
    auto req = WebRequest::Create("https://b.test/once");
    req->SendWebRequest();
    req->SendWebRequest();
    StepFrames(1);
    // The second send is dropped with a log line, so the transport sees one request.
    EXPECT_EQ(web_->RequestCount(), 1u);
    EXPECT_TRUE(log_->Contains("already sent"));
}

}  // namespace
}  // namespace zvtest
