// Drawing is pluggable: the engine calls the attached renderer once per frame.
#pragma once

#include <memory>

namespace engine {

struct Texture;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render() = 0;
    // A picture about to be drawn (a run warms its art at its start): made ready now, so its first
    // draw costs nothing more than the next.
    virtual void Prepare(const std::shared_ptr<Texture>& /*texture*/) {}
    // A scene was loaded: what it may draw (its hidden panels too) can be made ready before the
    // frames that first show it.
    virtual void SceneLoaded() {}
    // The scene before is gone and the next one not built yet: what only the one gone drew makes
    // way for the pictures the next one reads.
    virtual void SceneLeft() {}
    // What is drawn under panels of a lower depth than this stays as it is until the next scene
    // loads (a run's road and figures under its result screen): a renderer that keeps the screen
    // may keep that part once and let go of the pictures only it shows.
    virtual void HoldStillUnder(int /*panelDepth*/) {}
};

}  // namespace engine
