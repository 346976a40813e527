/*
 * Collects what the visible widgets and scene renderers draw into one kept list and sorts it for
 * drawing. Before each Fill, BuildDrawList sets the view, the screen-space flag and a context
 * item; the Add methods copy that context, put in geometry in screen pixels and number the item by
 * its place. SliceAxis maps shares of an edge to shares of the texture, and PiecesOf cuts a sliced
 * item into plain quads with it. ReserveDrawList and ReleaseDrawList manage the room of that same
 * list.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {

// Whether the object sits under a UI root, whose units are screen pixels.
bool InScreenSpace(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->parent())
        if (g->GetComponent<UIRoot>()) return true;
    return false;
}

// The upright box around the four transformed corners. Under a rotated view the rectangle turns
// into a slanted quad, so the box can be larger than it.
Rect ViewBounds(const Affine2D& view, const Rect& r) {
    const std::array<Vector3, 4> c{view.Apply({r.x, r.y, 0}), view.Apply({r.x, r.y + r.height, 0}),
                                   view.Apply({r.x + r.width, r.y + r.height, 0}), view.Apply({r.x + r.width, r.y, 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Intersection of every clipping panel's window on the way up; false when nothing is left.
bool ClipOf(const GameObject* go, bool& clipped, Rect& clip) {
    clipped = false;
    for (const GameObject* g = go; g; g = g->parent()) {
        const Panel* p = g->GetComponent<Panel>();
        if (!p || !p->clips() || !p->isActiveAndEnabled()) continue;
        Rect r = p->worldClipRect();
        if (!clipped) {
            clip = r;
            clipped = true;
            continue;
        }
        // Spans 0 to 100 and 60 to 160 leave 60 to 100, width 40. Spans 0 to 50 and 80 to 120 give
        // -30, held at 0, which the final test reports as nothing left.
        float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
        float x1 = std::min(clip.x + clip.width, r.x + r.width),
              y1 = std::min(clip.y + clip.height, r.y + r.height);
        clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return !clipped || (clip.width > 0 && clip.height > 0);
}

// What a widget's draw reads of the objects above it (the nearest panel, whether any panel up
// there clips, whether a UI root is), kept for each object met this build: widgets share their
// parents, and each walk up asks every object for its components. A small table by address, an
// entry taken by another object read again; a new build reads all afresh.
struct Above {
    const GameObject* go = nullptr;
    uint32_t build = 0;
    const Panel* panel = nullptr;
    bool clips = false;
    bool screen = false;
};
std::array<Above, 512> aboveTable;
uint32_t aboveBuild = 0;

// Resolves the parent first, then adds this object's own components. The reference points into the
// table, so it holds only until the next call may take the slot.
const Above& AboveOf(const GameObject* go) {
    static const Above kNone{};
    if (!go) return kNone;
    // The low address bits tend to be equal through alignment, so they are shifted out: 0x12340
    // becomes 4660, slot 52 of 512.
    Above& slot = aboveTable[(reinterpret_cast<uintptr_t>(go) >> 4) % aboveTable.size()];
    if (slot.go == go && slot.build == aboveBuild) return slot;
    const Above& up = AboveOf(go->parent());  // may take this slot: read before writing it
    Above a{go, aboveBuild, up.panel, up.clips, up.screen};
    // The nearest panel is recorded even when inactive, as it still gives the depth. The clip flag
    // uses the same test as ClipOf, so a false flag means that walk would find no window.
    if (const Panel* p = go->GetComponent<Panel>()) {
        a.panel = p;
        a.clips = a.clips || (p->clips() && p->isActiveAndEnabled());
    }
    a.screen = a.screen || go->GetComponent<UIRoot>() != nullptr;
    slot = a;
    return slot;
}

Rect BoundsOf(const std::array<Vector3, 4>& c) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void DrawList::AddQuad(const std::array<Vector3, 4>& c, const std::array<Vector2, 4>& uv,
                       std::shared_ptr<Texture> texture, Color color) {
    DrawItem it = context_;
    it.kind = DrawItem::Kind::Quad;
    for (size_t i = 0; i < 4; ++i) {
        const Vector3 p = screenSpace_ ? c[i] : view_.Apply(c[i]);
        it.corners[i] = {p.x, p.y};
    }
    it.uv = uv;
    it.texture = std::move(texture);
    it.color = color;
    // Taken before the push, so it equals the item's index in the unsorted list.
    it.sequence = static_cast<uint32_t>(items.size());
    items.push_back(std::move(it));
}

void DrawList::AddFlatQuad(const std::array<Vector3, 4>& c, Color color) {
    AddQuad(c, {}, nullptr, color);
}

void DrawList::AddSlicedQuad(const std::array<Vector3, 4>& c, const std::array<Vector2, 4>& uv,
                             std::shared_ptr<Texture> texture, Color color, const SliceAxis& u,
                             const SliceAxis& v) {
    AddQuad(c, uv, std::move(texture), color);
    if (u.Linear() && v.Linear()) return;
    // AddQuad has just pushed this item, so the last one is the quad to mark.
    DrawItem& it = items.back();
    it.sliced = true;
    it.sliceU = u;
    it.sliceV = v;
}

// ---------------------------------------------------------------------------------------------
// SliceAxis

float SliceAxis::At(float s) const {
    // A 100 pixel sprite with 10 pixel borders drawn 200 wide has a0 0.05, a1 0.95, b0 0.1, b1
    // 0.9: share 0.025 reads 0.05 and share 0.5 reads 0.5. With a0 at 0 there is no leading
    // stretch to divide by, and the texture starts at b0.
    if (s <= a0) return a0 > 0 ? b0 * s / a0 : b0;
    if (s <= a1) return a1 > a0 ? b0 + (b1 - b0) * (s - a0) / (a1 - a0) : b1;
    return a1 < 1 ? b1 + (1 - b1) * (s - a1) / (1 - a1) : 1;
}

// Rescales the cut points to the part, those outside it clamped to its ends. With a 0.05, 0.95 and
// b 0.1, 0.9, the part 0 to 0.5 gets a0 0.1, a1 1, b0 0.2, b1 1. An empty part, or one covering no
// texture, answers the default linear axis, which avoids dividing by zero.
SliceAxis SliceAxis::Part(float from, float to) const {
    SliceAxis p;
    const float f0 = At(from), f1 = At(to);
    if (to <= from || f1 <= f0) return p;
    auto share = [&](float a) { return (std::clamp(a, from, to) - from) / (to - from); };
    auto texture = [&](float a) { return (At(std::clamp(a, from, to)) - f0) / (f1 - f0); };
    p.a0 = share(a0), p.a1 = share(a1);
    p.b0 = texture(a0), p.b1 = texture(a1);
    return p;
}

bool SliceAxis::Linear() const {
    constexpr float kSame = 1e-5f;
    return std::fabs(a0 - b0) < kSame && std::fabs(a1 - b1) < kSame;
}

void DrawList::AddText(std::shared_ptr<const std::vector<TextLine>> lines, int fontSize,
                       TextAlignment alignment, float verticalPivot, const Affine2D& world, Rect localRect,
                       float alpha, size_t shownBytes) {
    DrawItem it = context_;
    it.kind = DrawItem::Kind::Text;
    it.lines = std::move(lines);
    it.fontSize = fontSize;
    it.alignment = alignment;
    it.verticalPivot = verticalPivot;
    // The text's own transform applies first, then the view, so local units end in screen pixels.
    it.world = screenSpace_ ? world : view_ * world;
    it.localRect = localRect;
    it.alpha = alpha;
    it.shownBytes = shownBytes;
    it.sequence = static_cast<uint32_t>(items.size());
    items.push_back(std::move(it));
}

namespace {
DrawList& KeptList() {
    static DrawList list;
    return list;
}
size_t reservedRoom = 0;  // by the current scene
}  // namespace

void ReleaseDrawList(bool keepRoom) {
    std::vector<DrawItem>& items = KeptList().items;
    // Destroying the items drops their shares of textures and text lines, but the vector keeps its
    // capacity, which the steps below deal with.
    items.clear();
    // Room for 200 grown to 320 is given back and reserved anew at 200; a capacity already equal
    // to the reserve needs no new allocation.
    if (keepRoom && items.capacity() == reservedRoom) return;
    items.shrink_to_fit();
    if (keepRoom)
        items.reserve(reservedRoom);
    else
        reservedRoom = 0;
}

size_t ReserveDrawList() {
    DrawList& list = KeptList();
    size_t n = 0;
    if (const UISystem* ui = UISystem::Find())
        n += static_cast<size_t>(std::count_if(ui->widgets().begin(), ui->widgets().end(), [](const Widget* w) { return w; }));
    if (const RenderSystem* rs = RenderSystem::Find())
        n += static_cast<size_t>(
            std::count_if(rs->renderers().begin(), rs->renderers().end(), [](const SceneRenderer* r) { return r; }));
    // Reserving does not shrink, so the capacity answered can exceed the count kept in
    // reservedRoom.
    list.items.reserve(n);
    reservedRoom = n;
    return list.items.capacity();
}

const std::vector<DrawItem>& BuildDrawList() {
    DrawList& list = KeptList();
    list.items.clear();
    UISystem* ui = UISystem::Find();
    RenderSystem* rs = RenderSystem::Find();
    if (!ui && !rs) return list.items;
    const Camera* camera = Camera::main();
    list.view_ = camera ? camera->WorldToScreenMatrix() : Camera::RestingView();
    // Must come before the first AboveOf: entries outlive the frame, and the new number makes them
    // stale, since objects may have moved to other parents or an address may be reused.
    ++aboveBuild;
    if (ui) {
        for (const Widget* w : ui->widgets()) {
            if (!w || !w->IsAlive() || !w->isActiveAndEnabled()) continue;
            const float a = w->finalAlpha();
            if (a <= 0.001f) continue;
            DrawItem ctx;
            ctx.source = w;
            ctx.widget = w;
            const Above& above = AboveOf(w->gameObject());
            const Panel* p = above.panel;
            ctx.panelDepth = p ? p->depth : 0;
            ctx.depth = w->depth;
            ctx.order = w->instanceId();  // creation order, shared with the renderers
            list.screenSpace_ = above.screen;
            // The cached flag spares widgets without a clipping panel the walk in ClipOf; their
            // context stays unclipped.
            if (above.clips && !ClipOf(w->gameObject(), ctx.clipped, ctx.clip)) continue;
            // Corners and clip are both in world coordinates here, so this test has to precede the
            // conversion of the clip to screen pixels.
            if (ctx.clipped && !BoundsOf(w->worldCorners()).Overlaps(ctx.clip)) continue;
            if (ctx.clipped && !list.screenSpace_) ctx.clip = ViewBounds(list.view_, ctx.clip);
            list.context_ = ctx;
            Color c = w->color;
            // finalAlpha replaces the colour's own alpha instead of multiplying it.
            c.a = a;
            w->Fill(list, c);
        }
    }
    if (rs) {
        for (const SceneRenderer* r : rs->renderers()) {
            if (!r || !r->IsAlive() || !r->isVisible()) continue;
            // Panel depth, depth and clip keep their defaults, so renderers in one queue sort by
            // creation order alone.
            DrawItem ctx;
            ctx.source = r;
            ctx.renderQueue = r->renderQueue();
            ctx.order = r->instanceId();
            list.screenSpace_ = InScreenSpace(r->gameObject());
            list.context_ = ctx;
            r->Fill(list);
        }
    }
    // The fill sequence breaks the last ties, so a plain sort (no scratch buffer) keeps the order
    // a stable one would.
    std::sort(list.items.begin(), list.items.end(), [](const DrawItem& x, const DrawItem& y) {
        // The queue outranks every depth: an item in queue 2000 comes before one in 3000 however
        // deep its panel.
        if (x.renderQueue != y.renderQueue) return x.renderQueue < y.renderQueue;
        if (x.panelDepth != y.panelDepth) return x.panelDepth < y.panelDepth;
        if (x.depth != y.depth) return x.depth < y.depth;
        if (x.order != y.order) return x.order < y.order;
        return x.sequence < y.sequence;
    });
    return list.items;
}

Color FlatColorFor(std::string_view name) {
    // FNV-1a, then a hue on a bright, fairly saturated wheel so neighbours stay apart.
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) {
        h ^= ch;
        h *= 16777619u;
    }
    // The hue runs from 0 to below 6, its whole part choosing the sector. A remainder of 90 gives
    // 1.5, so c is 0.4675, x 0.23375 and m 0.3825, making red 0.61625, green 0.85 and blue 0.3825.
    const float hue = float(h % 360u) / 60.0f;
    const float s = 0.55f, v = 0.85f;
    const float c = v * s;
    const float x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1));
    const float m = v - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, 1};
}

int PiecesOf(const DrawItem& it, std::array<QuadPiece, 9>& out) {
    if (!it.sliced) {
        // Only the first entries, as many as the answer says, are written; the rest of the array
        // keeps what it held.
        out[0] = {it.corners, it.uv};
        return 1;
    }
    // Each point is the corner plus a share of each edge, the far corners exact: an upright quad's
    // pieces stay upright to the bit, and neighbours share their edges' numbers.
    const float s[4] = {0, it.sliceU.a0, it.sliceU.a1, 1}, t[4] = {0, it.sliceV.a0, it.sliceV.a1, 1};
    const float su[4] = {0, it.sliceU.b0, it.sliceU.b1, 1}, tv[4] = {0, it.sliceV.b0, it.sliceV.b1, 1};
    auto grid = [](const std::array<Vector2, 4>& c, const float(&along)[4], const float(&up)[4], int i,
                   int j) {
        // The upper-right corner is not read: the quad is taken as a parallelogram spanned by its
        // bottom and left edges.
        const Vector2 bottom = i == 3 ? c[3] : c[0] + (c[3] - c[0]) * along[i];
        return j == 0 ? bottom : bottom + (c[1] - c[0]) * (j == 3 ? 1.0f : up[j]);
    };
    int n = 0;
    for (int j = 0; j < 3; ++j) {
        // A missing border makes two cuts coincide, and its row is skipped; with no top border
        // both upper cuts are 1, leaving at most six pieces.
        if (t[j + 1] <= t[j]) continue;
        for (int i = 0; i < 3; ++i) {
            if (s[i + 1] <= s[i]) continue;
            QuadPiece& p = out[static_cast<size_t>(n++)];
            p.corners = {grid(it.corners, s, t, i, j), grid(it.corners, s, t, i, j + 1),
                         grid(it.corners, s, t, i + 1, j + 1), grid(it.corners, s, t, i + 1, j)};
            p.uv = {grid(it.uv, su, tv, i, j), grid(it.uv, su, tv, i, j + 1),
                    grid(it.uv, su, tv, i + 1, j + 1), grid(it.uv, su, tv, i + 1, j)};
        }
    }
    return n;
}

std::array<Vector2, 4> UVsFor(const Texture& tex, float x, float y, float w, float h) {
    // A texture without a size divides by 1, which keeps the coordinates finite.
    const float tw = tex.width > 0 ? float(tex.width) : 1, th = tex.height > 0 ? float(tex.height) : 1;
    const float u0 = x / tw, u1 = (x + w) / tw, v0 = y / th, v1 = (y + h) / th;
    // Pixels count downwards, so the lower corners take v1. In a 256 by 128 texture, a 64 by 32
    // rectangle at (64, 32) spans 0.25 to 0.5 both ways and starts at (0.25, 0.5).
    return {Vector2{u0, v1}, Vector2{u0, v0}, Vector2{u1, v0}, Vector2{u1, v1}};
}

}  // namespace engine
