// What the renderer draws in a frame: textured or flat quads and text, back to front, in screen pixels.
//
// Order: render queue (widgets draw at 3000, scene renderers at their material's, 2000 by
// default), then panel depth, then widget depth (renderers count as 0), then creation order.
// Widgets and renderers under a UI root are in screen space already; every other drawable is in
// scene space and goes through the main camera (a camera at rest when the scene has none).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"
#include "engine/transform.h"

namespace engine {

class Component;
class Widget;

constexpr int kWidgetRenderQueue = 3000;  // the queue every widget draws in, above default scene drawables

// Texture coordinates of a whole texture for the quad corner order.
constexpr std::array<Vector2, 4> kWholeTextureUV{Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}};

// Label text after markup: lines of runs, each run in one colour.
struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};
struct TextLine {
    std::vector<TextRun> runs;
    bool operator==(const TextLine&) const = default;
};

enum class TextAlignment { Automatic, Left, Center, Right };

// How a quad's texture coordinates run along one of its edges when the quad is nine-sliced: its
// texture's middle begins and ends at shares b0 and b1 of them, drawn at shares a0 and a1 of the
// edge (0 <= a0 <= a1 <= 1), linearly in between and on either side. Corners keep their texels'
// size; the edges and the middle between them stretch.
struct SliceAxis {
    float a0 = 0, a1 = 1;  // shares of the quad's edge
    float b0 = 0, b1 = 1;  // shares of its texture coordinates there
    // The share of the texture coordinates at a share of the edge.
    float At(float share) const;
    // The same stretch for the part [from, to] of the edge (a sprite drawn in part: a bar's fill).
    SliceAxis Part(float from, float to) const;
    // Texture coordinates in step with the edge: no slicing needed.
    bool Linear() const;
};

struct DrawItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    const Component* source = nullptr;  // the widget or scene renderer that drew it
    const Widget* widget = nullptr;     // the widget, when a widget drew it
    int renderQueue = kWidgetRenderQueue;
    int panelDepth = 0;
    int depth = 0;
    uint64_t order = 0;
    uint32_t sequence = 0;  // place in the fill: keeps a drawable's own items in their order
    bool clipped = false;
    Rect clip;  // screen pixels, when clipped

    // quads
    std::array<Vector2, 4> corners{};  // screen pixels: lower-left, upper-left, upper-right, lower-right
    std::array<Vector2, 4> uv{};       // texture coordinates, (0, 0) at the texture's upper-left
    std::shared_ptr<Texture> texture;  // none: a flat quad in `color`
    Color color;
    // A sprite with a border drawn larger or smaller than its pixels: along the bottom edge
    // (corner 0 to 3) and the left edge (corner 0 to 1). The renderer draws it as up to nine pieces.
    bool sliced = false;
    SliceAxis sliceU, sliceV;

    // text (laid out by the renderer, which knows the font)
    std::shared_ptr<const std::vector<TextLine>> lines;
    int fontSize = 0;                               // local units
    TextAlignment alignment = TextAlignment::Left;  // resolved: Left, Center or Right
    float verticalPivot = 0.5f;                     // 0 bottom, 0.5 centre, 1 top of the widget's rectangle
    Affine2D world;                                 // local units to screen pixels
    Rect localRect;                                 // the widget's rectangle
    float alpha = 1;                                // multiplies every run's alpha
    // The bytes of the lines' texts drawn, run after run and line after line: a text typed out
    // shows its start, laid out where the whole text stands. All of them by default.
    size_t shownBytes = kAllShown;
    static constexpr size_t kAllShown = static_cast<size_t>(-1);
};

class DrawList {
  public:
    // Called by Widget::Fill and SceneRenderer::Fill, in world coordinates.
    void AddQuad(const std::array<Vector3, 4>& worldCorners, const std::array<Vector2, 4>& uv,
                 std::shared_ptr<Texture> texture, Color color);
    void AddFlatQuad(const std::array<Vector3, 4>& worldCorners, Color color);
    // A nine-sliced quad (see SliceAxis); drawn as a plain one when both axes are linear.
    void AddSlicedQuad(const std::array<Vector3, 4>& worldCorners, const std::array<Vector2, 4>& uv,
                       std::shared_ptr<Texture> texture, Color color, const SliceAxis& u, const SliceAxis& v);
    void AddText(std::shared_ptr<const std::vector<TextLine>> lines, int fontSize, TextAlignment alignment,
                 float verticalPivot, const Affine2D& world, Rect localRect, float alpha,
                 size_t shownBytes = DrawItem::kAllShown);

    std::vector<DrawItem> items;

  private:
    friend const std::vector<DrawItem>& BuildDrawList();
    DrawItem context_;  // queue, depths, order and clip of the drawable being filled
    Affine2D view_;     // world to screen pixels for it
    bool screenSpace_ = true;
};

// Every visible widget and scene renderer of the current engine, sorted back to front (see the
// order above). Widgets clipped away entirely are left out. The list is one kept from frame to
// frame (so a frame's drawing allocates nothing once it has grown): valid until the next call.
const std::vector<DrawItem>& BuildDrawList();
// Lets go of the kept list's items and the textures they hold (an engine going away), and of its
// room; keepRoom: of all but the room the current scene reserved (the scene before's last frame).
void ReleaseDrawList(bool keepRoom = false);
// Room in the kept list for an item from every widget and scene renderer the current engine has,
// hidden and pooled ones too: a scene's busiest frame then does not grow it. Answers the room.
size_t ReserveDrawList();

// Colour that stands in for a missing texture or sprite, derived from its name.
Color FlatColorFor(std::string_view name);

// Texture coordinates of a rectangle of a texture (pixels, y down) for the quad corner order.
std::array<Vector2, 4> UVsFor(const Texture& tex, float x, float y, float w, float h);

// One plain quad of what an item draws: screen corners and texture coordinates in the quad order.
struct QuadPiece {
    std::array<Vector2, 4> corners;
    std::array<Vector2, 4> uv;
};
// The plain quads a quad item is drawn as: itself, or the non-empty pieces of a sliced one (at
// most nine, the bottom row first). Answers how many; shared edges are the same numbers in each.
int PiecesOf(const DrawItem& item, std::array<QuadPiece, 9>& out);

}  // namespace engine
