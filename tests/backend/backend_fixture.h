// Shared fixture of the backend tests: the fake backend over HTTPS, the client's statics reset, a
// known device id, and the login manager and client created as the boot creates them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "backend/kestrel_api.h"
#include "backend/login_manager.h"
#include "backend/www_request_executor.h"
#include "engine/game_object.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/message_broker.h"
#include "framework/utils.h"
#include "platform/clock.h"
#include "platform/web_request.h"
#include "profile/player_data.h"
#include "support/fake_backend.h"
#include "support/config_fixture.h"

namespace zvtest {

inline constexpr const char* kDevice = "device0001";

// What one operation answered; every operation must answer exactly once.
struct Answers {
    int successes = 0;
    std::vector<int> failures;  // codes
    std::string token, nickname, reason;
    int64_t lastUpdated = -1;

    int total() const { return successes + static_cast<int>(failures.size()); }
    KestrelAPI::LoginSuccess OnLogin() {
        return [this](const std::string& t, const std::string& n) {
            ++successes;
            token = t;
            nickname = n;
        };
    }
    KestrelAPI::Success OnSuccess() {
        return [this] { ++successes; };
    }
    KestrelAPI::SetSuccess OnSet() {
        return [this](int64_t u) {
            ++successes;
            lastUpdated = u;
        };
    }
    KestrelAPI::Failure OnFailure() {
        return [this](int32_t code, const std::string& r) {
            failures.push_back(code);
            reason = r;
        };
    }
};

class BackendFixture : public ConfigFixture {
  protected:
    FakeBackend backend;
    LoginManager* login = nullptr;
    KestrelAPI* api = nullptr;
    std::vector<std::string> published;

    void SetUp() override {
        ConfigFixture::SetUp();
        ResetStatics();
        // the shipped configuration and a new profile built from it, as after the boot's load
        UseShippedResources();
        CreateDataManager();
        platform::WebRequest::SetTransport(nullptr);
        ASSERT_TRUE(backend.Start());
        KestrelAPI::EndPoints::BASE_URL = backend.BaseUrl();
        Utils::SetDeviceUniqueIdentifier(kDevice);
        for (const char* uri : {"//player/banned", "//player/out_of_date"})
            MessageBroker::Subscribe(
                uri, HandlerKey::Tagged(this, uri),
                [this](const std::string& u, const MessageParameters*) { published.push_back(u); });
    }
    void TearDown() override {
        engine_.reset();  // managers unsubscribe while the statics still exist
        backend.Stop();
        KestrelAPI::EndPoints::BASE_URL = zv::settings::kBackendBaseUrl;
        ResetStatics();
        ConfigFixture::TearDown();
    }
    static void ResetStatics() {
        Utils::ResetForTests();
        Utils::IsLogEnabled = false;
        LocalStorage::ResetForTests();
        ZVActionManager::ResetForTests();
        MessageBroker::ResetForTests();
        GameManager::ResetForTests();
        AnalyticsEvents::ResetForTests();
        PlayerData::ResetForTests();
        KestrelAPI::ResetForTests();
        LoginManager::ResetForTests();
        WWWRequestExecutor::ResetForTests();
    }
    static LocalStorage& Store() { return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME); }

    // The two managers in boot order, each on its own kept object, then one frame for their Start.
    void CreateManagers() {
        login = engine::GameObject::Create("__LoginManager__")->AddComponent<LoginManager>();
        api = engine::GameObject::Create("__KestrelAPI__")->AddComponent<KestrelAPI>();
        StepFrames(1);
    }
    void Register(const std::string& nickname = "Rider") {
        backend.AddAccount(kDevice, nickname);
        PlayerData::SetNickname(nickname);
    }
    // A registered profile holding a valid token of the backend.
    void SignIn() {
        Register();
        KestrelAPI::SetAuthorizationToken(AccessToken(backend.IssueToken(kDevice)));
    }
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        return StepUntil(*engine_, done, seconds);
    }
    bool Answered(const Answers& a) {
        return Until([&] { return a.total() > 0; });
    }
    // A few more frames, for answers that must not come.
    void Settle() {
        Until([] { return false; }, 0.3);
    }
    static platform::JsonValue Body(const RecordedRequest& r) { return platform::ParseJson(r.body); }
    static std::vector<std::string> Keys(const platform::JsonValue& doc) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : doc.items()) keys.push_back(k);
        return keys;
    }
};

}  // namespace zvtest
