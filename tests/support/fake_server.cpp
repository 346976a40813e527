/*
 * Runs an in-process httplib server whose handler logs a request, picks a reply by method and
 * path, waits out any delay or hang, and then writes the response. For HTTPS it presents a
 * certificate signed by a CA generated on first use. Worker threads and the test thread share the
 * routes, the log and the stopping flag under mutex_. Stop raises that flag and wakes the waiting
 * requests before joining the listener, and Start lowers it again. StepUntil keeps engine frames
 * running while real replies arrive.
 */
#include "support/fake_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace zvtest {
namespace {

// The test CA and the server certificate it signs, made once per process.
struct TestPki {
    // The four raw OpenSSL pointers are owned here and freed in the destructor.
    EVP_PKEY* caKey = nullptr;
    X509* caCert = nullptr;
    EVP_PKEY* serverKey = nullptr;
    X509* serverCert = nullptr;
    std::filesystem::path folder;
    std::string caFile;

    // The order matters: the CA certificate must exist before the server's, which takes its issuer
    // name and key identifier from it and is signed with caKey. Only the CA certificate is written
    // to disk; both private keys stay in memory.
    TestPki() {
        caKey = EVP_EC_gen("P-256");
        serverKey = EVP_EC_gen("P-256");
        if (!caKey || !serverKey) throw std::runtime_error("test key generation failed");
        caCert = MakeCert(caKey, "Zelvana Test CA", nullptr, caKey, 1);
        serverCert = MakeCert(serverKey, "127.0.0.1", caCert, caKey, 2);
        // The process id keeps test binaries running in parallel from overwriting or deleting each
        // other's ca.pem.
        folder = std::filesystem::temp_directory_path() / ("zv-test-pki-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        caFile = (folder / "ca.pem").string();
        FILE* f = std::fopen(caFile.c_str(), "wb");
        if (!f) throw std::runtime_error("cannot write " + caFile);
        PEM_write_X509(f, caCert);
        std::fclose(f);
    }

    ~TestPki() {
        X509_free(serverCert);
        X509_free(caCert);
        EVP_PKEY_free(serverKey);
        EVP_PKEY_free(caKey);
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // X509_add_ext stores a copy, so the extension is freed here; -1 appends it at the end.
    static void AddExt(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
        if (!ext) throw std::runtime_error("bad certificate extension");
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }

    // A null issuer makes a self-signed CA; otherwise the result is a server certificate signed
    // with issuerKey. The caller owns the returned certificate.
    static X509* MakeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long serial) {
        X509* cert = X509_new();
        // The version field counts from zero, so 2 means X.509 v3, which extensions require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
        // Starts an hour in the past to tolerate small clock differences, and ends 7 * 24 * 3600 =
        // 604800 seconds from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The "hash" key identifier is computed from the subject's public key, so X509_set_pubkey
        // has to come first. The authority identifier below is read from the issuer's own key
        // identifier.
        X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        AddExt(cert, &ctx, NID_subject_key_identifier, "hash");
        if (issuer) {
            AddExt(cert, &ctx, NID_basic_constraints, "critical,CA:FALSE");
            AddExt(cert, &ctx, NID_key_usage, "critical,digitalSignature,keyEncipherment");
            AddExt(cert, &ctx, NID_ext_key_usage, "serverAuth");
            // Clients connecting to an IP address match it against this entry, so the common name
            // alone would not be enough.
            AddExt(cert, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
            AddExt(cert, &ctx, NID_authority_key_identifier, "keyid:always");
        } else {
            AddExt(cert, &ctx, NID_basic_constraints, "critical,CA:TRUE");
            AddExt(cert, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
        }
        // Signing comes last because the signature covers every field and extension set above.
        if (X509_sign(cert, issuerKey, EVP_sha256()) == 0)
            throw std::runtime_error("certificate signing failed");
        return cert;
    }
};

TestPki& Pki() {
    // Built on the first HTTPS Start or CaFile call, so a run that uses neither generates no keys.
    // Initialisation of a local static is thread-safe.
    static TestPki pki;
    return pki;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// RecordedRequest, CannedReply

std::optional<std::string> RecordedRequest::Header(const std::string& name) const {
    // When a header is repeated, the first match in stored order wins.
    for (const auto& h : headers)
        if (SameName(h.name, name)) return h.value;
    return std::nullopt;
}

CannedReply CannedReply::Json(std::string body, int status) {
    CannedReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

CannedReply CannedReply::Status(int status, std::string body) {
    // The content type stays application/json even with an empty body.
    return Json(std::move(body), status);
}

// The status stays 200, so a client has to notice the wrong body rather than an HTTP error.
CannedReply CannedReply::NotJson() {
    CannedReply r;
    r.body = "<html><body>Service Unavailable</body></html>";
    r.contentType = "text/html";
    return r;
}

CannedReply CannedReply::TopLevelArray() {
    return Json("[]");
}

CannedReply CannedReply::Hang() {
    CannedReply r;
    r.hang = true;
    return r;
}

CannedReply CannedReply::Reset() {
    CannedReply r;
    r.reset = true;
    return r;
}

// Works on a copy, so a reply shared between routes keeps its own delay. Hang takes precedence
// over the delay in Wait.
CannedReply CannedReply::Delayed(double seconds) const {
    CannedReply r = *this;
    r.delaySeconds = seconds;
    return r;
}

// FakeServer

struct FakeServer::Impl {
    // Null means stopped; Start and Stop both rely on that to make repeated calls harmless.
    std::unique_ptr<httplib::Server> server;
};

FakeServer::FakeServer(Scheme scheme) : scheme_(scheme), impl_(std::make_unique<Impl>()) {}

FakeServer::~FakeServer() {
    // A std::thread destroyed while joinable terminates the process, and the request handler uses
    // this object, so the server must end first.
    Stop();
}

const std::string& FakeServer::CaFile() {
    return Pki().caFile;
}

bool FakeServer::Start() {
    if (impl_->server) return true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Without this reset, delays and hangs after a restart would end at once.
        stopping_ = false;
    }
    if (scheme_ == Scheme::Https) {
        auto& pki = Pki();
        impl_->server = std::make_unique<httplib::SSLServer>(pki.serverCert, pki.serverKey);
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    auto& server = *impl_->server;
    if (!server.is_valid()) {
        impl_->server.reset();
        return false;
    }
    // A hung or delayed request occupies a worker for its whole wait; with 32 blocked, the next
    // one queues.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // One request per connection: Stop need not wait for idle keep-alive connections.
    server.set_keep_alive_max_count(1);
    const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        rec.target = req.target;
        rec.body = req.body;
        for (const auto& [name, value] : req.headers) {
            // httplib adds these itself; they did not come from the client.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                name == "LOCAL_PORT")
                continue;
            rec.headers.push_back(platform::WebHeader{name, value});
        }
        {
            // The lock ends with this block because Answer and Wait lock mutex_ again, and
            // std::mutex is not recursive.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(rec);
        }
        const CannedReply reply = Answer(rec);
        Wait(reply);
        res.status = reply.status;
        for (const auto& h : reply.headers) res.set_header(h.name.c_str(), h.value);
        if (reply.reset) {
            // a body promised and never sent: the connection closes half way
            res.set_content_provider(1024, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (!reply.body.empty() || !reply.contentType.empty())
            res.set_content(reply.body, reply.contentType.c_str());
    };
    // httplib sees one catch-all pattern per method; the real lookup is in Answer, which is why
    // routes can change while the server runs.
    const std::string any = ".*";
    server.Get(any, handle);
    server.Post(any, handle);
    server.Put(any, handle);
    server.Patch(any, handle);
    server.Delete(any, handle);
    server.Options(any, handle);

    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        impl_->server.reset();
        port_ = 0;
        return false;
    }
    // The reference stays valid because Stop joins this thread before it destroys the server.
    thread_ = std::thread([&server] { server.listen_after_bind(); });
    // stop() before listening has begun would be lost, so wait for it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server.is_running() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running();
}

void FakeServer::Stop() {
    if (!impl_->server) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // Waiters must wake before the join: the listener finishes only after its workers do, and a
    // hung one could hold it for up to 120 seconds.
    released_.notify_all();
    impl_->server->stop();
    if (thread_.joinable()) thread_.join();
    impl_->server.reset();
    port_ = 0;
}

std::string FakeServer::BaseUrl() const {
    // The port is 0 until Start succeeds and again after Stop, so read the URL while the server is
    // running.
    return std::string(scheme_ == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string FakeServer::Url(const std::string& path) const {
    return BaseUrl() + path;
}

void FakeServer::Route(const std::string& method, const std::string& path, CannedReply reply) {
    Route(method, path, Handler([reply](const RecordedRequest&) { return reply; }));
}

void FakeServer::Route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Registering the same method and path again replaces the earlier handler.
    routes_[{method, path}] = std::move(handler);
}

void FakeServer::ClearRoutes() {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_.clear();
}

std::vector<RecordedRequest> FakeServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t FakeServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

void FakeServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

CannedReply FakeServer::Answer(const RecordedRequest& request) {
    // The handler is copied under the lock but called outside it, so it may itself call Route or
    // Requests without deadlock, and a slow one does not block other requests.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // HEAD is answered by the GET route, as HTTP servers do.
        const std::string method = request.method == "HEAD" ? "GET" : request.method;
        auto it = routes_.find({method, request.path});
        if (it != routes_.end()) handler = it->second;
    }
    if (!handler) return CannedReply::Status(404, R"({"error":"no route"})");
    // A standard exception from a test handler becomes a 500 whose body is its message.
    try {
        return handler(request);
    } catch (const std::exception& e) {
        return CannedReply::Status(500, e.what());
    }
}

// wait_for gives up the lock while sleeping, so other requests proceed. The predicate ignores
// spurious wakeups and returns at once if the server is already stopping.
void FakeServer::Wait(const CannedReply& reply) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto stopping = [this] { return stopping_; };
    if (reply.hang) {
        // Bounded, so a forgotten Stop cannot keep a test binary alive.
        released_.wait_for(lock, std::chrono::seconds(120), stopping);
    } else if (reply.delaySeconds > 0) {
        released_.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), stopping);
    }
}

// StepUntil

bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, double realSeconds, double dt) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    // done() is tested before the limit and again after each step, so a condition that already
    // holds needs no frame, and one met by the last step counts even if time has run out.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= limit) return false;
        engine.Step(dt);
        if (done()) break;
        // Give the network a moment instead of spinning the frame loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace zvtest
