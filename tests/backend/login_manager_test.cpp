// The access token's stored form and expiry, and the login manager's guards, block and loop,
// stepped on a fixed clock.
#include "backend/login_manager.h"

#include "backend/access_token.h"
#include "backend_fixture.h"
#include "engine/main_thread_queue.h"
#include "engine/random.h"
#include "platform/crypto.h"

namespace zvtest {
namespace {

class AccessTokenTest : public BackendFixture {};

TEST_F(AccessTokenTest, AStoredTokenReadsBackUnchangedWhateverThePads) {
    const std::string jwt = MakeJwt(1700003600, kDevice);
    for (const std::string& token :
         {std::string("a"), std::string("abcde"), std::string("abcdef"), std::string(40, 'x'), jwt}) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            engine::Random::InitState(seed);
            const AccessToken stored(token);
            const std::string padded =
                Store().GetStringOrDefault(LocalStoreKey::KestrelAPIAuthorizationToken);
            const size_t extra = padded.size() - token.size();
            EXPECT_GE(extra, 10u);
            EXPECT_LE(extra, 18u);
            EXPECT_EQ(AccessToken().ToString(), token) << "seed " << seed;
        }
    }
    const AccessToken empty{std::string()};  // a reply without "a"
    EXPECT_EQ(AccessToken().ToString(), "");
    EXPECT_EQ(AccessToken().ExpiryTime(), 0);
}

TEST_F(AccessTokenTest, ExpiryIsReadFromThePayloadOnly) {
    const auto token = [](const std::string& payloadB64) { return "h." + payloadB64 + ".s"; };
    // a payload whose Base64 needs padding and holds "-" and "_" in the URL-safe alphabet
    const std::string tricky = R"({"exp":1700000500,"x":"??>>~~"})";
    const std::string url = platform::Base64UrlEncode(tricky);
    std::string standard = platform::Base64Encode(tricky);
    ASSERT_TRUE(url.find_first_of("-_") != std::string::npos);
    ASSERT_NE(url.size() % 4, 0u);
    struct Case {
        std::string token;
        int64_t exp;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"nodots", 0},
        {"h..s", 0},
        {token("!!!!"), 0},  // not Base64
        {token(platform::Base64UrlEncode("not json")), 0},
        {token(platform::Base64UrlEncode(R"({"sub":"x"})")), 0},  // no "exp"
        {token(url), 1700000500},
        {token(standard), 1700000500},
        {"h." + url, 1700000500},  // two parts are enough
    };
    for (const auto& c : cases) {
        AccessToken t;
        t.token = c.token;
        EXPECT_EQ(t.ExpiryTime(), c.exp) << c.token;
    }
}

class LoginTest : public BackendFixture {
  protected:
    void SetUp() override {
        BackendFixture::SetUp();
        CreateManagers();
    }
    void SetToken(int64_t exp) { KestrelAPI::SetAuthorizationToken(AccessToken(MakeJwt(exp))); }
};

TEST_F(LoginTest, LoggedInUntilTenSecondsBeforeExpiry) {
    const int64_t E = static_cast<int64_t>(kFixedNow) + 1000;
    SetToken(E);
    platform::Clock::SetFixed(static_cast<double>(E - 11));
    EXPECT_TRUE(LoginManager::IsLoggedIn());
    platform::Clock::SetFixed(static_cast<double>(E - 10));
    EXPECT_FALSE(LoginManager::IsLoggedIn());
}

TEST_F(LoginTest, DeclinedLoginsAnswerAtOnce) {
    Answers notRegistered;
    LoginManager::Login(notRegistered.OnLogin(), notRegistered.OnFailure());
    EXPECT_EQ(notRegistered.failures, (std::vector<int>{KestrelAPI::LocalCodes::LoginDeclined}));

    Register();
    Answers first, inFlight;
    LoginManager::Login(first.OnLogin(), first.OnFailure());
    EXPECT_TRUE(login->alreadyLoggingIn);
    LoginManager::Login(inFlight.OnLogin(), inFlight.OnFailure());
    EXPECT_EQ(inFlight.failures, (std::vector<int>{KestrelAPI::LocalCodes::LoginDeclined}));
    ASSERT_TRUE(Answered(first));
    EXPECT_EQ(first.successes, 1);
    EXPECT_FALSE(login->alreadyLoggingIn);
    EXPECT_EQ(Store().GetLong(LocalStoreKey::LastLoginTime), static_cast<int64_t>(kFixedNow));
    EXPECT_EQ(backend.Requests("POST", "/account/login").size(), 1u);
}

TEST_F(LoginTest, LoginsThatEndWithoutATokenClearTheFlag) {
    Register();
    struct Case {
        CannedReply reply;
        int code;
    };
    const std::vector<Case> cases = {{CannedReply::Status(403), 403},
                                     {CannedReply::Json("[]"), 501},
                                     {CannedReply::Json("12"), 415},
                                     {CannedReply::Status(500), 500}};
    for (const auto& c : cases) {
        backend.Fault("POST", "/account/login", c.reply);
        login->lastLoginAttempt = 0;
        Answers a;
        LoginManager::Login(a.OnLogin(), a.OnFailure());
        ASSERT_TRUE(Answered(a));
        EXPECT_EQ(a.failures, (std::vector<int>{c.code}));
        EXPECT_FALSE(login->alreadyLoggingIn);
        EXPECT_EQ(login->lastLoginAttempt, static_cast<int64_t>(kFixedNow));
    }
}

TEST_F(LoginTest, AFailedAttemptBlocksForThreeHundredSecondsAlsoAcrossARestart) {
    Register();
    backend.Fault("POST", "/account/login", CannedReply::Status(500));
    Answers failed;
    LoginManager::Login(failed.OnLogin(), failed.OnFailure());
    ASSERT_TRUE(Answered(failed));
    EXPECT_EQ(Store().GetLong(LocalStoreKey::LastLoginAttempt), static_cast<int64_t>(kFixedNow));

    // a restart: a new manager reads the attempt back
    engine::Destroy(login->gameObject());
    StepFrames(1);
    login = engine::GameObject::Create("__LoginManager__")->AddComponent<LoginManager>();
    EXPECT_EQ(login->lastLoginAttempt, static_cast<int64_t>(kFixedNow));
    backend.ClearFaults();
    backend.ClearRequests();

    platform::Clock::Advance(300);
    Answers blocked;
    LoginManager::Login(blocked.OnLogin(), blocked.OnFailure());
    EXPECT_EQ(blocked.failures, (std::vector<int>{KestrelAPI::LocalCodes::LoginDeclined}));
    EXPECT_FALSE(login->alreadyLoggingIn);

    platform::Clock::Advance(1);
    Answers allowed;
    LoginManager::Login(allowed.OnLogin(), allowed.OnFailure());
    ASSERT_TRUE(Answered(allowed));
    EXPECT_EQ(allowed.successes, 1);
    EXPECT_EQ(Store().GetLong(LocalStoreKey::LastLoginAttempt), 0);
    EXPECT_EQ(backend.Requests("POST", "/account/login").size(), 1u);
}

TEST_F(LoginTest, TheLoopChecksEveryMinuteFromTheFirstMinute) {
    Register();
    SetToken(static_cast<int64_t>(kFixedNow) + 30);  // valid at start: the client's own check stays quiet
    EXPECT_FALSE(login->alreadyLoggingIn);
    platform::Clock::Advance(40);  // now expired
    backend.Fault("POST", "/account/login", CannedReply::Status(500), 1);
    // Replies reach the game half a second of frames after their request, whatever the machine's
    // load: a fast reply would otherwise end the check inside the step that starts it.
    struct FixedReplies {
        FixedReplies() { engine::MainThreadQueue::SetAnswerFrames(30); }
        ~FixedReplies() { engine::MainThreadQueue::SetAnswerFrames(0); }
    };
    {
        FixedReplies fixedReplies;
        StepSeconds(59.9);
        EXPECT_FALSE(login->alreadyLoggingIn);  // no check before 60 s
        StepSeconds(0.2);
        EXPECT_TRUE(login->alreadyLoggingIn);  // the first check, failing
        ASSERT_TRUE(Until([&] { return !login->alreadyLoggingIn; }));
    }
    const int64_t failedAt = login->lastLoginAttempt;

    // blocked for 300 s: the checks at 60 to 300 s after the failure send nothing
    for (int minute = 1; minute <= 5; ++minute) {
        platform::Clock::SetFixed(static_cast<double>(failedAt + 60 * minute));
        StepSeconds(60);
        EXPECT_FALSE(login->alreadyLoggingIn) << minute;
    }
    EXPECT_EQ(backend.Requests("POST", "/account/login").size(), 1u);

    // 360 s after the failure the check logs in, and the profile goes up exactly once
    platform::Clock::SetFixed(static_cast<double>(failedAt + 360));
    StepSeconds(60);
    EXPECT_TRUE(login->alreadyLoggingIn);
    ASSERT_TRUE(Until([&] { return !login->alreadyLoggingIn; }));
    ASSERT_TRUE(Until([&] { return !api->isSyncingGet; }));
    Settle();
    EXPECT_TRUE(LoginManager::IsLoggedIn());
    EXPECT_EQ(backend.Requests("POST", "/account/login").size(), 2u);
    EXPECT_EQ(backend.Requests("POST", "/player/value").size(), 1u);
}

}  // namespace
}  // namespace zvtest
