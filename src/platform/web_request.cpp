#include "platform/web_request.h"

#include <atomic>
#include <cctype>
#include <mutex>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "platform/http/curl_web_transport.h"

namespace platform {
namespace {

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

// Built on first use, so it is torn down (joining the libcurl worker) before the engine's
// statics that the worker posts into.
struct Transports {
    Transports() {}
    std::mutex mutex;
    std::shared_ptr<WebTransport> installed;  // set by tests; null means libcurl
    std::shared_ptr<CurlWebTransport> curl;   // created on first send
};

Transports& Shared() {
    static Transports transports;
    return transports;
}

}  // namespace

WebResponse WebResponse::Reply(long status, std::string body, std::vector<WebHeader> headers) {
    WebResponse r;
    r.responseCode = status;
    r.data = std::move(body);
    r.headers = std::move(headers);
    if (status >= 400) r.error = "HTTP " + std::to_string(status);
    return r;
}

WebResponse WebResponse::NoReply(std::string error) {
    WebResponse r;
    r.networkError = true;
    r.error = std::move(error);
    return r;
}

std::optional<std::string> FindHeader(const std::vector<WebHeader>& headers, const std::string& name) {
    std::optional<std::string> found;
    for (const auto& h : headers) {
        if (!SameName(h.name, name)) continue;
        if (found)
            *found += ", " + h.value;
        else
            found = h.value;
    }
    return found;
}

// WebRequest

WebRequest::WebRequest(std::string url, std::string method) {
    request_.url = std::move(url);
    request_.method = std::move(method);
    request_.timeout = kDefaultTimeout;
}

std::shared_ptr<WebRequest> WebRequest::Create(std::string url, std::string method) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(method)));
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    for (auto& h : request_.headers) {
        if (SameName(h.name, name)) {
            h = WebHeader{name, value};
            return;
        }
    }
    request_.headers.push_back(WebHeader{name, value});
}

std::optional<std::string> WebRequest::GetRequestHeader(const std::string& name) const {
    return FindHeader(request_.headers, name);
}

void WebRequest::SetBody(std::string bytes) {
    request_.body = std::move(bytes);
}

void WebRequest::SetTimeout(int seconds) {
    request_.timeout = seconds >= 1 ? seconds : kDefaultTimeout;
}

std::optional<std::string> WebRequest::GetResponseHeader(const std::string& name) const {
    return FindHeader(response_.headers, name);
}

std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
    auto self = shared_from_this();
    if (sent_) {
        engine::Debug::LogWarning("[WebRequest] already sent: " + request_.method + " " + request_.url);
        return self;
    }
    sent_ = true;
    // A headless run fixes the frame the reply reaches the game on; a late one is waited for up to
    // the transport's own time-out.
    auto owed = engine::MainThreadQueue::Expect(request_.timeout + kLateReplyMargin);
    // A transport that answered twice must not complete the request twice.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    WebTransport::Done done = [self, answered, owed](WebResponse response) mutable {
        if (answered->exchange(true)) return;
        auto request = std::move(self);  // the last reference is dropped on the main thread
        engine::MainThreadQueue::Answer(
            owed, [request = std::move(request), response = std::move(response)]() mutable {
                request->Deliver(std::move(response));
            });
    };
    for (const auto& h : request_.headers) {
        // A line break in a header would let the text write headers of its own.
        if (h.name.empty() || h.name.find_first_of("\r\n:") != std::string::npos ||
            h.value.find_first_of("\r\n") != std::string::npos) {
            done(WebResponse::NoReply("invalid header \"" + h.name + "\""));
            return self;
        }
    }
    try {
        Transport()->Send(request_, std::move(done));
    } catch (const std::exception& e) {
        // The request still completes, as a failure, so nobody waits forever.
        if (!answered->exchange(true)) {
            WebResponse failed = WebResponse::NoReply(std::string("send failed: ") + e.what());
            engine::MainThreadQueue::Answer(owed, [self, failed]() mutable { self->Deliver(std::move(failed)); });
        }
    }
    return self;
}

void WebRequest::Deliver(WebResponse response) {
    response_ = std::move(response);
    if (response_.networkError) response_.responseCode = 0;
    Complete();
}

void WebRequest::SetTransport(std::shared_ptr<WebTransport> transport) {
    auto& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.installed = std::move(transport);
}

std::shared_ptr<WebTransport> WebRequest::Transport() {
    auto& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.installed) return shared.installed;
    if (!shared.curl) shared.curl = std::make_shared<CurlWebTransport>();
    return shared.curl;
}

void WebRequest::Shutdown() {
    auto& shared = Shared();
    std::shared_ptr<CurlWebTransport> curl;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        curl = std::move(shared.curl);
    }
    curl.reset();  // joins the worker outside the lock
}

}  // namespace platform
