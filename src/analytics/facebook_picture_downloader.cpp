/*
 * Turns a picture address or a user id into a texture by way of a file on disk. Both public
 * requests look in m_DownloadsInProgress, keyed by what was asked for, and either join the running
 * job or start the Download routine. Download works out the address, loads the cached file or
 * fetches and writes one, decodes it with textureLoader_ and leaves through Finish, which removes
 * the map entry and answers the callback. SetTextureLoader has to come before the first decode.
 */
#include "analytics/facebook_picture_downloader.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/time.h"
#include "framework/local_storage.h"
#include "framework/local_storage_keys.h"
#include "framework/routine_host.h"
#include "framework/util.h"
#include "framework/utils.h"
#include "platform/crypto.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/web_request.h"

namespace {

namespace fs = std::filesystem;

bool IsHttps(const std::string& url) {
    static const std::string scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

void Warn(const std::string& message) {
    engine::Debug::LogWarning("[FacebookPictureDownloader] " + message);
}

}  // namespace

// The picture of a user without one of their own: a 50 x 50 black-and-white question mark.
const std::array<uint8_t, 122> FacebookPictureDownloader::QuestionMarkPNG = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x32, 0x01, 0x00, 0x00, 0x00, 0x00, 0x36, 0x44, 0xb5,
    0x1c, 0x00, 0x00, 0x00, 0x41, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x63, 0xf8, 0x0f, 0x06, 0x07,
    0x18, 0x08, 0xd2, 0xff, 0x18, 0x18, 0xe4, 0xff, 0x03, 0xd5, 0x11, 0xa2, 0x0f, 0xf0, 0xff, 0x61,
    0x00, 0xa9, 0x23, 0x44, 0xff, 0xff, 0x0f, 0x51, 0x47, 0x98, 0x6e, 0x00, 0xdb, 0xfb, 0xff, 0x3f,
    0x01, 0xfa, 0x03, 0xf3, 0x7f, 0x90, 0xbd, 0xff, 0xa9, 0x45, 0x83, 0x42, 0x84, 0x88, 0x70, 0x21,
    0xda, 0x3e, 0xa2, 0xcc, 0x03, 0x00, 0x52, 0x38, 0x1b, 0x8a, 0x08, 0x26, 0xc4, 0x97, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::string FacebookPictureDownloader::CacheFolder() {
    return platform::Files::Join(platform::Files::CachePath(), kCacheFolder);
}

// Download passes the resolved address here, so for a user id the file name comes from the address
// built for it, not from the id.
std::string FacebookPictureDownloader::CacheFile(const std::string& url) {
    return platform::Files::Join(CacheFolder(), platform::SHA1Hex(url));
}

// The sizes are compared first because std::equal takes its length from bytes alone and could
// otherwise read past the array. The cast keeps a signed char from spoiling the match: 0x89 would
// be -119 against 137.
bool FacebookPictureDownloader::IsPlaceholder(const std::string& bytes) {
    return bytes.size() == QuestionMarkPNG.size() &&
           std::equal(bytes.begin(), bytes.end(), QuestionMarkPNG.begin(),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// ---- downloads

engine::RoutineHandle FacebookPictureDownloader::DownloadPictureFromURL(const std::string& avatarURL,
                                                                        PictureCallback callback) {
    if (avatarURL.empty()) return {};
    if (!IsHttps(avatarURL)) {
        // Pictures come only over a verified connection.
        Warn("Refused a picture address that is not https");
        if (callback) callback(nullptr);
        return {};
    }
    // This comes before the cache is looked at, so offline even a cached picture is not handed
    // out.
    if (!platform::Device::IsInternetReachable()) {
        RemoveDownloadForKey(avatarURL);
        if (callback) callback(nullptr);
        return {};
    }
    const auto running = m_DownloadsInProgress.find(avatarURL);
    // An entry whose routine no longer runs does not hold up the key: the code falls through and
    // StartDownload overwrites it. When the routine does run, the earlier caller's callback is
    // dropped uncalled.
    if (running != m_DownloadsInProgress.end() && running->second->m_Job.IsRunning()) {
        running->second->callback = std::move(callback);
        return running->second->m_Job;
    }
    auto job = std::make_shared<PictureDownloaderJob>();
    job->m_AvatarURL = avatarURL;
    job->callback = std::move(callback);
    return StartDownload(avatarURL, job);
}

engine::RoutineHandle FacebookPictureDownloader::DownloadPicture(const std::string& facebookID,
                                                                 PictureCallback callback) {
    if (facebookID.empty()) return {};
    if (!platform::Device::IsInternetReachable()) {
        RemoveDownloadForKey(facebookID);
        if (callback) callback(nullptr);
        return {};
    }
    const auto running = m_DownloadsInProgress.find(facebookID);
    if (running != m_DownloadsInProgress.end() && running->second->m_Job.IsRunning()) {
        running->second->callback = std::move(callback);
        return running->second->m_Job;
    }
    auto job = std::make_shared<PictureDownloaderJob>();
    job->m_FacebookID = facebookID;
    job->callback = std::move(callback);
    return StartDownload(facebookID, job);
}

engine::RoutineHandle FacebookPictureDownloader::StartDownload(const std::string& key,
                                                               std::shared_ptr<PictureDownloaderJob> job) {
    job->key = key;
    // Entered before the routine starts, so that a Finish reached early finds the entry to erase.
    // In the other order, a job that ended at once would be put into the map afterwards and stay
    // there.
    m_DownloadsInProgress[key] = job;
    job->m_Job = Kestrel::RoutineHost::Get().StartRoutine("PictureDownload", Download(job));
    return job->m_Job;
}

// Each exit of Download passes through here. With call false the job ends silently, and its caller
// gets no answer at all.
void FacebookPictureDownloader::Finish(const std::shared_ptr<PictureDownloaderJob>& job,
                                       std::shared_ptr<engine::Texture> picture, bool call) {
    const auto it = m_DownloadsInProgress.find(job->key);
    // The entry may belong to a newer job: after RemoveDownloadForKey and a fresh request for the
    // same key, the old routine must not erase its successor.
    if (it != m_DownloadsInProgress.end() && it->second == job) m_DownloadsInProgress.erase(it);
    // Taken out of the job and called only after the entry is gone, so a callback that asks for
    // the same key again starts a new job instead of joining this one.
    PictureCallback callback = std::move(job->callback);
    job->callback = nullptr;
    if (call && callback) callback(std::move(picture));
}

// The shared pointer is passed by value and so lives in the coroutine's frame; the job outlasts
// the removal of its map entry.
engine::Routine FacebookPictureDownloader::Download(std::shared_ptr<PictureDownloaderJob> job) {
    const std::string address =
        job->m_AvatarURL.empty() ? Kestrel::Util::GetFBAvatarURL(job->m_FacebookID) : job->m_AvatarURL;
    std::string error;
    if (address.empty() || !platform::Files::CreateDirectory(CacheFolder(), &error)) {
        if (!error.empty()) Warn(error);
        Finish(job, nullptr, true);
        co_return;
    }
    const std::string file = CacheFile(address);

    if (platform::Files::Exists(file)) {
        co_await engine::NextFrame();  // a load from disk still answers later, like a download
        const std::optional<std::string> bytes = platform::Files::ReadAllText(file, &error);
        if (!bytes || bytes->size() > kMaxPictureBytes) {
            Warn("Dropped an unreadable cached picture");
            platform::Files::Delete(file);
            Finish(job, nullptr, true);
            co_return;
        }
        if (IsPlaceholder(*bytes)) {
            platform::Files::Delete(file);
            Finish(job, nullptr, false);  // the placeholder is never handed out
            co_return;
        }
        std::shared_ptr<engine::Texture> picture = textureLoader_ ? textureLoader_(file) : nullptr;
        if (!picture && textureLoader_)
            platform::Files::Delete(file);  // not a picture: fetched again next time
        if (picture) picture->path = address;
        Finish(job, std::move(picture), true);
        co_return;
    }

    auto request = platform::WebRequest::Create(address, "GET");
    request->SetTimeout(kRequestTimeoutSeconds);
    request->SendWebRequest();
    // A second limit behind the request's own 30 seconds. A request that times out by itself is
    // done and answers with none below; one still not done after 100 seconds ends without an
    // answer.
    const double abandonAt = engine::Time::unscaledTimeExact() + kAbandonSeconds;
    std::function<bool()> finishedOrLate = [request, abandonAt] {
        return request->isDone() || engine::Time::unscaledTimeExact() >= abandonAt;
    };
    co_await engine::Until(finishedOrLate);
    if (!request->isDone()) {
        Finish(job, nullptr, false);  // abandoned
        co_return;
    }
    if (request->isNetworkError() || request->responseCode() < 200 || request->responseCode() >= 300) {
        Warn("Download failed: " + request->error());
        Finish(job, nullptr, true);
        co_return;
    }
    const std::string& bytes = request->data();
    if (bytes.size() > kMaxPictureBytes) {
        Warn("Refused a picture of " + std::to_string(bytes.size()) + " bytes");
        Finish(job, nullptr, true);
        co_return;
    }
    if (IsPlaceholder(bytes)) {
        Finish(job, nullptr, false);  // never cached, never handed out
        co_return;
    }
    // An empty body with a good status is stopped before the write, otherwise an empty file would
    // be found as a cached picture.
    if (bytes.empty()) {
        Finish(job, nullptr, true);
        co_return;
    }
    if (!textureLoader_) {
        Warn("No texture loader to decode the picture");
        Finish(job, nullptr, true);
        co_return;
    }
    // The loader reads files: the cache file is the picture's file. What an interrupted write of
    // it left behind goes first.
    platform::Files::RemoveStaleTemporaries(file);
    // The Exists test above takes a file under this name for a whole picture, which is why the
    // write has to be atomic.
    if (!platform::Files::WriteAllTextAtomic(file, bytes, &error)) {
        Warn(error);
        Finish(job, nullptr, true);
        co_return;
    }
    std::shared_ptr<engine::Texture> picture = textureLoader_(file);
    if (!picture) platform::Files::Delete(file);
    if (picture) picture->path = address;
    Finish(job, std::move(picture), true);
}

void FacebookPictureDownloader::GetLocalPicture(const std::string& picName, PictureCallback callback) {
    if (picName.empty()) return;
    // A picture name, not a path: nothing outside the faces folder is looked up.
    if (picName.find('/') != std::string::npos || picName.find('\\') != std::string::npos ||
        picName.find("..") != std::string::npos) {
        Warn("Refused the picture name " + picName);
        if (callback) callback(nullptr);
        return;
    }
    std::shared_ptr<engine::Texture> texture = engine::Resources::LoadTexture("UIFaces/" + picName);
    if (callback) callback(std::move(texture));
}

// Only the file's presence counts, not its content. For a picture fetched by user id, the resolved
// address must be asked for.
bool FacebookPictureDownloader::IsPictureAlreadyDownloaded(const std::string& pictureURL) {
    platform::Files::CreateDirectory(CacheFolder());
    return platform::Files::Exists(CacheFile(pictureURL));
}

// Forgets the job without stopping it: the routine still calls its callback, and a new request for
// the key starts a second download beside it.
void FacebookPictureDownloader::RemoveDownloadForKey(const std::string& key) {
    m_DownloadsInProgress.erase(key);
}

// The download goes on and can still fill the cache, but silently. A later request for the key
// joins it and sets a new callback.
void FacebookPictureDownloader::RemoveCallbackForKey(const std::string& key) {
    const auto it = m_DownloadsInProgress.find(key);
    if (it != m_DownloadsInProgress.end()) it->second->callback = nullptr;
}

void FacebookPictureDownloader::ClearFBCache(const std::string& folderName) {
    // Only the picture cache itself: a caller's name never reaches the file system.
    if (folderName != kCacheFolder) {
        Warn("Refused to clear the folder \"" + folderName + "\"");
        return;
    }
    try {
        // Noted before the folder is examined, so the time is stored even when there turns out to
        // be nothing to delete.
        LocalStorage::Instance().SetLong(LocalStorageKeys::FB_CACHE_CLEARED_TIMESTAMP,
                                         Utils::CurrentUTCTimestamp());
        std::error_code ec;
        const fs::path root = fs::weakly_canonical(platform::Files::CachePath(), ec);
        const fs::path folder = fs::path(platform::Files::CachePath()) / kCacheFolder;
        // The error from resolving the root is tested first, because the next calls reuse ec. A
        // missing folder, or a link in its place, ends the clearing without a message.
        if (ec || fs::is_symlink(folder, ec) || !fs::is_directory(folder, ec)) return;
        const fs::path resolved = fs::weakly_canonical(folder, ec);
        // With the cache at /c the folder has to resolve to /c/fbcache, whose parent is /c.
        if (ec || resolved.parent_path() != root) {
            Warn("The picture cache is not inside the cache folder; left alone");
            return;
        }
        for (const auto& entry : fs::directory_iterator(resolved, ec)) {
            if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
            platform::Files::Delete(entry.path().string());
        }
    } catch (const std::exception& e) {
        Warn(std::string("Clearing the picture cache failed: ") + e.what());  // any failure is ignored
    }
}

// The loader is read at the moment of decoding, so a new one also serves downloads already
// running.
void FacebookPictureDownloader::SetTextureLoader(engine::Resources::TextureLoader loader) {
    textureLoader_ = std::move(loader);
}

void FacebookPictureDownloader::ResetForTests() {
    m_DownloadsInProgress.clear();
    textureLoader_ = nullptr;
}
