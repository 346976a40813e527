// Textures decoded ahead of the frame that first asks for them, on a worker of their own; the
// resource cache takes each one over when it is asked for (Resources::PrepareTexture).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/resources.h"

namespace engine::detail {

class TexturePrep {
  public:
    // Queues the decode of `file` with `loader`, which must be callable off the main thread. One
    // past the limit (below) decodes at once whatever is held: the next scene's first pictures.
    static void Start(const std::string& path, const std::string& file, Resources::TextureLoader loader,
                      bool pastLimit = false);
    static void Hurry(const std::string& path);  // a queued one is past the limit from now on
    static bool Has(const std::string& path);
    // Its decode has ended: taking it waits for nothing.
    static bool Ready(const std::string& path);
    // The prepared texture (none when the file did not decode), waited for while under way; taken
    // once. Not prepared: nothing.
    static std::optional<std::shared_ptr<Texture>> Take(const std::string& path);
    // Forgets the textures no load took since the scene load before this one. Decoded textures
    // not taken yet then hold at most kHeldMaxBytes again: the decodes past it wait for a load
    // (Resume) or for one to be taken, so the next scene's pictures do not all stack on the
    // scene's own while it is still up.
    static void DropUntaken();
    static void Resume();  // decodes all that is asked, up to the next DropUntaken
    static constexpr size_t kHeldMaxBytes = 2u << 20;
    static size_t heldBytes();  // decoded and not taken
    // Waits for the decode under way and forgets every prepared texture.
    static void Clear();
};

}  // namespace engine::detail
