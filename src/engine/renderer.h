// Drawing is pluggable: the engine calls the attached renderer once per frame.
#pragma once

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render() = 0;
};

}  // namespace engine
