// Scenes registered by name with a builder that creates their root objects.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/async_operation.h"

namespace engine {

class SceneRegistry {
public:
    using Builder = std::function<void()>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    static const Builder* Find(const std::string& name);
};

class SceneManager {
public:
    // The load happens at the end of the current frame (or at once when no frame is running).
    // The last request wins: a pending load it replaces completes as failed. A scene that is not
    // registered is logged and changes nothing.
    static void LoadScene(const std::string& name);
    // Completes at the end of the next frame, or of the frame it is asked in (the next one when
    // asked between frames) for a scene prepared in an earlier frame; can be awaited and polled.
    // Completes as failed when the scene is not registered (at once) or a later request replaces it.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Starts, ahead of a scene's load, what can be done before it (its sounds' decode), so that its
    // next asynchronous load needs no frame of its own. Kept until the scene next loads.
    static void PrepareScene(const std::string& name);
    // A picture the next scene draws from its first frames (a screen-sized backdrop): decoded off
    // the main thread (Resources::PrepareTexture), then handed to the renderer before a frame's
    // drawing, one a frame and not in the first frames after the ask (the asking scene's own), so
    // that neither the next scene's first frames nor any frame before them make more than one
    // large picture ready. Held until the next scene load has built its scene.
    static void PreparePicture(const std::string& path);
    // The active scene was prepared (PrepareScene) before it loaded.
    static bool ActiveScenePrepared();
    static const std::string& ActiveSceneName();
};

}  // namespace engine
