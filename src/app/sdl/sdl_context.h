// SDL start-up and shut-down for the desktop shell and the tests: video, audio and fonts.
#pragma once

#include <string>

namespace zvsdl {

class SdlContext {
  public:
    // Headless runs use SDL's dummy video driver, and its dummy audio driver unless
    // SDL_AUDIODRIVER names another.
    explicit SdlContext(bool headless);
    ~SdlContext();
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;

    bool ok() const { return ok_; }            // video and fonts are up
    bool audioOk() const { return audioOk_; }  // the audio subsystem is up (sound may still fail)
    const std::string& error() const { return error_; }

  private:
    bool ok_ = false;
    bool audioOk_ = false;
    bool ttf_ = false;
    std::string error_;
};

}  // namespace zvsdl
