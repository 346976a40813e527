/*
 * Plays the game's server for tests, answering account, profile, purchase and upload requests from
 * state held in memory. A request to one of its routes passes through the wrapper made in Serve,
 * which looks for an injected fault, then checks the token where the route needs one, then calls
 * the protocol method. The test thread sets up and reads the same state that the server's workers
 * change, so mutex_ guards it. Uploads, purchases and the profile stay readable after the requests
 * that brought them.
 */
#include "support/fake_backend.h"

#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/http/curl_web_transport.h"

namespace zvtest {
namespace {

CannedReply JsonReply(const platform::JsonValue& value, int status = 200) {
    return CannedReply::Json(platform::SerializeJSON(value), status);
}

// Read with a reader of its own, not the game's per-thread one: that one keeps its buffers at the
// largest text its thread has read, and across the server's 32 workers they grew for the whole soak.
std::optional<platform::JsonValue> Parse(const std::string& body) {
    // A body that is not JSON becomes an empty optional, so the handlers can answer with an error
    // status instead of throwing.
    try {
        return platform::JsonValue::parse(body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A missing key, a value that is not a string and a document that is not an object all read as "",
// so {"i": 5} counts as having no id.
std::string Text(const platform::JsonValue& doc, const char* key) {
    if (!doc.is_object()) return "";
    const auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

// The third part is a fixed text and not a computed signature; the backend knows its tokens by
// looking them up among those it issued. The same subject and expiry give the same token.
std::string MakeJwt(int64_t exp, const std::string& subject) {
    platform::JsonDict payload = platform::JsonDict::object();
    if (!subject.empty()) payload["sub"] = subject;
    payload["exp"] = exp;
    return platform::Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." +
           platform::Base64UrlEncode(platform::SerializeJSON(payload)) + "." +
           platform::Base64UrlEncode("test-signature");
}

// The constructor makes a route for each path here, and Upload files bodies under the code beside
// it, so a new entry gets both. Uploads takes the code, not the path.
const std::vector<std::pair<std::string, std::string>>& FakeBackend::UploadPaths() {
    static const std::vector<std::pair<std::string, std::string>> paths = {
        {"01", "/resources"},
        {"02", "/levels"},
        {"03", "/missions"},
        {"04", "/achievements"},
        {"05", "/vehicle/unlocks"},
        {"06", "/drones"},
        {"07", "/races"},
        {"08", "/revives"},
        {"09", "/ads"},
        {"10", "/rewards"},
        {"11", "/challenges"},
        {"12", "/gacha/spins"},
        {"13", "/activities"},
        {"14", "/vehicle/part/upgrades"},
    };
    return paths;
}

FakeBackend::FakeBackend(FakeServer::Scheme scheme) : server_(scheme) {
    // The three routes without a token check are the ones a client can call before it has been
    // given a token.
    Serve("GET", "/status/check/a", &FakeBackend::StatusCheck, false);
    Serve("POST", "/account/register", &FakeBackend::Register, false);
    Serve("POST", "/account/login", &FakeBackend::Login, false);
    Serve("POST", "/account/replace", &FakeBackend::Replace, true);
    Serve("POST", "/player/value", &FakeBackend::ProfileSet, true);
    Serve("GET", "/player/value", &FakeBackend::ProfileGet, true);
    Serve("POST", "/purchase/verify", &FakeBackend::Verify, true);
    for (const auto& [code, path] : UploadPaths()) Serve("POST", path, &FakeBackend::Upload, true);
}

FakeBackend::~FakeBackend() {
    // The routes capture this and use the mutex and the maps, so the server is stopped before
    // those members are destroyed.
    Stop();
}

bool FakeBackend::Start() {
    // This setting belongs to the transport class and not to one backend, which is why Stop sets
    // it back to empty.
    platform::CurlWebTransport::SetExtraCaFile(FakeServer::CaFile());
    return server_.Start();
}

void FakeBackend::Stop() {
    server_.Stop();
    platform::CurlWebTransport::SetExtraCaFile("");
}

std::string FakeBackend::BaseUrl() const {
    return server_.Url(kPrefix);
}

void FakeBackend::Serve(const std::string& method, const std::string& path, Handler handler,
                        bool authorised) {
    const std::string key = path;
    server_.Route(method, kPrefix + path,
                  [this, method, key, handler, authorised](const RecordedRequest& request) {
                      std::optional<CannedReply> after;
                      {
                          // Held only for the fault and token checks: the handler below locks the
                          // same mutex itself and would deadlock if this lock were still held.
                          std::lock_guard lock(mutex_);
                          const auto it = faults_.find({method, key});
                          if (it != faults_.end()) {
                              // The reply is copied before the entry can be erased below, since
                              // erasing ends the life of what the iterator points to.
                              CannedReply reply = it->second.reply;
                              const bool afterHandling = it->second.afterHandling;
                              // Counts down the uses: with times 2 the first request leaves 1 and
                              // the second removes the fault. With 0 the fault stays until it is
                              // replaced or cleared.
                              if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
                              // A plain fault answers before the token check, so it also reaches
                              // requests that carry no token, and the handler never runs.
                              if (!afterHandling) return reply;
                              after = std::move(reply);
                          }
                          if (authorised && !Authorised(request))
                              return CannedReply::Json(R"({"error":"unauthorized"})", 401);
                      }
                      CannedReply answer = (this->*handler)(request);
                      // For a fault after handling the state has already changed and only the
                      // answer is swapped, as when a server does the work but the client sees a
                      // failure. A request refused with 401 above has used up one of the fault's
                      // times all the same.
                      return after ? *after : answer;
                  });
}

// Call with mutex_ held. A token passes while it is in tokens_; its expiry is not compared here,
// so one issued with a past expiry is still accepted until a later MakeToken forgets it.
bool FakeBackend::Authorised(const RecordedRequest& request) const {
    if (!requireToken_) return true;
    const auto header = request.Header("Authorization");
    const std::string prefix = "Bearer ";
    if (!header || header->rfind(prefix, 0) != 0) return false;
    return tokens_.count(header->substr(prefix.size())) > 0;
}

// Call with mutex_ held. An expiry set by SetTokenExpiry applies to each later token; without one
// a token gets an hour from now.
std::string FakeBackend::MakeToken(const std::string& deviceId) {
    const int64_t exp = tokenExpiry_ ? *tokenExpiry_ : platform::Clock::UtcNowSeconds() + 3600;
    std::string token = MakeJwt(exp, deviceId);
    // Tokens long past their expiry are forgotten, so that a long session's logins do not pile up.
    const int64_t now = platform::Clock::UtcNowSeconds();
    // The margin is an hour past the expiry: a token with expiry 1000 goes once the clock reads
    // 4601. This runs before the new token is added, so a token made with an old expiry survives
    // its own call.
    std::erase_if(tokens_, [now](const auto& issued) { return issued.second + 3600 < now; });
    tokens_.emplace(token, exp);
    return token;
}

// ---- set-up

void FakeBackend::AddAccount(const std::string& deviceId, const std::string& nickname) {
    std::lock_guard lock(mutex_);
    accounts_[deviceId] = Account{nickname};
}

void FakeBackend::Ban(const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    // Only Register and Login look at this set, so tokens the device already holds go on working.
    banned_.insert(deviceId);
}

bool FakeBackend::HasAccount(const std::string& deviceId) const {
    std::lock_guard lock(mutex_);
    return accounts_.count(deviceId) > 0;
}

void FakeBackend::SetNextNickname(std::string nickname) {
    std::lock_guard lock(mutex_);
    nextNickname_ = std::move(nickname);
}

void FakeBackend::SetTokenExpiry(int64_t exp) {
    std::lock_guard lock(mutex_);
    tokenExpiry_ = exp;
}

std::string FakeBackend::IssueToken(const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    return MakeToken(deviceId);
}

void FakeBackend::SetRequireToken(bool require) {
    std::lock_guard lock(mutex_);
    requireToken_ = require;
}

void FakeBackend::SetStatus(std::string mustUpdate, std::string shouldUpdate) {
    std::lock_guard lock(mutex_);
    mustUpdate_ = std::move(mustUpdate);
    shouldUpdate_ = std::move(shouldUpdate);
}

void FakeBackend::SetProfile(platform::JsonDict profile, int64_t updated) {
    std::lock_guard lock(mutex_);
    profile_ = std::move(profile);
    profileUpdated_ = updated;
}

std::optional<platform::JsonDict> FakeBackend::Profile() const {
    std::lock_guard lock(mutex_);
    return profile_;
}

int64_t FakeBackend::ProfileUpdated() const {
    std::lock_guard lock(mutex_);
    return profileUpdated_;
}

size_t FakeBackend::DroppedRecords() const {
    std::lock_guard lock(mutex_);
    return droppedRecords_;
}

std::vector<std::string> FakeBackend::Uploads(const std::string& code) const {
    std::lock_guard lock(mutex_);
    const auto it = uploads_.find(code);
    return it == uploads_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> FakeBackend::Purchases() const {
    std::lock_guard lock(mutex_);
    return purchases_;
}

void FakeBackend::Fault(const std::string& method, const std::string& path, CannedReply reply, int times) {
    std::lock_guard lock(mutex_);
    // One fault is held per method and path, so a new one replaces the last, whichever of the two
    // calls set it. The path is given without the prefix.
    faults_[{method, path}] = InjectedFault{std::move(reply), times};
}

void FakeBackend::FaultAfterHandling(const std::string& method, const std::string& path, CannedReply reply,
                                     int times) {
    std::lock_guard lock(mutex_);
    faults_[{method, path}] = InjectedFault{std::move(reply), times, true};
}

void FakeBackend::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// ---- log

std::vector<RecordedRequest> FakeBackend::Requests() const {
    std::vector<RecordedRequest> out = server_.Requests();
    // The prefix is cut from the copies, so tests compare with the same short paths they use for
    // faults.
    for (auto& r : out)
        if (r.path.rfind(kPrefix, 0) == 0) r.path = r.path.substr(std::string(kPrefix).size());
    return out;
}

std::vector<RecordedRequest> FakeBackend::Requests(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : Requests())
        if (r.method == method && r.path == path) out.push_back(std::move(r));
    return out;
}

size_t FakeBackend::RequestCount() const {
    return server_.RequestCount();
}

void FakeBackend::ClearRequests() {
    server_.ClearRequests();
}

void FakeBackend::ClearSinks() {
    std::lock_guard<std::mutex> lock(mutex_);
    uploads_.clear();
    // The record ids go too, so records sent before can be stored again; the count of dropped
    // records is kept.
    storedRecordIds_.clear();
    purchases_.clear();
}

// ---- protocol

CannedReply FakeBackend::StatusCheck(const RecordedRequest&) {
    std::lock_guard lock(mutex_);
    platform::JsonDict reply = platform::JsonDict::object();
    reply["m"] = mustUpdate_;
    reply["c"] = shouldUpdate_;
    return JsonReply(reply);
}

CannedReply FakeBackend::Register(const RecordedRequest& request) {
    const auto body = Parse(request.body);
    const std::string id = body ? Text(*body, "i") : "";
    if (id.empty()) return CannedReply::Json(R"({"error":"no device id"})", 400);
    std::lock_guard lock(mutex_);
    // The ban is checked first, so a banned device gets 403 even when it has an account.
    if (banned_.count(id)) return CannedReply::Json(R"({"error":"banned"})", 403);
    if (accounts_.count(id)) return CannedReply::Json(R"({"error":"known device"})", 409);
    // The set text is a stem with a running number: "Car" gives Car1, then Car2 for the next new
    // device. With an empty stem the nickname stays empty and the number does not move.
    const std::string nickname =
        nextNickname_.empty() ? "" : nextNickname_ + std::to_string(++nicknameCount_);
    accounts_[id] = Account{nickname};
    platform::JsonDict reply = platform::JsonDict::object();
    reply["a"] = MakeToken(id);
    reply["n"] = nickname;
    return JsonReply(reply);
}

CannedReply FakeBackend::Login(const RecordedRequest& request) {
    const auto body = Parse(request.body);
    // An unreadable body gives an empty id and is then looked up like any other, ending in 404
    // unless an account has that id.
    const std::string id = body ? Text(*body, "i") : "";
    std::lock_guard lock(mutex_);
    if (banned_.count(id)) return CannedReply::Json(R"({"error":"banned"})", 403);
    const auto it = accounts_.find(id);
    if (it == accounts_.end()) return CannedReply::Json(R"({"error":"unknown device"})", 404);
    platform::JsonDict reply = platform::JsonDict::object();
    reply["a"] = MakeToken(id);
    reply["n"] = it->second.nickname;
    return JsonReply(reply);
}

CannedReply FakeBackend::Replace(const RecordedRequest& request) {
    const auto body = Parse(request.body);
    const std::string newId = body ? Text(*body, "i") : "";
    const std::string oldId = body ? Text(*body, "o") : "";
    if (newId.empty()) return CannedReply::Json(R"({"error":"no device id"})", 400);
    std::lock_guard lock(mutex_);
    const auto it = accounts_.find(oldId);
    if (it == accounts_.end()) return CannedReply::Json(R"({"error":"unknown device"})", 404);
    // Copied before the erase, which destroys the original. The account then replaces whatever
    // newId held, and when both ids are equal it simply comes back.
    const Account account = it->second;
    accounts_.erase(it);
    accounts_[newId] = account;
    return JsonReply(platform::JsonDict::object());
}

CannedReply FakeBackend::ProfileSet(const RecordedRequest& request) {
    const auto body = Parse(request.body);
    if (!body || !body->is_object()) return CannedReply::Json(R"({"error":"not a profile"})", 400);
    // A profile without a whole number under "u" counts as sent with 0, so it is refused once a
    // profile with a higher number is held.
    int64_t sent = 0;
    if (const auto it = body->find("u"); it != body->end() && it->is_number_integer())
        sent = it->get<int64_t>();
    std::lock_guard lock(mutex_);
    // Only a strictly older profile is refused: with 7 held, 6 gets 410 while 7 is stored.
    if (profile_ && profileUpdated_ > sent)
        return CannedReply::Json(R"({"error":"newer profile held"})", 410);
    platform::JsonDict stored = *body;
    // The number is kept apart in profileUpdated_, and ProfileGet puts it back into its reply.
    stored.erase("u");
    profile_ = std::move(stored);
    // The new number is above both the held and the sent one: held 7 and sent 7 give 8, held 7 and
    // sent 10 give 11. The client learns it from the reply and must send it next time to be
    // accepted.
    profileUpdated_ = std::max(profileUpdated_, sent) + 1;
    platform::JsonDict reply = platform::JsonDict::object();
    reply["u"] = profileUpdated_;
    return JsonReply(reply);
}

CannedReply FakeBackend::ProfileGet(const RecordedRequest&) {
    std::lock_guard lock(mutex_);
    if (!profile_) return CannedReply::Json(R"({"error":"no profile"})", 404);
    platform::JsonDict reply = *profile_;
    reply["u"] = profileUpdated_;
    return JsonReply(reply);
}

CannedReply FakeBackend::Verify(const RecordedRequest& request) {
    const auto body = Parse(request.body);
    if (!body || !body->is_object() || Text(*body, "r").empty())
        return CannedReply::Json(R"({"error":"no receipt"})", 400);
    std::lock_guard lock(mutex_);
    // The body is kept as it came, and a receipt sent twice is listed twice.
    purchases_.push_back(request.body);
    return JsonReply(platform::JsonDict::object());
}

CannedReply FakeBackend::Upload(const RecordedRequest& request) {
    const auto body = Parse(request.body);
    if (!body || !body->is_array()) return CannedReply::Json(R"({"error":"not a list"})", 400);
    const std::string path = request.path.substr(std::string(kPrefix).size());
    // the records' identities, in body order; a body without them is stored whole
    std::vector<std::string> ids;
    if (const auto header = request.Header("X-Record-Ids")) {
        std::string id;
        // The added comma closes the last id, so "a,b" yields a and b without a step after the
        // loop.
        for (const char c : *header + ",") {
            if (c != ',') {
                id += c;
                continue;
            }
            ids.push_back(id);
            id.clear();
        }
        // Checked before anything is stored, so a mismatch leaves no trace in the sinks or among
        // the known ids.
        if (ids.size() != body->size()) return CannedReply::Json(R"({"error":"ids and records differ"})", 400);
    }
    std::lock_guard lock(mutex_);
    platform::JsonValue kept = platform::JsonValue::array();
    for (size_t i = 0; i < body->size(); ++i) {
        // insert reports false for an id already known, from an earlier upload on any path or from
        // earlier in this body: ids a, b, a store two records and drop one.
        if (!ids.empty() && !storedRecordIds_.insert(ids[i]).second) {
            ++droppedRecords_;
            continue;
        }
        kept.push_back((*body)[i]);
    }
    // When nothing was dropped, the original text is stored unchanged, which includes an empty
    // list; otherwise the remaining records are written out anew. A body whose records were all
    // known adds no entry but is still answered with success.
    const bool whole = kept.size() == body->size();
    for (const auto& [code, sink] : UploadPaths())
        if (sink == path && (whole || !kept.empty()))
            uploads_[code].push_back(whole ? request.body : platform::SerializeJSON(kept));
    return JsonReply(platform::JsonDict::object());
}

}  // namespace zvtest
