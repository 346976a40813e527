// The backend client against the fake backend: bodies and headers of every endpoint, the status
// reactions, the bounded fallbacks, device-id replacement and one answer per operation.
#include "backend/kestrel_api.h"

#include <functional>

#include "backend/i_sync_data.h"
#include "backend_fixture.h"
#include "config/data_manager.h"
#include "engine/resources.h"

namespace zvtest {
namespace {

class KestrelApiTest : public BackendFixture {
  protected:
    void SetUp() override {
        // This override replaces the base SetUp for gtest, so the base must be called by hand,
        // before the managers are made.
        BackendFixture::SetUp();
        CreateManagers();
    }
};

using Keys_ = std::vector<std::string>;

TEST_F(KestrelApiTest, RegisterSendsItsBodyStoresTheTokenAndSendsTheProfile) {
    backend.SetNextNickname("Ace");
    int loggedIn = 0;
    ZVActionManager::PlayerDataEvents::PlayerLoggedIn.Add(this, "t", [&] { ++loggedIn; });
    Answers a;
    api->PlayerRegister(a.OnLogin(), a.OnFailure());
    ASSERT_TRUE(Answered(a));
    // The profile set is started by the login event and may reach the backend after the register
    // answer, so it needs a wait of its own. Settle then leaves time for a second answer or event
    // to show up in the counts.
    ASSERT_TRUE(Until([&] { return !backend.Requests("POST", "/player/value").empty(); }));
    Settle();

    EXPECT_EQ(a.successes, 1);
    EXPECT_EQ(a.total(), 1);
    // The name asked for was "Ace" and the server gave "Ace1"; the server's form must reach both
    // the caller and the profile.
    EXPECT_EQ(a.nickname, "Ace1");
    EXPECT_EQ(loggedIn, 1);
    EXPECT_EQ(PlayerData::Nickname(), "Ace1");
    EXPECT_TRUE(PlayerData::IsRegistered());
    EXPECT_EQ(AccessToken().ToString(), a.token);  // read back from the store
    EXPECT_TRUE(Store().HasKey(LocalStoreKey::PlayerData));

    const auto reg = backend.Requests("POST", "/account/register");
    ASSERT_EQ(reg.size(), 1u);
    // There is no token before registration, so the request must go out without the header.
    EXPECT_FALSE(reg[0].Header("Authorization"));
    const auto body = Body(reg[0]);
    // The whole key list is compared, in order, so an extra or a moved field fails as well as a
    // missing one.
    EXPECT_EQ(Keys(body), (Keys_{"i", "t", "v", "c", "l"}));
    EXPECT_EQ(body["i"], kDevice);
    EXPECT_EQ(body["t"], "a");
    EXPECT_EQ(body["v"], zv::settings::kAppVersion);
    EXPECT_EQ(body["c"], static_cast<int64_t>(kFixedNow));
    EXPECT_EQ(body["l"], 1);
    // the hub event's profile set carries the new token
    EXPECT_EQ(backend.Requests("POST", "/player/value")[0].Header("Authorization"), "Bearer " + a.token);
}

TEST_F(KestrelApiTest, RegisterOnARegisteredProfileAnswersAtOnce) {
    SignIn();
    Answers a;
    api->PlayerRegister(a.OnLogin(), a.OnFailure());
    // There is no wait before these checks: the callback has to run inside PlayerRegister itself.
    // Settle comes afterwards, to give a stray request time to reach the backend before the count.
    EXPECT_EQ(a.successes, 1);
    EXPECT_EQ(a.nickname, "Rider");
    EXPECT_EQ(a.token, KestrelAPI::AuthorizationToken().ToString());
    Settle();
    EXPECT_EQ(backend.RequestCount(), 0u);
}

TEST_F(KestrelApiTest, LoginBodyHasNoCreateTime) {
    Register();
    Answers a;
    api->PlayerLogin(a.OnLogin(), a.OnFailure());
    ASSERT_TRUE(Answered(a));
    EXPECT_EQ(a.successes, 1);
    // Compared with registration, "c" is gone and the other keys keep their order.
    EXPECT_EQ(Keys(Body(backend.Requests("POST", "/account/login")[0])), (Keys_{"i", "t", "v", "l"}));
}

TEST_F(KestrelApiTest, AnEmptyDeviceIdFailsLocallyAndSendsNothing) {
    // The reset drops the id set up for the test, and holding the advertising answer keeps a new
    // one from arriving. Both are needed for the id to stay empty.
    Utils::ResetForTests();
    device_->holdAdvertisingAnswers = true;  // the advertising id stays unknown
    Answers reg, log;
    api->PlayerRegister(reg.OnLogin(), reg.OnFailure());
    api->PlayerLogin(log.OnLogin(), log.OnFailure());
    // The 404 is made on the client: it is there before any wait, and the request count below
    // stays at 0.
    EXPECT_EQ(reg.failures, (std::vector<int>{404}));
    EXPECT_EQ(reg.reason, "No Device Id");
    EXPECT_EQ(log.failures, (std::vector<int>{404}));
    Settle();
    EXPECT_EQ(backend.RequestCount(), 0u);
}

TEST_F(KestrelApiTest, RegisterAndLoginFallBackToEachOtherOnce) {
    // a known device: register 409 -> login succeeds
    backend.AddAccount(kDevice, "Known");
    Answers a;
    api->PlayerRegister(a.OnLogin(), a.OnFailure());
    ASSERT_TRUE(Answered(a));
    EXPECT_EQ(a.successes, 1);
    EXPECT_EQ(a.nickname, "Known");
    // Without this wait the profile set could still be running when the loop clears the recorded
    // requests.
    ASSERT_TRUE(Until([&] { return !api->isSyncingGet; }));  // the sign-in's profile set

    // a server answering 409 and 404 alternately ends after one fallback
    struct Case {
        bool startWithRegister;
        int finalCode;
    };
    // The code reported is that of the second attempt. Starting with register gives 409, then
    // login gives 404 and the chain ends; starting with login gives 404, then register gives 409.
    for (const Case c : {Case{true, 404}, Case{false, 409}}) {
        // A registered profile makes PlayerRegister answer at once without a request, so the
        // nickname from the sign-in before is emptied to make it send again.
        PlayerData::SetNickname("");
        backend.Fault("POST", "/account/register", CannedReply::Status(409));
        backend.Fault("POST", "/account/login", CannedReply::Status(404));
        backend.ClearRequests();
        Answers b;
        if (c.startWithRegister)
            api->PlayerRegister(b.OnLogin(), b.OnFailure());
        else
            api->PlayerLogin(b.OnLogin(), b.OnFailure());
        ASSERT_TRUE(Answered(b));
        // An endless exchange between the two endpoints would go on after the first answer; the
        // pause lets it show as extra requests or answers.
        Settle();
        EXPECT_EQ(b.failures, (std::vector<int>{c.finalCode}));
        EXPECT_EQ(b.total(), 1);
        EXPECT_EQ(backend.Requests("POST", "/account/register").size(), 1u);
        EXPECT_EQ(backend.Requests("POST", "/account/login").size(), 1u);
    }
}

TEST_F(KestrelApiTest, ABannedLoginPublishesAndAnswers) {
    Register();
    backend.Ban(kDevice);
    Answers a;
    api->PlayerLogin(a.OnLogin(), a.OnFailure());
    ASSERT_TRUE(Answered(a));
    // The exact comparison of the published messages comes after a pause, so that a second
    // announcement would be caught too.
    Settle();
    EXPECT_EQ(a.failures, (std::vector<int>{403}));
    EXPECT_EQ(published, (std::vector<std::string>{"//player/banned"}));
}

TEST_F(KestrelApiTest, ASignInReplyThatIsNotAnObjectStoresNothingAndAnswers) {
    Register();
    const std::string before = KestrelAPI::AuthorizationToken().ToString();
    // Both replies have HTTP status 200, one with an empty body and one with valid JSON that is a
    // number. The 415 therefore comes from the client's check of the body, not from the server.
    for (const auto& reply : {CannedReply::Status(200, ""), CannedReply::Json("7")}) {
        backend.Fault("POST", "/account/login", reply);
        Answers a;
        api->PlayerLogin(a.OnLogin(), a.OnFailure());
        ASSERT_TRUE(Answered(a));
        EXPECT_EQ(a.failures, (std::vector<int>{415}));
        EXPECT_EQ(KestrelAPI::AuthorizationToken().ToString(), before);
    }
}

TEST_F(KestrelApiTest, StatusCheckSetsUpdateFlagsFromTheVersions) {
    // the application's version is 1.0.0
    struct Case {
        std::string m, c;
        bool force, soft;
    };
    const std::vector<Case> cases = {
        {"1.0.0", "0.9", true, false},  // equal counts as must-update
        {"0.9.9", "1.0.0", false, true},
        {"1.0", "1.0.0.1", false, true},  // a missing part is lower than 0
        {"garbage", "2", false, false},   // not versions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m + " / " + c.c);
        // The flags are static, so a value raised by one row would otherwise carry over into the
        // next.
        GameManager::ResetForTests();
        backend.SetStatus(c.m, c.c);
        int calls = 0;
        api->StatusCheck([&] { ++calls; });
        ASSERT_TRUE(Until([&] { return calls > 0; }));
        EXPECT_EQ(GameManager::IsForceUpdateAvailable, c.force);
        EXPECT_EQ(GameManager::IsSoftUpdateAvailable, c.soft);
    }
    EXPECT_FALSE(backend.Requests("GET", "/status/check/a")[0].Header("Authorization"));

    // a failure still calls back, sets nothing and (not authorised) starts no login
    Register();
    GameManager::ResetForTests();
    // Elsewhere a 401 starts a login. This request carries no token, so the one request counted
    // below must be the status check alone.
    backend.Fault("GET", "/status/check/a", CannedReply::Status(401));
    backend.ClearRequests();
    int calls = 0;
    api->StatusCheck([&] { ++calls; });
    ASSERT_TRUE(Until([&] { return calls > 0; }));
    Settle();
    EXPECT_FALSE(GameManager::IsForceUpdateAvailable);
    EXPECT_EQ(backend.RequestCount(), 1u);
}

TEST_F(KestrelApiTest, UnauthorisedStartsALoginThenReportsTheFailure) {
    Register();  // no token held: the fake answers 401
    Answers a;
    api->PurchaseVerify(3, "gems_pack_1", "receipt-data", a.OnSuccess(), a.OnFailure());
    ASSERT_TRUE(Answered(a));
    // The caller gets the 401 itself, not the outcome of the login. The login is awaited
    // separately because it may reach the backend after this answer.
    EXPECT_EQ(a.failures, (std::vector<int>{401}));
    ASSERT_TRUE(Until([&] { return !backend.Requests("POST", "/account/login").empty(); }));
}

TEST_F(KestrelApiTest, ProfileSetBodyDropsTheNicknameAndPendingGrantsAndCarriesTheSyncTime) {
    SignIn();
    platform::JsonDict profile = platform::JsonDict::object();
    profile["l"] = 4;
    profile["ni"] = "Rider";
    profile["pg"] = platform::ParseJson(R"({"level-4":{"t":"gold","a":150,"r":21004}})");  // this device's own
    // The first round leaves the store without a timestamp and expects "u" to be 0. The second
    // overwrites the time stored by the first round's answer with 1234 and expects that value.
    for (const int64_t stored : {int64_t{0}, int64_t{1234}}) {
        if (stored) Store().SetLong(LocalStoreKey::LastPlayerDataSyncTimestamp, stored);
        backend.ClearRequests();
        Answers a;
        api->PlayerSet(profile, a.OnSet(), a.OnFailure());
        // The flag goes up within the call, before any reply, and must be down again once the
        // caller has its answer.
        EXPECT_TRUE(api->isSyncingGet);
        ASSERT_TRUE(Answered(a));
        EXPECT_FALSE(api->isSyncingGet);
        const auto sent = backend.Requests("POST", "/player/value");
        ASSERT_EQ(sent.size(), 1u);
        // Of "l", "ni" and "pg" only the level is left, with the sync time added behind it.
        EXPECT_EQ(Keys(Body(sent[0])), (Keys_{"l", "u"}));
        EXPECT_EQ(Body(sent[0])["u"], stored);
        EXPECT_EQ(a.lastUpdated, backend.ProfileUpdated());
        // The stored time is the one the server reports, which the next set sends back as "u".
        EXPECT_EQ(Store().GetLong(LocalStoreKey::LastPlayerDataSyncTimestamp), backend.ProfileUpdated());
    }
}

TEST_F(KestrelApiTest, ASecondProfileSetWhileOneIsInFlightIsAnsweredAtOnce) {
    SignIn();
    Answers first, second;
    api->PlayerSet(platform::JsonDict::object(), first.OnSet(), first.OnFailure());
    api->PlayerSet(platform::JsonDict::object(), second.OnSet(), second.OnFailure());
    // This is checked before waiting for the first request, which shows that the refusal is local
    // and immediate. The first set must still succeed, with one request at the backend.
    EXPECT_EQ(second.failures, (std::vector<int>{KestrelAPI::LocalCodes::ProfileSetInFlight}));
    ASSERT_TRUE(Answered(first));
    EXPECT_EQ(first.successes, 1);
    EXPECT_EQ(backend.Requests("POST", "/player/value").size(), 1u);
}

TEST_F(KestrelApiTest, ANewerServerProfileIsFetchedAndAnnounced) {
    SignIn();
    platform::JsonDict server = PlayerData::ToDictionary().value();
    server["l"] = 9;
    server["ni"] = "ServerName";
    // The server's profile is dated 5000 while the client has stored no sync time, so its set is
    // refused with 410. That leads to a download and then to the out-of-date message.
    backend.SetProfile(server, 5000);
    Answers a;
    api->PlayerSet(PlayerData::ToDictionary().value(), a.OnSet(), a.OnFailure());
    // The wait is for the message rather than for the answer, because the new level, the sync time
    // and the save must all be in place by the time it is published.
    ASSERT_TRUE(Until([&] { return !published.empty(); }));
    EXPECT_EQ(a.failures, (std::vector<int>{410}));
    EXPECT_EQ(published, (std::vector<std::string>{"//player/out_of_date"}));
    EXPECT_EQ(PlayerData::CurrentPlayerLevel(), 9);
    EXPECT_EQ(PlayerData::Nickname(), "Rider");  // the local nickname stays
    EXPECT_EQ(Store().GetLong(LocalStoreKey::LastPlayerDataSyncTimestamp), 5000);
    EXPECT_NE(Store().GetStringOrDefault(LocalStoreKey::PlayerData).find("\"l\":9"), std::string::npos);
    EXPECT_FALSE(api->isSyncingGet);
}

TEST_F(KestrelApiTest, ADownloadedProfileThatIsNotAnObjectReplacesNothing) {
    SignIn();
    // 5 is valid JSON but no profile, so parsing alone is not enough to accept it. No sync time
    // may be stored either, or the client would claim to hold a version it refused.
    backend.Fault("GET", "/player/value", CannedReply::Json("5"));
    Answers a;
    api->PlayerGet(a.OnSuccess(), a.OnFailure());
    ASSERT_TRUE(Answered(a));
    EXPECT_EQ(a.failures, (std::vector<int>{415}));
    EXPECT_EQ(PlayerData::CurrentPlayerLevel(), 1);
    EXPECT_FALSE(Store().HasKey(LocalStoreKey::LastPlayerDataSyncTimestamp));
}

TEST_F(KestrelApiTest, ADownloadedProfileThatFailsItsChecksLeavesTheRunningOneAndTheSave) {
    SignIn();
    // The extra gold sets the running profile apart from a new one, so a quiet reset to defaults
    // would show in the gold as well as in the save.
    PlayerData::ResourceHandler().GrantFree(ResourceType::gold, 400);
    PlayerData::Save();
    const std::string saved = Store().GetStringOrDefault(LocalStoreKey::PlayerData);
    const int32_t gold = PlayerData::ResourceHandler().CurrentGold();
    const platform::JsonDict good = PlayerData::ToDictionary().value();
    const struct {
        const char* what;
        std::function<void(platform::JsonDict&)> edit;
        // A part of the text expected in the error log; the caller itself only sees 415.
        const char* fault;
    } cases[] = {
        {"empty", [](auto& p) { p = platform::JsonDict::object(); }, "\"l\" is missing"},
        {"no wallet", [](auto& p) { p.erase("c"); }, "\"c\" is missing"},
        {"level 0", [](auto& p) { p["l"] = 0; }, "level 0 is outside"},
        {"level past the table", [](auto& p) { p["l"] = 100000; }, "level 100000 is outside"},
        {"negative gold", [](auto& p) { p["c"]["f"] = -5; }, "\"c.f\" is below 0"},
        {"negative experience", [](auto& p) { p["x"] = -1; }, "experience is below 0"},
        {"no vehicle", [](auto& p) { p["v"]["a"] = platform::JsonDict::array(); }, "owns no vehicle"},
        {"only unknown vehicles", [](auto& p) { p["v"]["a"][0]["i"] = "V77"; }, "owns no vehicle"},
        {"current vehicle not owned", [](auto& p) { p["v"]["i"] = "V4"; }, "\"V4\" is not owned"},
        {"level of the wrong kind", [](auto& p) { p["l"] = "high"; }, "Cannot read 'high'"},
        {"part above its quality", [](auto& p) { p["v"]["a"][0]["m"]["q"] = 99; }, "running one is kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row edits its own copy of the sound profile, so a row has just the one fault it
        // names.
        platform::JsonDict download = good;
        c.edit(download);
        backend.SetProfile(download, 7000);
        // Several rows expect the same message, such as "owns no vehicle", so an error left from
        // the row before could hide a missing one.
        log_->Clear();
        Answers a;
        api->PlayerGet(a.OnSuccess(), a.OnFailure());
        ASSERT_TRUE(Answered(a));
        EXPECT_EQ(a.failures, (std::vector<int>{415}));
        EXPECT_TRUE(log_->ContainsError(c.fault)) << c.fault;
        EXPECT_EQ(PlayerData::CurrentPlayerLevel(), 1);
        EXPECT_EQ(PlayerData::ResourceHandler().CurrentGold(), gold);
        EXPECT_EQ(Store().GetStringOrDefault(LocalStoreKey::PlayerData), saved);
        EXPECT_FALSE(Store().HasKey(LocalStoreKey::LastPlayerDataSyncTimestamp));
    }
}

// Over a data set with a text missing, a downloaded profile is saved only when that loses nothing
// of it: V2's armor level, read against a missing armor table, would be written back as 0.
TEST_F(KestrelApiTest, ADownloadedProfileIsSavedOverMissingTextsOnlyWhenItLosesNothing) {
    // The order matters: the resources are copied to the test's root and one text is spoiled
    // before the data manager is made anew. The manager from SetUp has to be dropped first, or the
    // broken armor table would not be read.
    engine::Resources::SetRoot(resourceRoot());
    CopyShippedResources();
    WriteConfigText("Vehicles/PLAYER_V2_ARMOR", "not json");
    DataManager::ResetForTests();
    PlayerData::ResetForTests();
    CreateDataManager();
    ASSERT_TRUE(DataManager::Instance()->configLoadFailed());
    SignIn();
    PlayerData::Save();
    const std::string saved = Store().GetStringOrDefault(LocalStoreKey::PlayerData);
    ASSERT_NE(saved.find("\"i\":\"V1\""), std::string::npos) << "a new profile, saved: it loses nothing";

    platform::JsonDict download = PlayerData::ToDictionary().value();
    // This download differs from the running profile only in its level and has no vehicle that
    // needs the missing table, so it can be saved in full.
    download["l"] = 7;
    backend.SetProfile(download, 7000);
    Answers plain;
    api->PlayerGet(plain.OnSuccess(), plain.OnFailure());
    ASSERT_TRUE(Answered(plain));
    EXPECT_EQ(plain.successes, 1);
    EXPECT_NE(Store().GetStringOrDefault(LocalStoreKey::PlayerData).find("\"l\":7"), std::string::npos);

    // V2 becomes the second entry of the vehicle list, hence v.a[1] in the error. Its armor level
    // 5 cannot be kept without the table, so the profile may run but must neither overwrite the
    // save nor be turned into a dictionary.
    download["v"]["a"].push_back(platform::ParseJson(R"({"i":"V2","m":{"c":0,"q":3},"a":{"c":0,"q":5}})"));
    download["l"] = 8;
    backend.SetProfile(download, 8000);
    const std::string before = Store().GetStringOrDefault(LocalStoreKey::PlayerData);
    log_->Clear();
    Answers lossy;
    api->PlayerGet(lossy.OnSuccess(), lossy.OnFailure());
    ASSERT_TRUE(Answered(lossy));
    EXPECT_EQ(PlayerData::CurrentPlayerLevel(), 8) << "the running profile is the server's";
    EXPECT_TRUE(log_->ContainsError("saving would lose v.a[1]"));
    EXPECT_EQ(Store().GetStringOrDefault(LocalStoreKey::PlayerData), before) << "not saved over";
    EXPECT_FALSE(PlayerData::ToDictionary().has_value()) << "nor sent back";
}

TEST_F(KestrelApiTest, OtherFailuresReachTheCallerUnchanged) {
    SignIn();
    backend.Fault("POST", "/player/value", CannedReply::Status(500));
    backend.Fault("POST", "/races", CannedReply::Status(502));
    Answers set, up;
    api->PlayerSet(platform::JsonDict::object(), set.OnSet(), set.OnFailure());
    // The empty record list is sent all the same, since the 502 comes from the backend.
    api->SyncTaskList(KestrelAPI::EndPoints::AnalyticsURL::RaceURL().URLString, {}, up.OnSuccess(),
                      up.OnFailure());
    ASSERT_TRUE(Until([&] { return set.total() && up.total(); }));
    EXPECT_EQ(set.failures, (std::vector<int>{500}));
    EXPECT_EQ(up.failures, (std::vector<int>{502}));
    // The flag has to drop after a failure too, or later profile sets would be refused as if one
    // were still in flight.
    EXPECT_FALSE(api->isSyncingGet);
}

// A minimal record for uploads: "l" is fixed and "n" tells the records apart, so their order in
// the posted array can be checked.
struct Record : ISyncData {
    int n;
    explicit Record(int v) : n(v) {}
    platform::JsonDict ToDictionary() const override {
        platform::JsonDict d = platform::JsonDict::object();
        d["l"] = 1;
        d["n"] = n;
        return d;
    }
};

TEST_F(KestrelApiTest, EveryUploadCodePostsItsRecordsAsOneArray) {
    using AnalyticsURL = KestrelAPI::EndPoints::AnalyticsURL;
    SignIn();
    // "00" and "15" lie just outside the known codes and give null, so a caller has to check the
    // pointer before using it.
    EXPECT_EQ(AnalyticsURL::UrlWithCode("00"), nullptr);
    EXPECT_EQ(AnalyticsURL::UrlWithCode("15"), nullptr);
    ASSERT_NE(AnalyticsURL::UrlWithCode("13"), nullptr);
    EXPECT_EQ(AnalyticsURL::UrlWithCode("13")->URLString, backend.BaseUrl() + "/activities");
    // The addresses are compared, not the contents: both ways of asking must give the same object.
    EXPECT_EQ(&AnalyticsURL::ActivityURL(), AnalyticsURL::UrlWithCode("13"));  // built once

    // The uploads receive pointers to these records, which stay alive until the end of the test
    // and so outlast every request.
    const Record r1(1), r2(2);
    int answered = 0;
    // No failure callback is given, so a failed upload is not counted and shows as the wait for 14
    // answers running out.
    for (const auto& [code, path] : FakeBackend::UploadPaths()) {
        const AnalyticsURL* url = AnalyticsURL::UrlWithCode(code);
        ASSERT_NE(url, nullptr) << code;
        EXPECT_EQ(url->URLCode, code);
        EXPECT_EQ(url->URLString, backend.BaseUrl() + path);
        api->SyncTaskList(
            url->URLString, {&r1, &r2}, [&] { ++answered; }, nullptr);
    }
    ASSERT_TRUE(Until([&] { return answered == 14; }));
    for (const auto& [code, path] : FakeBackend::UploadPaths())
        EXPECT_EQ(backend.Uploads(code), (std::vector<std::string>{R"([{"l":1,"n":1},{"l":1,"n":2}])"}))
            << code;
}

TEST_F(KestrelApiTest, PurchaseVerifySendsItsBodyAndNoSecretReachesTheLog) {
    Utils::IsLogEnabled = true;
    Answers reg;
    api->PlayerRegister(reg.OnLogin(), reg.OnFailure());
    ASSERT_TRUE(Answered(reg));
    Answers a;
    api->PurchaseVerify(7, "gems_pack_1", "secret-receipt-data", a.OnSuccess(), a.OnFailure());
    ASSERT_TRUE(Answered(a));
    EXPECT_EQ(a.successes, 1);
    ASSERT_EQ(backend.Purchases().size(), 1u);
    EXPECT_EQ(backend.Purchases()[0], R"({"l":7,"i":"gems_pack_1","r":"secret-receipt-data"})");
    // If logging were off, the checks for missing secrets would pass on an empty log; this line
    // proves that it was on.
    EXPECT_TRUE(log_->Contains("KestrelApi: PlayerRegister SUCCESS."));  // logging was on
    EXPECT_FALSE(log_->Contains("secret-receipt-data"));
    const std::string token = KestrelAPI::AuthorizationToken().ToString();
    // An empty token would make the searches below meaningless, so the test stops here in that
    // case.
    ASSERT_FALSE(token.empty());
    EXPECT_FALSE(log_->Contains(token));
    // A shortened token counts as a leak too, so the 12 characters after the first dot are
    // searched for. Without a dot, npos + 1 wraps to 0 and the search uses the token's first 12
    // characters.
    EXPECT_FALSE(log_->Contains(token.substr(token.find('.') + 1, 12)));
}

TEST_F(KestrelApiTest, AChangedDeviceIdIsReplacedOnceAndRequestsFlowAgain) {
    SignIn();
    // The store keeps the old id while the device reports a new one, and this difference is what
    // calls for a replacement. Utils is reset in between so that it does not go on using the id it
    // already held.
    Store().SetString(LocalStoreKey::DeviceId, kDevice);
    Utils::ResetForTests();
    Utils::SetDeviceUniqueIdentifier("NEW-device_02");  // normalised to "newdevice02"
    Answers diverted;
    api->PlayerSet(platform::JsonDict::object(), diverted.OnSet(), diverted.OnFailure());
    EXPECT_EQ(diverted.failures, (std::vector<int>{KestrelAPI::LocalCodes::DeviceIdReplacement}));
    // A diverted set must not leave the flag up, or the later set would be refused as in flight
    // instead of being sent.
    EXPECT_FALSE(api->isSyncingGet);
    ASSERT_TRUE(Until([&] { return backend.HasAccount("newdevice02"); }));
    // The backend knows the new account before its reply has reached the client, so the client's
    // own change of id is awaited separately.
    ASSERT_TRUE(Until([&] { return Utils::DeviceId() == "newdevice02"; }));
    const auto replace = backend.Requests("POST", "/account/replace");
    ASSERT_EQ(replace.size(), 1u);
    EXPECT_EQ(replace[0].body, R"({"i":"newdevice02","o":"device0001"})");
    EXPECT_EQ(Store().GetStringOrDefault(LocalStoreKey::DeviceId), "newdevice02");

    Answers after;
    api->PlayerSet(platform::JsonDict::object(), after.OnSet(), after.OnFailure());
    ASSERT_TRUE(Answered(after));
    EXPECT_EQ(after.successes, 1);
    // The count is still 1 after the second set: once the new id is stored, requests go out
    // directly again.
    EXPECT_EQ(backend.Requests("POST", "/account/replace").size(), 1u);
}

TEST_F(KestrelApiTest, AnUnknownAdvertisingIdCountsAsNoChange) {
    SignIn();
    Store().SetString(LocalStoreKey::DeviceId, kDevice);
    Utils::ResetForTests();
    device_->holdAdvertisingAnswers = true;
    // An id that is not known yet differs from the stored one but must not count as a change,
    // otherwise requests would be diverted with no new id to send.
    EXPECT_FALSE(KestrelAPI::DeviceIdChanged());
    api->ReplaceDeviceId();  // never sent without an id
    Answers a;
    api->PlayerSet(platform::JsonDict::object(), a.OnSet(), a.OnFailure());
    ASSERT_TRUE(Answered(a));
    EXPECT_EQ(a.successes, 1);
    EXPECT_TRUE(backend.Requests("POST", "/account/replace").empty());
}

TEST_F(KestrelApiTest, NoReplyGivesStatusZero) {
    Register();
    backend.Stop();
    Answers a;
    api->PlayerLogin(a.OnLogin(), a.OnFailure());
    ASSERT_TRUE(Answered(a));
    // Without an HTTP reply there is no status to pass on, so the caller sees 0; it still gets its
    // one answer.
    EXPECT_EQ(a.failures, (std::vector<int>{0}));
}

TEST_F(KestrelApiTest, RequestsDivertedWhileAReplacementIsInFlightSendOneReplacement) {
    SignIn();
    Store().SetString(LocalStoreKey::DeviceId, kDevice);
    Utils::ResetForTests();
    Utils::SetDeviceUniqueIdentifier("NEW-device_03");
    // The vector has its full size from the start, because the callbacks write into its elements
    // and growing it would move them.
    std::vector<Answers> diverted(6);
    for (auto& d : diverted) api->PlayerSet(platform::JsonDict::object(), d.OnSet(), d.OnFailure());
    for (auto& d : diverted) EXPECT_EQ(d.failures, (std::vector<int>{KestrelAPI::LocalCodes::DeviceIdReplacement}));
    ASSERT_TRUE(Until([&] { return Utils::DeviceId() == "newdevice03"; }));
    // Six diverted sets share one replacement: the first starts it, and the others are turned away
    // while it is in flight.
    EXPECT_EQ(backend.Requests("POST", "/account/replace").size(), 1u);

    // a failed replacement frees the next one
    Utils::SetDeviceUniqueIdentifier("NEW-device_04");
    // Only one 503 is set up. Of the two calls below, the first sends the request that fails and
    // the second is dropped, which brings the total from 1 to 2.
    backend.Fault("POST", "/account/replace", CannedReply::Status(503), 1);
    api->ReplaceDeviceId();
    api->ReplaceDeviceId();
    ASSERT_TRUE(Until([&] { return backend.Requests("POST", "/account/replace").size() == 2u; }));
    // The call is repeated on each poll because calls made before the failure has been handled are
    // dropped. One then gets through, and the total of 3 is the first replacement, the failed one
    // and this one.
    ASSERT_TRUE(Until([&] {
        api->ReplaceDeviceId();
        return Utils::DeviceId() == "newdevice04";
    }));
    EXPECT_EQ(backend.Requests("POST", "/account/replace").size(), 3u);
}

}  // namespace
}  // namespace zvtest
