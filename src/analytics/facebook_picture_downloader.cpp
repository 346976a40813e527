#include "analytics/facebook_picture_downloader.h"

#include <cctype>

#include "engine/log.h"
#include "engine/time.h"
#include "framework/routine_host.h"
#include "platform/crypto.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/web_request.h"

namespace {

bool IsHttps(const std::string& url) {
    static const std::string scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

}  // namespace

engine::RoutineHandle FacebookPictureDownloader::DownloadPictureFromURL(const std::string& avatarURL,
                                                                        PictureCallback callback) {
    if (avatarURL.empty()) return {};
    if (!IsHttps(avatarURL)) {
        // Pictures come only over a verified connection.
        engine::Debug::LogWarning("[FacebookPictureDownloader] Refused a picture address that is not https");
        if (callback) callback(nullptr);
        return {};
    }
    if (!platform::Device::IsInternetReachable()) {
        if (callback) callback(nullptr);
        return {};
    }
    const auto running = m_DownloadsInProgress.find(avatarURL);
    if (running != m_DownloadsInProgress.end() && running->second->m_Job.IsRunning()) {
        running->second->callback = std::move(callback);
        return running->second->m_Job;
    }
    auto job = std::make_shared<PictureDownloaderJob>();
    job->m_AvatarURL = avatarURL;
    job->callback = std::move(callback);
    m_DownloadsInProgress[avatarURL] = job;
    job->m_Job = Kestrel::RoutineHost::Get().StartRoutine("PictureDownload", Download(job));
    return job->m_Job;
}

engine::Routine FacebookPictureDownloader::Download(std::shared_ptr<PictureDownloaderJob> job) {
    auto request = platform::WebRequest::Create(job->m_AvatarURL, "GET");
    request->SetTimeout(kRequestTimeoutSeconds);
    request->SendWebRequest();
    const double abandonAt = engine::Time::unscaledTimeExact() + kAbandonSeconds;
    std::function<bool()> finishedOrLate = [request, abandonAt] {
        return request->isDone() || engine::Time::unscaledTimeExact() >= abandonAt;
    };
    co_await engine::Until(finishedOrLate);

    const auto it = m_DownloadsInProgress.find(job->m_AvatarURL);
    if (it != m_DownloadsInProgress.end() && it->second == job) m_DownloadsInProgress.erase(it);
    PictureCallback callback = std::move(job->callback);
    job->callback = nullptr;
    if (!request->isDone()) co_return;  // abandoned

    std::shared_ptr<engine::Texture> picture;
    if (request->isNetworkError() || request->responseCode() < 200 || request->responseCode() >= 300) {
        engine::Debug::LogWarning("[FacebookPictureDownloader] Download failed: " + request->error());
    } else if (request->data().size() > kMaxPictureBytes) {
        engine::Debug::LogWarning("[FacebookPictureDownloader] Refused a picture of " +
                                  std::to_string(request->data().size()) + " bytes");
    } else if (!request->data().empty()) {
        picture = Decode(job->m_AvatarURL, request->data());
    }
    if (callback) callback(picture);
}

std::shared_ptr<engine::Texture> FacebookPictureDownloader::Decode(const std::string& url,
                                                                   const std::string& bytes) {
    if (!textureLoader_) {
        engine::Debug::LogWarning("[FacebookPictureDownloader] No texture loader to decode the picture");
        return nullptr;
    }
    // The loader reads files: the bytes pass through a file of their own in the cache folder.
    const std::string folder = platform::Files::Join(platform::Files::CachePath(), "fbcache");
    std::string error;
    if (!platform::Files::CreateDirectory(folder, &error)) {
        engine::Debug::LogWarning("[FacebookPictureDownloader] " + error);
        return nullptr;
    }
    const std::string file = platform::Files::Join(folder, platform::SHA1Hex(url));
    if (!platform::Files::WriteAllTextAtomic(file, bytes, &error)) {
        engine::Debug::LogWarning("[FacebookPictureDownloader] " + error);
        return nullptr;
    }
    std::shared_ptr<engine::Texture> picture = textureLoader_(file);
    platform::Files::Delete(file);
    if (picture) picture->path = url;
    return picture;
}

void FacebookPictureDownloader::SetTextureLoader(engine::Resources::TextureLoader loader) {
    textureLoader_ = std::move(loader);
}

void FacebookPictureDownloader::ResetForTests() {
    m_DownloadsInProgress.clear();
    textureLoader_ = nullptr;
}
