// The request layer: what a WWWRequest sends, how replies are classified, the compression switches
// (turned on against the loopback backend), and the executor singleton.
#include "backend/www_request.h"

#include <zlib.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "backend/www_request_executor.h"
#include "backend_fixture.h"
#include "engine/engine.h"
#include "support/fake_web_transport.h"

namespace zvtest {
namespace {

// Both callbacks raise the same counter, so a request that answers twice, or with success and
// failure, shows up. The code starts at -1 because 0 is a real outcome, the one for an exchange
// without a reply.
struct Outcome {
    int calls = 0;
    bool success = false;
    int code = -1;
    std::string text;
};

// The callbacks keep a reference to the outcome, so it has to outlive the request's answer. The
// user agent is skipped, which lets the header test expect none at all.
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
    // The method is given in lower case and read back in capitals. An empty token counts as no
    // authorization, so callers can pass one where no sign-in is needed.
    WWWRequest req("https://x/v1/a", "post", std::string(""));
    EXPECT_EQ(req.Method(), "POST");
    EXPECT_FALSE(req.NeedsAuthorization());
    req.SetAuthToken(std::nullopt);
    EXPECT_FALSE(req.AuthHeader);
    req.SetAuthToken("abc");
    EXPECT_EQ(req.AuthHeader, "Bearer abc");
    req.AddHeader("X-A", "1");
    // A second value under the same name replaces the first, leaving one header and not two.
    req.AddHeader("X-A", "2");
    EXPECT_EQ(req.GetHeaders().size(), 1u);
    EXPECT_EQ(req.GetHeaders().at("X-A"), "2");
    EXPECT_EQ(req.BodyForLog(), "body is null");
    // Set before the body, so the log text of a request carrying a receipt hides its content.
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
    // Both requests are under way together, so their order in the log is not fixed and they are
    // told apart by the header. If neither had a token, the first check below fails; if both had
    // one, the second does.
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
    // An empty body and bare JSON values such as 42 count as success. A top-level array gives 501,
    // while null and text that is no JSON give 415. HTTP errors keep their own status, even with a
    // JSON body.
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
        // Clears what earlier cases sent, so the count at the end of the loop is this case's
        // alone.
        backend.ClearRequests();
        Outcome out;
        // The test keeps no pointer to the request, so the request layer has to hold it until the
        // answer arrives.
        Request(backend.BaseUrl() + "/status/check/a", "GET", out)->Execute(false);
        ASSERT_TRUE(Until([&] { return out.calls > 0; }));
        // Gives a second answer or an unwanted resend time to appear before the counts are
        // checked.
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
    // The first exchange is still open here. A second send would raise the server's request count
    // to 2 once things settle.
    req->Execute(false);
    ASSERT_TRUE(Until([&] { return out.calls > 0; }));
    Settle();
    EXPECT_EQ(backend.RequestCount(), 1u);
    EXPECT_EQ(req->retryCount, 1);
}

TEST_F(RequestLayer, AnUnreachableServerGivesStatusZero) {
    // The address is taken while the server is still up, since the next line stops it.
    const std::string url = backend.BaseUrl() + "/status/check/a";
    backend.Stop();
    Outcome out;
    Request(url, "GET", out)->Execute(false);
    ASSERT_TRUE(Until([&] { return out.calls > 0; }));
    EXPECT_FALSE(out.success);
    // Zero differs from the outcome's starting -1, so the failure callback must have delivered it.
    EXPECT_EQ(out.code, 0);
}

TEST_F(RequestLayer, ATimeoutGivesStatusZeroUnderTheTwentySecondLimit) {
    auto web = std::make_shared<FakeWebTransport>();
    // The fake answers with a ready-made timeout, so the test covers the handling without waiting
    // out the real limit.
    web->SetDefault(platform::WebResponse::NoReply("Timeout was reached"));
    platform::WebRequest::SetTransport(web);
    Outcome out;
    Request("https://backend.test/v1/status/check/a", "GET", out)->Execute(false);
    StepFrames(3);
    // Put back before the checks: a failed ASSERT leaves the test at once and would otherwise
    // leave the fake transport in place for later tests.
    platform::WebRequest::SetTransport(nullptr);
    ASSERT_EQ(web->Requests().size(), 1u);
    EXPECT_EQ(web->Requests()[0].timeout, 20);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.text, "Timeout was reached");
}

// ---- the compression switches, off in the game, turned on here against the loopback backend

// zlib's own gzip of a text, apart from the game's writer
std::string ZlibGzip(const std::string& text) {
    z_stream z{};
    // Adding 16 to the window bits (15 + 16 = 31) makes zlib write a gzip header and trailer
    // instead of its own wrapper.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound plus some spare room lets a single deflate call with Z_FINISH complete the stream,
    // which the check for Z_STREAM_END relies on.
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts the unused tail of the buffer, so no zero bytes follow the gzip trailer. The broken
    // variants in the tests count their offsets from this end.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The switches are static and shared by every request in the process, so they are on only for the
// length of each test and go off again before the base teardown.
class GZipSwitches : public RequestLayer {
  protected:
    void SetUp() override {
        RequestLayer::SetUp();
        WWWRequestExecutor::EnableGZipRequest = true;
        WWWRequestExecutor::EnableGZipResponse = true;
    }
    void TearDown() override {
        WWWRequestExecutor::EnableGZipRequest = false;
        WWWRequestExecutor::EnableGZipResponse = false;
        RequestLayer::TearDown();
    }
    // A reply of the given bytes, marked as gzip and of a type the server never packs itself.
    static CannedReply Packed(std::string bytes) {
        // The bytes are passed on as they are, with no packing here. That lets the cases send
        // plain or damaged bytes under the gzip mark as well.
        CannedReply r = CannedReply::Json(std::move(bytes));
        r.contentType = "application/octet-stream";
        r.headers.push_back({"Content-Encoding", "gzip"});
        return r;
    }
    // Returns only after waiting for the answer, because the callbacks write to the local outcome.
    // Without a body argument the request goes out with no body set.
    Outcome Send(const std::string& path, const std::string& method, std::optional<std::string> body = {},
                 bool forceUnzip = false) {
        Outcome out;
        auto req = Request(backend.BaseUrl() + path, method, out);
        if (body) req->SetBody(*body);
        // Set before Execute, since it decides how the request is sent as well as how the reply is
        // read.
        req->ForceUnzip = forceUnzip;
        req->Execute(false);
        EXPECT_TRUE(Until([&] { return out.calls > 0; }));
        return out;
    }
};

TEST_F(GZipSwitches, BodiesOverThreeHundredBytesGoPackedAndForceUnzipSendsEverythingPlain) {
    const std::string route = "/test/echo";
    // The reply carries the size of the body the server ended up with after unpacking, so the
    // client's side can confirm the length too.
    backend.server().Route("POST", FakeBackend::kPrefix + route, [](const RecordedRequest& r) {
        return CannedReply::Json(R"({"n":)" + std::to_string(r.body.size()) + "}");
    });
    const std::string big = R"({"t":")" + std::string(400, 'x') + R"("})";
    // The JSON around the text takes 8 characters, 6 before and 2 after, so 292 letters make
    // exactly 300 bytes. This sits on the limit and must stay plain; the big body has 408 bytes
    // and is packed.
    const std::string small = R"({"t":")" + std::string(300 - 8, 'x') + R"("})";
    ASSERT_EQ(small.size(), 300u);
    struct Case {
        const char* name;
        std::string body;
        bool forceUnzip;
        bool packed;
    };
    const Case cases[] = {{"over 300 bytes", big, false, true},
                          {"exactly 300 bytes", small, false, false},
                          {"forced plain", big, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.ClearRequests();
        const Outcome out = Send(route, "POST", c.body, c.forceUnzip);
        ASSERT_TRUE(out.success) << out.code << " " << out.text;
        EXPECT_EQ(out.text, R"({"n":)" + std::to_string(c.body.size()) + "}");
        const auto log = backend.Requests("POST", route);
        ASSERT_EQ(log.size(), 1u);
        // the server unpacked the body with its own zlib: the text arrived whole
        EXPECT_EQ(log[0].body, c.body);
        EXPECT_EQ(log[0].Header("Content-Encoding"),
                  c.packed ? std::optional<std::string>("gzip") : std::nullopt);
        // Asking for a packed reply does not depend on the body's size: the 300-byte case still
        // asks, and only the forced plain one leaves the header out.
        EXPECT_EQ(log[0].Header("Accept-Encoding"),
                  c.forceUnzip ? std::nullopt : std::optional<std::string>("gzip"));
    }
    // a GET has no body to pack, and still asks for a packed reply
    backend.ClearRequests();
    EXPECT_TRUE(Send("/status/check/a", "GET").success);
    EXPECT_FALSE(backend.Requests("GET", "/status/check/a")[0].Header("Content-Encoding"));
    EXPECT_EQ(backend.Requests("GET", "/status/check/a")[0].Header("Accept-Encoding"), "gzip");
}

// A send again after a 504 packs the plain body once more, never the packed one.
TEST_F(GZipSwitches, ARetriedRequestIsPackedOnlyOnce) {
    // The destructor turns retries off again on every way out, including a failed ASSERT, so the
    // static switch does not reach other tests.
    struct RetryOn {
        RetryOn() { WWWRequest::RETRY_REQUESTS = true; }
        ~RetryOn() { WWWRequest::RETRY_REQUESTS = false; }
    } retry;
    // The route's handler owns a share of the counter, so it stays valid even if the route
    // outlives this test body. It is atomic because the server may call the handler from a thread
    // of its own.
    auto calls = std::make_shared<std::atomic<int>>(0);
    backend.server().Route("POST", std::string(FakeBackend::kPrefix) + "/test/flaky",
                           [calls](const RecordedRequest& r) {
                               // The old value is compared, so the first request gets the 504 and
                               // every later one gets the JSON reply.
                               if (calls->fetch_add(1) == 0) return CannedReply::Status(504);
                               return CannedReply::Json(R"({"n":)" + std::to_string(r.body.size()) + "}");
                           });
    // At 1008 bytes the body is over the packing limit, so both sends are packed.
    const std::string body = R"({"t":")" + std::string(1000, 'y') + R"("})";
    const Outcome out = Send("/test/flaky", "POST", body);
    ASSERT_TRUE(out.success) << out.code;
    const auto log = backend.Requests("POST", "/test/flaky");
    ASSERT_EQ(log.size(), 2u);
    for (const RecordedRequest& r : log) {
        EXPECT_EQ(r.Header("Content-Encoding"), "gzip");
        // A body packed twice would still be gzip after the server unpacks it once, and would not
        // match the plain text here.
        EXPECT_EQ(r.body, body);
    }
}

TEST_F(GZipSwitches, APackedReplyIsReadUnpackedAndABrokenOneFailsAsNotJsonWithALine) {
    const std::string json = R"({"m":"1.0","c":")" + std::string(2000, 'c') + R"("})";
    const std::string packed = ZlibGzip(json);
    std::string badSum = packed;
    // A gzip stream ends with four bytes of check sum and four of length, so the fifth byte from
    // the end is the last of the check sum. Flipping one bit there leaves the data and the length
    // intact, and only the sum is wrong.
    badSum[badSum.size() - 5] = static_cast<char>(badSum[badSum.size() - 5] ^ 1);
    struct Case {
        const char* name;
        CannedReply reply;
        bool success;
        const char* logged;  // part of the warning, or none
    };
    // The gzip mark alone does not fail a reply: plain bytes without the magic are read as they
    // came. Once the magic is there the stream has to unpack whole, so half of it, a wrong sum or
    // garbage all fail.
    const Case cases[] = {
        {"packed", Packed(packed), true, nullptr},
        {"marked but plain", Packed(json), true, nullptr},  // no gzip magic: read as it came
        {"cut short", Packed(packed.substr(0, packed.size() / 2)), false, "cut off"},
        {"wrong check sum", Packed(badSum), false, "not a sound gzip stream"},
        {"magic and garbage", Packed("\x1F\x8B" + std::string(64, '\x01')), false, "not a sound gzip stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Fault("GET", "/status/check/a", c.reply);
        // Each case must log its own warning; without this, the warning of an earlier case could
        // satisfy the check.
        log_->Clear();
        const Outcome out = Send("/status/check/a", "GET");
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.success, c.success);
        if (c.success) {
            EXPECT_EQ(out.text, json);
        } else {
            // A reply that does not unpack gets the same code as one that is not JSON, so callers
            // need no separate case for it.
            EXPECT_EQ(out.code, 415);
        }
        if (c.logged) {
            EXPECT_TRUE(log_->Contains("[WWWRequestExecutor] the gzip reply of " + backend.BaseUrl() +
                                       "/status/check/a does not unpack"));
            EXPECT_TRUE(log_->Contains(c.logged));
        }
    }
    // with the switch off the packed bytes are not read as gzip
    WWWRequestExecutor::EnableGZipResponse = false;
    backend.Fault("GET", "/status/check/a", Packed(packed));
    const Outcome off = Send("/status/check/a", "GET");
    // The same bytes succeeded as the first case above, so the switch alone makes the difference.
    EXPECT_FALSE(off.success);
    EXPECT_EQ(off.code, 415);
}

// Records what a waiting routine finds at the moment it resumes, which the test could not tell
// from the final state alone.
struct Awaiter : engine::Behaviour {
    std::shared_ptr<WWWRequest> req;
    bool resumed = false;
    const Outcome* out = nullptr;
    int callsSeenOnResume = -1;
    // The request is taken by value, so the suspended routine holds its own share of it until the
    // exchange ends.
    engine::Routine Run(std::shared_ptr<WWWRequest> r) {
        co_await r->ExecuteAsRoutine();
        resumed = true;
        // Copied as soon as the routine resumes. A value of 1 shows that the callbacks ran before
        // the waiting routine went on.
        callsSeenOnResume = out->calls;
    }
};

TEST_F(RequestLayer, ARoutineCanAwaitTheExchange) {
    Outcome out;
    auto req = Request(backend.BaseUrl() + "/status/check/a", "GET", out);
    auto* waiter = engine::GameObject::Create("Waiter")->AddComponent<Awaiter>();
    // Has to be set before the routine resumes, because Run reads the outcome through this pointer
    // without a check.
    waiter->out = &out;
    waiter->StartRoutine(waiter->Run(req));
    ASSERT_TRUE(Until([&] { return waiter->resumed; }));
    EXPECT_EQ(waiter->callsSeenOnResume, 1);
    EXPECT_TRUE(out.success);
    // An awaited exchange leaves the count at 0, unlike the test with two Execute calls, which
    // ends at 1.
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
    // The second copy is looked for only after a frame, which gives its removal time to finish.
    // The whole "Extra" object goes, not just the component.
    StepFrames(1);
    EXPECT_EQ(engine_->Find("Extra"), nullptr);
    // The copy must not take over as the instance, or callers would be handed an object that is
    // going away.
    EXPECT_EQ(WWWRequestExecutor::Instance(), first);
}

}  // namespace
}  // namespace zvtest
