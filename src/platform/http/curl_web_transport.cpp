/*
 * Runs web requests through one libcurl multi handle on a worker thread. Send fills a Transfer on
 * the caller's thread and puts it in incoming_; Run takes the whole list, configures each
 * transfer, moves it to active_ and drives libcurl until it reports the transfer done. Finish then
 * builds the response, returns the Transfer to spare_ and calls the completion handler, so
 * handlers run on the worker. mutex_ guards incoming_, spare_, inFlight_ and stop_, while active_
 * and taken_ belong to the worker as long as it runs. The extra CA is process-wide and has a lock
 * of its own.
 */
#include "platform/http/curl_web_transport.h"

#include <curl/curl.h>

#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "zv_settings.h"

namespace platform {
namespace {

std::once_flag gCurlInit;

// The extra CA, kept as PEM text so each transfer can hand it to libcurl as a blob.
struct Trust {
    std::mutex mutex;
    bool loaded = false;
    std::string path;
    std::string pem;
};

Trust& SharedTrust() {
    static Trust trust;
    return trust;
}

bool ReadPem(const std::string& path, std::string& pem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    pem = text.str();
    return !pem.empty();
}

// The caller holds trust.mutex. loaded is set before the read, so an unreadable file is tried once
// and then counts as no extra CA.
void LoadTrust(Trust& trust) {
    if (trust.loaded) return;
    trust.loaded = true;
    trust.path = zv::settings::kTestCaFile;
    if (!trust.path.empty() && !ReadPem(trust.path, trust.pem)) trust.pem.clear();
}

// Assigned, so a kept transfer's copy reuses its room.
void CopyExtraCaPem(std::string& out) {
    auto& trust = SharedTrust();
    std::lock_guard<std::mutex> lock(trust.mutex);
    LoadTrust(trust);
    out = trust.pem;
}

constexpr size_t kSpareTransfers = 8;

// libcurl hands the body over in pieces, hence the append. Returning a count other than the bytes
// received makes it abort the transfer; OnHeader keeps the same rule.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    body->append(data, size * count);
    return size * count;
}

std::string Trim(std::string s) {
    const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    size_t b = 0;
    while (b < s.size() && !notSpace(s[b])) ++b;
    size_t e = s.size();
    while (e > b && !notSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

}  // namespace

// libcurl keeps raw pointers into this object (itself, response.data, errorBuffer, the request's
// body), so it must stay at one address while easy lives. The lists hold it by unique_ptr, so
// moving an owner leaves the object in place.
struct CurlWebTransport::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    WebRequestData request;
    std::string pem;  // extra CA at send time
    Done done;
    WebResponse response;
    std::string statusLine;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() { Release(); }

    // Ready for another send; the request's strings keep their room for the next copy.
    void Release() {
        // The handle goes first: it still refers to the header list and the buffers reset below.
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
        if (headers) curl_slist_free_all(headers);
        headers = nullptr;
        done = nullptr;
        response = WebResponse{};
        statusLine.clear();
        errorBuffer[0] = '\0';
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::string line = Trim(std::string(data, size * count));
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response begins (after a 100 Continue, say): only the last one counts.
            t->response.headers.clear();
            t->statusLine = line;
        } else if (const auto colon = line.find(':'); colon != std::string::npos && colon > 0) {
            // Split at the first colon, so "X-Time: 10:20" gives "X-Time" and "10:20". The blank
            // line that ends the headers has no colon and is passed over.
            t->response.headers.push_back(
                WebHeader{Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
        }
        return size * count;
    }

    bool Configure() {
        easy = curl_easy_init();
        if (!easy) return false;
        // One limit serves both the connect and the whole exchange: a timeout of 5 gives 5000 ms,
        // and anything below 1 takes the default.
        const long timeoutMs = 1000L * (request.timeout >= 1 ? request.timeout : WebRequest::kDefaultTimeout);
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
        // a name lookup still running when the transfer goes (its time-out, the game's exit) is
        // left to finish on its own: waiting for it would hold the worker or the exit for the
        // resolver's own time-out
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!pem.empty()) {
            // With CURL_BLOB_COPY libcurl takes its own copy, so the local blob need not outlive
            // the call.
            curl_blob blob{pem.data(), pem.size(), CURL_BLOB_COPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        }
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response.data);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

        for (const auto& h : request.headers) {
            // "Name:" would make libcurl drop the header; "Name;" sends it empty.
            const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
            headers = curl_slist_append(headers, line.c_str());
        }
        if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

        const std::string& method = request.method;
        if (request.body) {
            // The explicit size lets a body hold zero bytes. POSTFIELDS keeps the pointer without
            // copying, so request.body must stay unchanged until the transfer ends.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body->size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
            // POSTFIELDS makes the request a POST; this changes just the method name, so a PUT
            // sends its body the same way.
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        } else if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            // A custom method name would leave libcurl waiting for the body that a HEAD reply
            // announces but does not carry.
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (method == "POST") {
            // The empty body is given outright, since a POST without POSTFIELDS makes libcurl ask
            // its read callback for data.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        return true;
    }
};

CurlWebTransport::CurlWebTransport() {
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    // The two hand-over lists swap every turn: each gets its room now, so a send made in a frame
    // (the connectivity probe's) adds to a list that has it.
    incoming_.reserve(kSpareTransfers);
    taken_.reserve(kSpareTransfers);
    worker_ = std::thread(&CurlWebTransport::Run, this);
}

CurlWebTransport::~CurlWebTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // The worker may be asleep in curl_multi_poll; without the wake-up the join could wait for
    // that poll to time out.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();
    // The worker has stopped: what is left is dropped here, on the caller's thread.
    for (auto& [easy, transfer] : active_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    // The easy handles have left the multi handle above, as libcurl wants before ~Transfer cleans
    // them up; the multi handle itself goes last.
    active_.clear();
    incoming_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlWebTransport::Send(const WebRequestData& request, Done done) {
    std::unique_ptr<Transfer> transfer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!spare_.empty()) {
            transfer = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    if (!transfer) transfer = std::make_unique<Transfer>();
    // Copied outside the lock, so a large body does not hold up the worker.
    transfer->request = request;
    CopyExtraCaPem(transfer->pem);
    transfer->done = std::move(done);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        incoming_.push_back(std::move(transfer));
        // Counted under the same lock as the hand-over, so the worker cannot count the transfer
        // down before it was counted up.
        ++inFlight_;
    }
    // A wake-up sent while the worker is not polling ends its next poll at once, so a send made
    // just after the swap is not left waiting.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

size_t CurlWebTransport::inFlight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_;
}

void CurlWebTransport::Run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>>& fresh = taken_;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
            fresh.swap(incoming_);  // both keep their room
        }
        for (auto& t : fresh) {
            Transfer* raw = t.get();
            if (!raw->Configure()) {
                active_.emplace(raw, std::move(t));  // keyed by itself until answered below
                Finish(raw, CURLE_FAILED_INIT);
                continue;
            }
            if (curl_multi_add_handle(multi, raw->easy) != CURLM_OK) {
                active_.emplace(raw->easy, std::move(t));
                Finish(raw, CURLE_FAILED_INIT);
                continue;
            }
            active_.emplace(raw->easy, std::move(t));
        }
        fresh.clear();
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            void* owner = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
            // The result goes by value: Finish removes the handle from the multi handle, after
            // which msg may no longer be read.
            Finish(static_cast<Transfer*>(owner), msg->data.result);
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

// t must already be in active_, under its easy handle or, when Configure got none, under its own
// address.
void CurlWebTransport::Finish(Transfer* t, int result) {
    const auto code = static_cast<CURLcode>(result);
    WebResponse& r = t->response;
    if (code != CURLE_OK) {
        // No usable reply, whatever part of one arrived.
        std::string text = curl_easy_strerror(code);
        if (t->errorBuffer[0]) text += std::string(": ") + t->errorBuffer;
        r = WebResponse::NoReply(std::move(text));
    } else {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        r.responseCode = status;
        // An error status is still a reply: headers and body stay, and error gets the status line,
        // such as "HTTP/1.1 404 Not Found", or "HTTP 404" when there is none.
        if (status >= 400) r.error = t->statusLine.empty() ? "HTTP " + std::to_string(status) : t->statusLine;
    }
    // Both are taken out before Release, which clears them.
    Done done = std::move(t->done);
    WebResponse response = std::move(r);
    void* key = t->easy ? static_cast<void*>(t->easy) : static_cast<void*>(t);
    if (t->easy) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    auto found = active_.find(key);
    std::unique_ptr<Transfer> finished = std::move(found->second);
    active_.erase(found);
    finished->Release();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --inFlight_;
        // Returned before the handler runs, so a Send made by the handler can reuse it. With eight
        // already kept, it is freed when Finish returns.
        if (spare_.size() < kSpareTransfers) spare_.push_back(std::move(finished));
    }
    try {
        // Called without the lock, so the handler may itself call Send or inFlight, which no
        // longer counts this transfer.
        if (done) done(std::move(response));
    } catch (...) {
        // A completion handler must not take the worker down.
    }
}

bool CurlWebTransport::SetExtraCaFile(const std::string& path) {
    std::string pem;
    const bool ok = path.empty() || ReadPem(path, pem);
    if (!ok) engine::Debug::LogError("[WebRequest] cannot read the CA file " + path);
    auto& trust = SharedTrust();
    std::lock_guard<std::mutex> lock(trust.mutex);
    // Set even after a failed read, so LoadTrust does not bring the setting back. A failure keeps
    // the path but drops the previous CA's text; transfers already sent keep their own copy.
    trust.loaded = true;
    trust.path = path;
    trust.pem = ok ? pem : std::string();
    return ok;
}

std::string CurlWebTransport::ExtraCaFile() {
    auto& trust = SharedTrust();
    std::lock_guard<std::mutex> lock(trust.mutex);
    LoadTrust(trust);
    return trust.path;
}

}  // namespace platform
