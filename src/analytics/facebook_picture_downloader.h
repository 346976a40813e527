// Profile pictures by https address or by social-network user id: one download per key at a time
// (a second request only replaces the callback), cached on disk under "fbcache" by the address's
// SHA-1, and never handed out or kept when it is the social network's placeholder picture.
//
//   FacebookPictureDownloader::DownloadPictureFromURL(url, [](std::shared_ptr<engine::Texture> t) { ... });
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/resources.h"
#include "engine/routine.h"

class FacebookPictureDownloader {
  public:
    using PictureCallback =
        std::function<void(std::shared_ptr<engine::Texture> picture)>;  // none: nothing arrived

    // limits
    static constexpr size_t kMaxPictureBytes = 2 * 1024 * 1024;  // a larger answer or cache file is refused
    static constexpr int kRequestTimeoutSeconds = 30;            // then the callback gets none
    static constexpr double kAbandonSeconds = 100;  // still running then: ends without a callback
    static constexpr const char* kCacheFolder =
        "fbcache";  // under the cache folder; the only one ClearFBCache takes
    static const std::array<uint8_t, 122> QuestionMarkPNG;  // the placeholder of a user without a picture

    // ---- downloads
    // The download's routine handle; none (and no callback) for an empty address. Without
    // reachability, or for an address that is not https, the callback gets none at once. A cached
    // picture is read from disk, without a request.
    static engine::RoutineHandle DownloadPictureFromURL(const std::string& avatarURL,
                                                        PictureCallback callback);
    // The same for a user id (the social network's public picture address of the id).
    static engine::RoutineHandle DownloadPicture(const std::string& facebookID, PictureCallback callback);
    // The texture resource "UIFaces/<name>", or none; nothing for an empty name.
    static void GetLocalPicture(const std::string& picName, PictureCallback callback);
    static bool IsPictureAlreadyDownloaded(const std::string& pictureURL);  // creates the cache folder
    static void RemoveDownloadForKey(const std::string& key);
    static void RemoveCallbackForKey(const std::string& key);
    // Deletes the files of the picture cache and notes the time in the platform's store. Only the
    // cache's own folder name is taken; any other name is refused (logged).
    static void ClearFBCache(const std::string& folderName);

    // Decodes a picture file: the same loader the renderer gives engine::Resources (the engine does
    // not hand its own out). Without one no picture is decoded and the callback gets none.
    static void SetTextureLoader(engine::Resources::TextureLoader loader);

    static std::string CacheFolder();                      // "<cache>/fbcache"
    static std::string CacheFile(const std::string& url);  // its file for an address

    static void ResetForTests();

  private:
    struct PictureDownloaderJob {
        std::string key;  // the address or the user id
        std::string m_AvatarURL;
        std::string m_FacebookID;
        PictureCallback callback;
        engine::RoutineHandle m_Job;
    };
    static engine::RoutineHandle StartDownload(const std::string& key,
                                               std::shared_ptr<PictureDownloaderJob> job);
    static engine::Routine Download(std::shared_ptr<PictureDownloaderJob> job);
    static void Finish(const std::shared_ptr<PictureDownloaderJob>& job,
                       std::shared_ptr<engine::Texture> picture, bool call);
    static bool IsPlaceholder(const std::string& bytes);

    static inline std::map<std::string, std::shared_ptr<PictureDownloaderJob>> m_DownloadsInProgress;
    static inline engine::Resources::TextureLoader textureLoader_;
};
