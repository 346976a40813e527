// Downloads a picture from an https address into a texture, one download per address at a time;
// a second request for a running download only replaces its callback.
//
//   FacebookPictureDownloader::DownloadPictureFromURL(url, [](std::shared_ptr<engine::Texture> t) { ... });
#pragma once

#include <cstddef>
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
    static constexpr size_t kMaxPictureBytes = 2 * 1024 * 1024;  // a larger answer is refused
    static constexpr int kRequestTimeoutSeconds = 30;            // then the callback gets none
    static constexpr double kAbandonSeconds = 100;  // still running then: ends without a callback

    // The download's routine handle; none (and no callback) for an empty address. Without
    // reachability, or for an address that is not https, the callback gets none at once.
    static engine::RoutineHandle DownloadPictureFromURL(const std::string& avatarURL,
                                                        PictureCallback callback);

    // Decodes a downloaded picture file: the same loader the renderer gives engine::Resources (the
    // engine does not hand its own out). Without one no picture is decoded and the callback gets none.
    static void SetTextureLoader(engine::Resources::TextureLoader loader);

    static void ResetForTests();

  private:
    struct PictureDownloaderJob {
        std::string m_AvatarURL;
        PictureCallback callback;
        engine::RoutineHandle m_Job;
    };
    static engine::Routine Download(std::shared_ptr<PictureDownloaderJob> job);
    static std::shared_ptr<engine::Texture> Decode(const std::string& url, const std::string& bytes);

    static inline std::map<std::string, std::shared_ptr<PictureDownloaderJob>> m_DownloadsInProgress;
    static inline engine::Resources::TextureLoader textureLoader_;
};
