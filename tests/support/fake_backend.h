// Test fixture: the game's backend protocol on the local test server (HTTPS by default), with
// device-id accounts, the profile store, purchase checks, the fourteen upload sinks, fault
// injection and the request log. Never built into the game.
//
//   zvtest::FakeBackend backend;
//   ASSERT_TRUE(backend.Start());
//   KestrelAPI::EndPoints::BASE_URL = backend.BaseUrl();   // ".../v1"
//   backend.AddAccount("device-1", "Rider");
//   backend.Fault("POST", "/player/value", zvtest::CannedReply::Status(410));
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/json_dict.h"
#include "support/fake_server.h"

namespace zvtest {

class FakeBackend {
  public:
    static constexpr const char* kPrefix = "/v1";

    explicit FakeBackend(FakeServer::Scheme scheme = FakeServer::Scheme::Https);
    ~FakeBackend();

    // lifecycle; Start also makes the transport trust the test CA
    bool Start();
    void Stop();
    std::string BaseUrl() const;  // scheme://127.0.0.1:port/v1

    // accounts, by device id
    void AddAccount(const std::string& deviceId, const std::string& nickname);
    void Ban(const std::string& deviceId);
    bool HasAccount(const std::string& deviceId) const;
    void SetNextNickname(std::string nickname);           // the nickname a register hands out
    void SetTokenExpiry(int64_t exp);                     // "exp" of issued tokens; default: now + 3600
    std::string IssueToken(const std::string& deviceId);  // a valid token, as login would give it
    void SetRequireToken(bool require);                   // authorised paths answer 401 without a known token

    // status check reply ("m", "c")
    void SetStatus(std::string mustUpdate, std::string shouldUpdate);

    // profile store: the profile and its last-update time "u"
    void SetProfile(platform::JsonDict profile, int64_t updated);
    std::optional<platform::JsonDict> Profile() const;
    int64_t ProfileUpdated() const;

    // sinks
    // bodies, in arrival order; records whose "X-Record-Ids" identity was already stored are
    // dropped from them (a body left with none is not kept)
    std::vector<std::string> Uploads(const std::string& code) const;
    size_t DroppedRecords() const;  // records dropped as already stored
    std::vector<std::string> Purchases() const;                       // verify bodies

    // fault injection: the next `times` requests to method + path (path after "/v1") get the reply
    // instead of the protocol's answer; times < 0 keeps it until cleared
    void Fault(const std::string& method, const std::string& path, CannedReply reply, int times = -1);
    // the same, but the protocol's handler runs first (what it stores stays): an answer lost or
    // garbled after the server did its work
    void FaultAfterHandling(const std::string& method, const std::string& path, CannedReply reply, int times = -1);
    void ClearFaults();

    // request log, in arrival order; path without "/v1"
    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> Requests(const std::string& method, const std::string& path) const;
    size_t RequestCount() const;
    void ClearRequests();
    // forgets the uploads and purchase checks received so far, and the record identities stored
    // with them (a record sent again after this is stored anew)
    void ClearSinks();

    FakeServer& server() { return server_; }

    // the fourteen upload codes and their paths
    static const std::vector<std::pair<std::string, std::string>>& UploadPaths();

  private:
    struct Account {
        std::string nickname;
    };
    struct InjectedFault {
        CannedReply reply;
        int times;
        bool afterHandling = false;
    };
    using Handler = CannedReply (FakeBackend::*)(const RecordedRequest&);

    void Serve(const std::string& method, const std::string& path, Handler handler, bool authorised);
    bool Authorised(const RecordedRequest& request) const;  // under mutex_
    std::string MakeToken(const std::string& deviceId);     // under mutex_

    CannedReply StatusCheck(const RecordedRequest& request);
    CannedReply Register(const RecordedRequest& request);
    CannedReply Login(const RecordedRequest& request);
    CannedReply Replace(const RecordedRequest& request);
    CannedReply ProfileSet(const RecordedRequest& request);
    CannedReply ProfileGet(const RecordedRequest& request);
    CannedReply Verify(const RecordedRequest& request);
    CannedReply Upload(const RecordedRequest& request);

    FakeServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, Account> accounts_;
    std::set<std::string> banned_;
    std::map<std::string, int64_t> tokens_;  // issued token -> its "exp"
    std::string nextNickname_ = "Rider";
    int nicknameCount_ = 0;
    std::optional<int64_t> tokenExpiry_;
    bool requireToken_ = true;
    std::string mustUpdate_ = "0.1";
    std::string shouldUpdate_ = "0.1";
    std::optional<platform::JsonDict> profile_;
    int64_t profileUpdated_ = 0;
    std::map<std::string, std::vector<std::string>> uploads_;
    std::set<std::string> storedRecordIds_;
    size_t droppedRecords_ = 0;
    std::vector<std::string> purchases_;
    std::map<std::pair<std::string, std::string>, InjectedFault> faults_;
};

// A JSON web token whose payload is {"exp": exp} (and "sub" when given); the signature is a dummy.
std::string MakeJwt(int64_t exp, const std::string& subject = "");

}  // namespace zvtest
