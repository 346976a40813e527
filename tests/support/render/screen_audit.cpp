#include "support/render/screen_audit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "app/sdl/sdl_renderer.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/scene_renderer.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_texture.h"
#include "support/render/screen_capture.h"

namespace zvtest {

namespace {

// The renderer keeps the only copy of a picture's pixels; the audit reads them again from the file.
bool HasPixels(const std::shared_ptr<engine::Texture>& t) {
    return t && (!t->rgba.empty() || engine::Resources::LoadPixels(*t));
}

using engine::DrawItem;

constexpr float kMinContrast = 4.5f;
constexpr float kMinIconContrast = 3.0f;
constexpr float kCoverAlpha = 0.3f;   // a picture at least this opaque dims what lies under it
constexpr float kOpaque = 0.95f;      // and at least this opaque hides it (0.85 still shows it)
constexpr int kInkDiff = 40;          // summed channel difference that marks a glyph's pixel
constexpr int kMinOverlapPixels = 6;  // glyph pixels on another picture before it counts
constexpr int kMinCoveredLines = kMinOverlapPixels * 4;  // pixels of a text's lines under a picture
constexpr int kMinIconOverlap = 16;                      // opaque pixels of two pictures on one another
constexpr float kIconShare = 0.3f;    // an icon is at most this share of the screen's width each way
constexpr float kCoverShare = 0.95f;  // a cover spans at least this share of the screen
constexpr float kMaxScale = 2.0f;     // a picture drawn larger than this shows its pixels as steps
constexpr int kFlatTolerance = 3;     // channel difference two texels of a flat fill may have

// An upright box on the screen, y up.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool Contains(const Box& o, float slack = 1) const {
        return o.x0 >= x0 - slack && o.x1 <= x1 + slack && o.y0 >= y0 - slack && o.y1 <= y1 + slack;
    }
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    Box Intersect(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    float cx() const { return (x0 + x1) * 0.5f; }
    float cy() const { return (y0 + y1) * 0.5f; }
};

Box BoxOf(const std::array<engine::Vector2, 4>& c) {
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const engine::Vector2& p : c) {
        b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

Box ClipOf(const DrawItem& it, int w, int h) {
    Box screen{0, 0, float(w), float(h)};
    if (!it.clipped) return screen;
    return screen.Intersect({it.clip.x, it.clip.y, it.clip.x + it.clip.width, it.clip.y + it.clip.height});
}

Box BoxOfPixels(const std::vector<std::pair<int, int>>& pixels) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto [x, y] : pixels) {
        b.x0 = std::min(b.x0, float(x)), b.x1 = std::max(b.x1, float(x + 1));
        b.y0 = std::min(b.y0, float(y)), b.y1 = std::max(b.y1, float(y + 1));
    }
    return b;
}

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(float r, float g, float b) {
    return 0.2126f * Linear(r) + 0.7152f * Linear(g) + 0.0722f * Linear(b);
}
float Contrast(const uint8_t* a, const uint8_t* b) {
    return ContrastRatio(a[0] / 255.0f, a[1] / 255.0f, a[2] / 255.0f, b[0] / 255.0f, b[1] / 255.0f,
                         b[2] / 255.0f);
}

// The frame's pixels with the screen's y-up coordinates.
struct Frame {
    const std::vector<uint8_t>* rgba = nullptr;
    int w = 0, h = 0;
    const uint8_t* at(int x, int y) const {
        return rgba->data() + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
    }
};

int InkDiff(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Pixel rows and columns a box covers on a screen of w x h, for loops over its pixel centres.
struct Span {
    int x0, y0, x1, y1;  // inclusive
    Span(const Box& b, int w, int h)
        : x0(std::max(0, static_cast<int>(std::floor(b.x0)))),
          y0(std::max(0, static_cast<int>(std::floor(b.y0)))),
          x1(std::min(w - 1, static_cast<int>(std::ceil(b.x1)) - 1)),
          y1(std::min(h - 1, static_cast<int>(std::ceil(b.y1)) - 1)) {}
};

// Where on its texture a screen point of a quad falls: the quad is a parallelogram from its
// lower-left corner, so one affine map takes the screen to shares of its edges, and those (through
// its slicing, for a nine-sliced picture) to texture coordinates.
struct Mapping {
    bool ok = false;
    engine::Vector2 origin, uv0, du, dv;   // du along the bottom edge, dv along the left edge
    float ax = 0, ay = 0, bx = 0, by = 0;  // the inverse of the edges' matrix
    bool sliced = false;
    engine::SliceAxis u, v;
    // Texture coordinates at shares of the bottom and the left edge.
    engine::Vector2 UV(float s, float t) const {
        if (sliced) s = u.At(s), t = v.At(t);
        return {uv0.x + du.x * s + dv.x * t, uv0.y + du.y * s + dv.y * t};
    }
    // Shares (0 to 1) along the bottom and the left edge of the quad; false off the quad.
    bool Shares(float x, float y, float& s, float& t) const {
        const float px = x - origin.x, py = y - origin.y;
        s = ax * px + ay * py;
        t = bx * px + by * py;
        return ok && s >= -1e-4f && s <= 1.0001f && t >= -1e-4f && t <= 1.0001f;
    }
};

Mapping MapOf(const DrawItem& q) {
    Mapping m;
    const auto& c = q.corners;
    const float e1x = c[3].x - c[0].x, e1y = c[3].y - c[0].y;  // bottom edge
    const float e2x = c[1].x - c[0].x, e2y = c[1].y - c[0].y;  // left edge
    const float det = e1x * e2y - e2x * e1y;
    if (std::fabs(det) < 1e-6f) return m;
    m.ok = true;
    m.origin = c[0];
    m.ax = e2y / det, m.ay = -e2x / det;
    m.bx = -e1y / det, m.by = e1x / det;
    m.uv0 = q.uv[0];
    m.du = {q.uv[3].x - q.uv[0].x, q.uv[3].y - q.uv[0].y};
    m.dv = {q.uv[1].x - q.uv[0].x, q.uv[1].y - q.uv[0].y};
    m.sliced = q.sliced;
    m.u = q.sliceU, m.v = q.sliceV;
    return m;
}

// The texel of the quad's picture under a screen point: none off the quad or without pixels.
const uint8_t* TexelAt(const DrawItem& q, const Mapping& m, float x, float y) {
    float s = 0, t = 0;
    if (!q.texture || q.texture->rgba.empty() || !m.Shares(x, y, s, t)) return nullptr;
    const engine::Vector2 uv = m.UV(s, t);
    const engine::Texture& tex = *q.texture;
    const int tx = std::clamp(static_cast<int>(uv.x * tex.width), 0, tex.width - 1);
    const int ty = std::clamp(static_cast<int>(uv.y * tex.height), 0, tex.height - 1);
    return tex.rgba.data() + (static_cast<size_t>(ty) * tex.width + tx) * 4;
}

// How opaque the quad is at a screen point: its texel's alpha times its tint's (a flat quad: the
// tint's), nothing off the quad.
float CoverAt(const DrawItem& q, const Mapping& m, float x, float y) {
    float s = 0, t = 0;
    if (!m.ok) return 0;
    if (!m.Shares(x, y, s, t)) return 0;
    if (!HasPixels(q.texture)) return q.color.a;
    const uint8_t* texel = TexelAt(q, m, x, y);
    return texel ? texel[3] / 255.0f * q.color.a : 0;
}

// The texels a quad shows, as a rectangle of its texture (rows down), and how many screen pixels
// each texel takes along the quad's bottom and left edges (for a sliced quad an average: the
// blocky check reads each of its pieces on its own).
struct TexelSpan {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
    float scaleU = 0, scaleV = 0;
};

TexelSpan TexelsOf(const DrawItem& q, const Box& visible) {
    TexelSpan r;
    const engine::Texture& t = *q.texture;
    const auto& c = q.corners;
    const float bottom = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
    const float left = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    const float texelsU = std::hypot((q.uv[3].x - q.uv[0].x) * t.width, (q.uv[3].y - q.uv[0].y) * t.height);
    const float texelsV = std::hypot((q.uv[1].x - q.uv[0].x) * t.width, (q.uv[1].y - q.uv[0].y) * t.height);
    r.scaleU = texelsU > 0 ? bottom / texelsU : 0;
    r.scaleV = texelsV > 0 ? left / texelsV : 0;
    // the texels under the visible part: its corners mapped back (an upright quad's are exact)
    const Mapping m = MapOf(q);
    float u0 = 1e9f, v0 = 1e9f, u1 = -1e9f, v1 = -1e9f;
    for (const auto& [x, y] : {std::pair{visible.x0, visible.y0}, std::pair{visible.x0, visible.y1},
                               std::pair{visible.x1, visible.y0}, std::pair{visible.x1, visible.y1}}) {
        float s = 0, tt = 0;
        m.Shares(x, y, s, tt);
        s = std::clamp(s, 0.0f, 1.0f), tt = std::clamp(tt, 0.0f, 1.0f);
        const engine::Vector2 uv = m.UV(s, tt);
        u0 = std::min(u0, uv.x), u1 = std::max(u1, uv.x), v0 = std::min(v0, uv.y), v1 = std::max(v1, uv.y);
    }
    r.x0 = std::clamp(static_cast<int>(std::floor(u0 * t.width + 1e-3f)), 0, t.width - 1);
    r.x1 = std::clamp(static_cast<int>(std::ceil(u1 * t.width - 1e-3f)), r.x0 + 1, t.width);
    r.y0 = std::clamp(static_cast<int>(std::floor(v0 * t.height + 1e-3f)), 0, t.height - 1);
    r.y1 = std::clamp(static_cast<int>(std::ceil(v1 * t.height - 1e-3f)), r.y0 + 1, t.height);
    return r;
}

// Whether each row (or each column) of the texels is one colour: stretched along it, the picture
// shows no step. Colours count as they are drawn, weighted by their alpha.
bool FlatAlong(const engine::Texture& t, const TexelSpan& r, bool rows) {
    auto same = [](const uint8_t* a, const uint8_t* b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] * a[3] - b[c] * b[3]) > kFlatTolerance * 255) return false;
        return std::abs(a[3] - b[3]) <= kFlatTolerance;
    };
    auto at = [&t](int x, int y) { return t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4; };
    if (rows) {
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0 + 1; x < r.x1; ++x)
                if (!same(at(x, y), at(r.x0, y))) return false;
    } else {
        for (int x = r.x0; x < r.x1; ++x)
            for (int y = r.y0 + 1; y < r.y1; ++y)
                if (!same(at(x, y), at(x, r.y0))) return false;
    }
    return true;
}

// The name a flat quad stands in for.
std::string FlatName(const DrawItem& it) {
    if (const auto* s = dynamic_cast<const engine::Sprite*>(it.source))
        return "sprite \"" + s->spriteName + "\"";
    if (const auto* t = dynamic_cast<const engine::UITexture*>(it.source))
        return "texture \"" + t->texturePath + "\"";
    if (const auto* r = dynamic_cast<const engine::SpriteRenderer*>(it.source))
        return r->spriteName.empty() ? "a renderer without its texture" : "sprite \"" + r->spriteName + "\"";
    if (dynamic_cast<const engine::ParticleSystemRenderer*>(it.source))
        return "particles without their texture";
    if (it.texture) return "texture \"" + it.texture->path + "\" without pixels";
    return "a quad without a picture";
}

// A picture's own name: its sprite's, or its texture file's.
std::string PictureName(const DrawItem& it) {
    if (const auto* s = dynamic_cast<const engine::Sprite*>(it.source)) return s->spriteName;
    if (const auto* r = dynamic_cast<const engine::SpriteRenderer*>(it.source); r && !r->spriteName.empty())
        return r->spriteName;
    std::string path;
    if (const auto* t = dynamic_cast<const engine::UITexture*>(it.source)) path = t->texturePath;
    if (path.empty() && it.texture) path = it.texture->path;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Icons whose look carries a value, by their picture's or their object's name: a player reads a
// star, a badge, a currency or a trophy.
bool SaysSomething(const std::string& name) {
    const std::string n = Lower(name);
    for (const char* word : {"star", "badge", "coin", "gem", "key", "trophy", "icon"})
        if (n.find(word) != std::string::npos) return true;
    return false;
}

// Icons that stand for a currency: on a button, a price belongs beside them.
bool IsCurrency(const std::string& name) {
    const std::string n = Lower(name);
    for (const char* word : {"coin", "gem", "key", "gold"})
        if (n.find(word) != std::string::npos) return true;
    return false;
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t\n") == std::string::npos;
}

// A stand-in value that should have been replaced: a count out of zero ("0/0"), a format hole
// ("{0}", "%d"), a default or missing value ("Label", "NaN").
bool IsPlaceholder(const std::string& text) {
    std::string t = text;
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; }),
            t.end());
    const size_t slash = t.find('/');
    if (slash != std::string::npos && slash > 0 && slash + 1 < t.size()) {
        const std::string den = t.substr(slash + 1), num = t.substr(0, slash);
        const bool digits = num.find_first_not_of("0123456789,") == std::string::npos &&
                            den.find_first_not_of("0") == std::string::npos;
        if (digits) return true;
    }
    for (const char* hole : {"{0}", "{1}", "{}", "%d", "%s", "%i", "%f", "%@"})
        if (t.find(hole) != std::string::npos) return true;
    const std::string l = Lower(t);
    for (const char* word : {"label", "newlabel", "text", "newtext", "placeholder", "todo", "tbd", "xxx",
                             "???", "null", "undefined", "nan", "inf", "-inf", "loremipsum"})
        if (l == word) return true;
    return false;
}

const engine::GameObject* ObjectOf(const DrawItem& it) {
    return it.source ? it.source->gameObject() : nullptr;
}

// What a widget is drawn among: its panel, else the tree it hangs in (the interface or the road).
const void* GroupOf(const engine::Widget* w) {
    if (const engine::Panel* p = w->panel()) return p;
    const engine::GameObject* g = w->gameObject();
    while (g->parent()) g = g->parent();
    return g;
}

bool UnderInterface(const engine::GameObject* go) {
    for (const engine::GameObject* g = go; g; g = g->parent())
        if (g->GetComponent<engine::UIRoot>()) return true;
    return false;
}

bool IsAncestorOrSelf(const engine::GameObject* a, const engine::GameObject* of) {
    for (const engine::GameObject* g = of; g; g = g->parent())
        if (g == a) return true;
    return false;
}

bool Related(const engine::GameObject* a, const engine::GameObject* b) {
    return a && b && (IsAncestorOrSelf(a, b) || IsAncestorOrSelf(b, a));
}

// Whether some receiver on the object does something with a tap.
bool Answers(const engine::GameObject* go) {
    for (const auto& c : go->components()) {
        if (auto* b = dynamic_cast<const engine::Button*>(c.get())) {
            if (b->enabled() && b->isEnabled() && !b->onClick.empty()) return true;
        } else if (auto* l = dynamic_cast<const engine::ClickListener*>(c.get())) {
            if (l->enabled() && (!l->onClick.empty() || !l->onPress.empty())) return true;
        } else if (auto* e = dynamic_cast<const engine::EventTrigger*>(c.get())) {
            if (e->enabled() && (!e->onClick.empty() || !e->onPress.empty() || !e->onRelease.empty()))
                return true;
        } else if (dynamic_cast<const engine::ScrollView*>(c.get())) {
            // a list takes drags, not taps
        } else if (auto* r = dynamic_cast<const engine::UIEventReceiver*>(c.get())) {
            if (auto* beh = dynamic_cast<const engine::Behaviour*>(r); beh && beh->enabled()) return true;
        }
    }
    return false;
}

bool HasTapReceiver(const engine::GameObject* go) {
    for (const auto& c : go->components())
        if (dynamic_cast<const engine::Button*>(c.get()) ||
            dynamic_cast<const engine::ClickListener*>(c.get()) ||
            dynamic_cast<const engine::EventTrigger*>(c.get()))
            return true;
    return false;
}

bool LooksPressable(const DrawItem& it) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(it.widget);
    return HasTapReceiver(it.widget->gameObject()) || (sprite && sprite->spriteName.rfind("Button_", 0) == 0);
}

// What the audit knows of each drawn item.
struct Seen {
    Box box;               // on the screen, inside its clip
    Mapping map;           // screen to its picture
    bool ui = false;       // in the interface, not on the road
    bool picture = false;  // a quad opaque enough to dim what lies under it
    bool cover = false;    // a picture over (nearly) the whole screen: a shade, a tint, a backdrop
    bool icon = false;     // a small picture of the interface, not a bar's fill
    bool filled = false;   // a bar's fill
    int layer = 0;         // covers drawn before it: a shade between two items puts one behind
    bool dimmed = false;   // wholly under a picture drawn over it
    bool hidden = false;   // wholly under an opaque picture drawn over it
};

// A text of the interface as drawn.
struct TextInfo {
    size_t index = 0;
    const engine::Label* label = nullptr;
    Box layout;  // its laid-out lines
    Box seen;    // of those, what its clip shows
    Box glyphs;  // its ink's box (the seen box when it has no ink)
    std::vector<std::pair<int, int>> ink;
    float br = 0, bg = 0, bb = 0;  // what lies under its ink
};

class Auditor {
  public:
    Auditor(ScreenCapture& shot, const AuditOptions& options) : shot_(shot), options_(options) {}

    std::vector<AuditFault> Run() {
        shot_.Redraw();
        items_ = engine::BuildDrawList();
        withText_ = shot_.Pixels(w_, h_);
        if (withText_.empty() || !shot_.renderer()) return {{"audit", "", "the frame cannot be read"}};
        without_ = DrawWithLabels({});
        Classify();
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].kind == DrawItem::Kind::Text) ReadText(i);
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].kind != DrawItem::Kind::Quad) continue;
            CheckFlat(i);
            CheckBlocky(i);
            if (seen_[i].icon && !seen_[i].dimmed) CheckIcon(i);
        }
        for (const TextInfo& t : texts_) CheckText(t);
        CheckTextPairs();
        CheckIconContrast();
        CheckBands();
        CheckButtons();
        CheckBlankLabels();
        CheckRoad();
        shot_.Redraw();  // leave the frame as it is
        return std::move(faults_);
    }

  private:
    void Add(const std::string& kind, const engine::GameObject* go, const std::string& detail) {
        const std::string where = PathOf(go);
        if (reported_.insert(kind + "|" + where).second) faults_.push_back({kind, where, detail});
    }

    static engine::Label* LabelOf(const DrawItem& it) {
        return const_cast<engine::Label*>(dynamic_cast<const engine::Label*>(it.widget));
    }
    static void SetText(engine::Label* l, std::string t) {
        if (l->supportEncoding())
            l->SetText(std::move(t));
        else
            l->SetPlainText(std::move(t));
    }

    // The frame drawn again with only the given labels' texts (then every text back).
    std::vector<uint8_t> DrawWithLabels(const std::set<const engine::Label*>& keep) {
        std::vector<std::pair<engine::Label*, std::string>> texts;
        for (const DrawItem& it : items_)
            if (engine::Label* l = LabelOf(it); l && it.kind == DrawItem::Kind::Text && !keep.count(l))
                texts.emplace_back(l, l->text());
        for (auto& [l, t] : texts) SetText(l, "");
        shot_.Redraw();
        int w = 0, h = 0;
        std::vector<uint8_t> pixels = shot_.Pixels(w, h);
        for (auto& [l, t] : texts) SetText(l, t);
        return pixels;
    }

    // The frame drawn again without the given widgets (then with them back). Only the widgets
    // themselves go: their children (a socket under a star) stay, as an alpha of nothing would
    // take them along.
    std::vector<uint8_t> DrawWithout(const std::vector<const engine::Widget*>& gone) {
        std::vector<engine::Widget*> off;
        for (const engine::Widget* w : gone) {
            auto* m = const_cast<engine::Widget*>(w);
            if (!m->enabled()) continue;
            m->SetEnabled(false);
            off.push_back(m);
        }
        shot_.Redraw();
        int w = 0, h = 0;
        std::vector<uint8_t> pixels = shot_.Pixels(w, h);
        for (engine::Widget* m : off) m->SetEnabled(true);
        return pixels;
    }

    bool IsCover(const DrawItem& it, const Box& b) const {
        return it.kind == DrawItem::Kind::Quad && it.widget && it.color.a >= kCoverAlpha &&
               b.w() * b.h() >= kCoverShare * float(w_) * float(h_);
    }

    // Whether the later quad hides (or, translucent, dims) the box wholly.
    bool Over(size_t j, const Box& b, bool opaque) const {
        const DrawItem& q = items_[j];
        const Seen& s = seen_[j];
        if (q.kind != DrawItem::Kind::Quad || !q.widget || q.color.a < (opaque ? kOpaque : kCoverAlpha))
            return false;
        if (!s.box.Contains(b, 0)) return false;
        if (!opaque) return true;
        for (const auto& [x, y] : {std::pair{b.cx(), b.cy()}, std::pair{b.x0 + 0.5f, b.y0 + 0.5f},
                                   std::pair{b.x1 - 0.5f, b.y1 - 0.5f}, std::pair{b.x0 + 0.5f, b.y1 - 0.5f},
                                   std::pair{b.x1 - 0.5f, b.y0 + 0.5f}})
            if (CoverAt(q, s.map, x, y) < kOpaque) return false;
        return true;
    }

    // Whether the item is part of a banner: something that slides over the screen for a moment.
    bool OfBanner(size_t j) const {
        if (!options_.isBanner) return false;
        for (const engine::GameObject* g = ObjectOf(items_[j]); g; g = g->parent())
            if (options_.isBanner(g)) return true;
        return false;
    }

    // Whether the item stands in a popup over the screen: the last cover drawn before it is a
    // dimming shade (a backdrop, opaque, is the screen's own ground).
    bool InPopup(size_t item) const {
        for (size_t c = item; c-- > 0;)
            if (seen_[c].cover) {
                const Box& b = seen_[c].box;
                return CoverAt(items_[c], seen_[c].map, b.cx(), b.cy()) < kOpaque;
            }
        return false;
    }

    // A banner over the item is meant so, unless the item is in a popup the player is reading.
    bool BannerOver(size_t item, size_t over) const { return OfBanner(over) && !InPopup(item); }

    void Classify() {
        seen_.assign(items_.size(), {});
        int covers = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            const DrawItem& it = items_[i];
            Seen& s = seen_[i];
            s.ui = UnderInterface(ObjectOf(it));
            s.layer = covers;
            if (it.kind == DrawItem::Kind::Text) {
                s.box = TextBox(it).Intersect(ClipOf(it, w_, h_));
                continue;
            }
            s.map = MapOf(it);
            s.box = BoxOf(it.corners).Intersect(ClipOf(it, w_, h_));
            if (it.color.a < kCoverAlpha || s.box.empty()) continue;
            s.picture = true;
            if (IsCover(it, s.box)) {
                s.cover = true;
                ++covers;
                continue;
            }
            const auto* sprite = dynamic_cast<const engine::Sprite*>(it.widget);
            s.filled = sprite && sprite->type == engine::Sprite::Type::Filled;
            s.icon = s.ui && it.widget && !s.filled && s.box.w() <= kIconShare * float(w_) &&
                     s.box.h() <= kIconShare * float(w_);
        }
        for (size_t i = 0; i < items_.size(); ++i) {
            Seen& s = seen_[i];
            if (s.box.empty()) continue;
            for (size_t j = i + 1; j < items_.size() && !s.hidden; ++j) {
                if (Over(j, s.box, false)) s.dimmed = true;
                if (Over(j, s.box, true)) s.hidden = true;
            }
        }
    }

    // The rectangle the renderer lays a text item's lines out in, on the screen.
    Box TextBox(const DrawItem& it) {
        const engine::Affine2D& m = it.world;
        const float sy = std::sqrt(m.c * m.c + m.d * m.d);
        if (sy <= 0 || !it.lines || it.lines->empty()) return {};
        const int px = std::max(1, static_cast<int>(std::lround(it.fontSize * sy)));
        zvsdl::TextCache& text = shot_.renderer()->text();
        const float unit = 1.0f / sy;
        const float lineH = text.LineSkip(px) * unit;
        const float blockH = lineH * float(it.lines->size());
        const engine::Rect& r = it.localRect;
        float top = it.verticalPivot > 0.75f   ? r.y + r.height
                    : it.verticalPivot < 0.25f ? r.y + blockH
                                               : r.y + r.height * 0.5f + blockH * 0.5f;
        float x0 = 1e9f, x1 = -1e9f;
        for (const engine::TextLine& line : *it.lines) {
            float lw = 0;
            for (const auto& run : line.runs) lw += text.Width(run.text, px) * unit;
            float x = r.x;
            if (it.alignment == engine::TextAlignment::Center) x = r.x + (r.width - lw) * 0.5f;
            if (it.alignment == engine::TextAlignment::Right) x = r.x + r.width - lw;
            x0 = std::min(x0, x), x1 = std::max(x1, x + lw);
        }
        const engine::Vector3 a = m.Apply({x0, top - blockH, 0}), b = m.Apply({x1, top, 0});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    // A text of the interface as drawn: its glyphs (what it adds to the frame) and their ground.
    void ReadText(size_t index) {
        const DrawItem& it = items_[index];
        const auto* label = dynamic_cast<const engine::Label*>(it.widget);
        if (!label || !seen_[index].ui || seen_[index].hidden || seen_[index].box.empty()) return;
        bool blank = true;
        for (const engine::TextLine& line : *it.lines)
            for (const auto& run : line.runs)
                if (!Blank(run.text)) blank = false;
        if (blank) return;
        TextInfo t;
        t.index = index;
        t.label = label;
        t.layout = TextBox(it);
        t.seen = seen_[index].box;
        const Frame with{&withText_, w_, h_}, bare{&without_, w_, h_};
        double br = 0, bg = 0, bb = 0;
        const Span s(Box{t.seen.x0 - 1, t.seen.y0 - 1, t.seen.x1 + 1, t.seen.y1 + 1}, w_, h_);
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x) {
                const uint8_t* b = bare.at(x, y);
                if (InkDiff(with.at(x, y), b) < kInkDiff) continue;
                t.ink.emplace_back(x, y);
                br += b[0], bg += b[1], bb += b[2];
            }
        if (!t.ink.empty()) {
            t.glyphs = BoxOfPixels(t.ink);
            const double n = double(t.ink.size()) * 255.0;
            br /= n, bg /= n, bb /= n;
        } else {
            // nothing to tell the text from its ground: the ground under the whole box
            t.glyphs = t.seen;
            int n = 0;
            for (int y = s.y0; y <= s.y1; ++y)
                for (int x = s.x0; x <= s.x1; ++x) {
                    const uint8_t* b = bare.at(x, y);
                    br += b[0], bg += b[1], bb += b[2], ++n;
                }
            if (n > 0) br /= n * 255.0, bg /= n * 255.0, bb /= n * 255.0;
        }
        t.br = float(br), t.bg = float(bg), t.bb = float(bb);
        textOf_[index] = texts_.size();
        texts_.push_back(std::move(t));
    }

    // ---- every picture

    void CheckFlat(size_t i) {
        const DrawItem& it = items_[i];
        if (it.color.a < 0.02f) return;  // a trace of alpha: an invisible blocker
        if (HasPixels(it.texture) || seen_[i].box.empty()) return;
        Add("flat", ObjectOf(it), FlatName(it));
    }

    // A picture magnified past twice its pixels shows them as steps along its edges and shapes.
    // What shows of a flat fill (a shade, a tint, a plain bar) has none to show at any size:
    // judged on its pixels, not its name, so a picture scaled by a fixed rule passes once it is a
    // flat fill to its edges. A nine-sliced picture is judged piece by piece: its corners as they
    // are drawn, its edges and middle along the way each is stretched.
    void CheckBlocky(size_t i) {
        const DrawItem& it = items_[i];
        const Seen& s = seen_[i];
        if (it.color.a < 0.05f || s.box.w() < 2 || s.box.h() < 2 || s.hidden || !HasPixels(it.texture))
            return;
        std::array<engine::QuadPiece, 9> pieces;
        const int n = engine::PiecesOf(it, pieces);
        for (int k = 0; k < n; ++k) {
            DrawItem piece;
            piece.corners = pieces[static_cast<size_t>(k)].corners;
            piece.uv = pieces[static_cast<size_t>(k)].uv;
            piece.texture = it.texture;
            const Box visible = BoxOf(piece.corners).Intersect(s.box);
            if (visible.w() < 2 || visible.h() < 2) continue;
            if (const std::string steps = Steps(piece, visible); !steps.empty()) {
                Add("blocky", ObjectOf(it), "\"" + PictureName(it) + "\": " + steps);
                return;
            }
        }
    }

    // How a plain quad's visible part shows its texels as steps; empty when it does not.
    static std::string Steps(const DrawItem& q, const Box& visible) {
        const TexelSpan r = TexelsOf(q, visible);
        const bool alongU = r.scaleU > kMaxScale + 1e-3f, alongV = r.scaleV > kMaxScale + 1e-3f;
        if (!alongU && !alongV) return "";
        // the texels' rows run along the quad's bottom edge for an upright or mirrored quad, its
        // columns along the left edge; a turned quad is judged on both
        const bool upright = std::fabs(q.corners[0].y - q.corners[3].y) < 0.5f;
        const bool flatRows = FlatAlong(*q.texture, r, true), flatColumns = FlatAlong(*q.texture, r, false);
        const bool steps =
            upright ? (alongU && !flatRows) || (alongV && !flatColumns) : !(flatRows && flatColumns);
        if (!steps) return "";
        const float texelsU =
            r.scaleU > 0
                ? std::hypot(q.corners[3].x - q.corners[0].x, q.corners[3].y - q.corners[0].y) / r.scaleU
                : 0;
        const float texelsV =
            r.scaleV > 0
                ? std::hypot(q.corners[1].x - q.corners[0].x, q.corners[1].y - q.corners[0].y) / r.scaleV
                : 0;
        char buf[160];
        std::snprintf(buf, sizeof buf, "its %.0f x %.0f pixels drawn at %.1f x %.1f their size", texelsU,
                      texelsV, r.scaleU, r.scaleV);
        return buf;
    }

    // ---- icons

    // The count of screen pixels where both quads are opaque, inside the box.
    int BothOpaque(size_t a, size_t b, const Box& in) const {
        const Box both = seen_[a].box.Intersect(seen_[b].box).Intersect(in);
        if (both.empty()) return 0;
        int n = 0;
        const Span s(both, w_, h_);
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                if (CoverAt(items_[a], seen_[a].map, x + 0.5f, y + 0.5f) > 0.5f &&
                    CoverAt(items_[b], seen_[b].map, x + 0.5f, y + 0.5f) > 0.5f)
                    ++n;
        return n;
    }

    // A picture set on another as a mark or a layer of it: no larger than it and its middle on it
    // (a tick on an avatar, a lock on a card, a trophy on its disc, an icon on its rays).
    bool MarksOn(size_t mark, size_t on) const {
        const Box &m = seen_[mark].box, &o = seen_[on].box;
        return m.w() <= o.w() + 1 && m.h() <= o.h() + 1 && o.Contains(m.cx(), m.cy());
    }

    // A plate: larger than what sits on it each way and mostly opaque (a glow, rays or a bar's
    // track behind a knob are not plates to stay inside of).
    bool PlateFor(size_t plate, size_t on) const {
        const Box &p = seen_[plate].box, &o = seen_[on].box;
        if (p.w() <= o.w() || p.h() <= o.h()) return false;
        int opaque = 0, all = 0;
        for (float y = p.y0 + 2; y < p.y1; y += 4)
            for (float x = p.x0 + 2; x < p.x1; x += 4, ++all)
                if (CoverAt(items_[plate], seen_[plate].map, x, y) > 0.5f) ++opaque;
        return all > 0 && opaque * 10 >= all * 6;
    }

    void CheckIcon(size_t i) {
        const DrawItem& it = items_[i];
        const Seen& s = seen_[i];
        const engine::GameObject* go = ObjectOf(it);
        // partly under another picture of its layer
        for (size_t j = i + 1; j < items_.size(); ++j) {
            const Seen& o = seen_[j];
            if (!o.picture || !o.ui || o.cover || o.layer != s.layer || o.box.Intersect(s.box).empty())
                continue;
            if (Related(go, ObjectOf(items_[j])) || MarksOn(j, i) || o.box.Contains(s.box, 0)) continue;
            if (BannerOver(i, j)) continue;
            const int n = BothOpaque(i, j, s.box);
            if (n < kMinIconOverlap) continue;
            Add("overlap", go,
                "\"" + PictureName(it) + "\" under " + PathOf(ObjectOf(items_[j])) + " (" +
                    std::to_string(n) + " pixels)");
            break;
        }
        // hanging over the edge of the plate it sits on: the last plate of its layer under a
        // quarter of it or more (a backdrop has no edge to cross). A notification badge sits
        // across its button's edge on purpose, and so do a mark on a corner of its plate (a tick
        // on a button) and a crown on the middle of its top.
        if (Lower(PictureName(it)).find("badge") == std::string::npos) {
            std::vector<std::pair<int, int>> mine;
            const Span sp(s.box, w_, h_);
            for (int y = sp.y0; y <= sp.y1; ++y)
                for (int x = sp.x0; x <= sp.x1; ++x)
                    if (CoverAt(it, s.map, x + 0.5f, y + 0.5f) > 0.5f) mine.emplace_back(x, y);
            for (size_t j = i; j-- > 0 && !mine.empty();) {
                const Seen& p = seen_[j];
                if (!p.picture || !p.ui || p.filled || p.cover || p.layer != s.layer) continue;
                if (p.box.Intersect(s.box).empty() || !PlateFor(j, i)) continue;
                int on = 0;
                for (auto [x, y] : mine)
                    if (CoverAt(items_[j], p.map, x + 0.5f, y + 0.5f) > 0.5f) ++on;
                const int off = static_cast<int>(mine.size()) - on;
                if (on * 4 < static_cast<int>(mine.size())) continue;
                const float reach = 0.6f * std::max(s.box.w(), s.box.h());
                const bool corner =
                    std::min(std::fabs(s.box.cx() - p.box.x0), std::fabs(s.box.cx() - p.box.x1)) < reach &&
                    std::min(std::fabs(s.box.cy() - p.box.y0), std::fabs(s.box.cy() - p.box.y1)) < reach;
                // set on the middle of its plate's top edge, it crowns it (a trophy over a window)
                const bool crown = std::fabs(s.box.cx() - p.box.cx()) < 0.05f * p.box.w() &&
                                   s.box.y0 < p.box.y1 && s.box.y1 > p.box.y1;
                if (!corner && !crown && off >= kMinIconOverlap && off * 10 >= static_cast<int>(mine.size()))
                    Add("edge", go,
                        "\"" + PictureName(it) + "\" hangs " + std::to_string(off) + " of its " +
                            std::to_string(mine.size()) + " pixels over the edge of " +
                            PathOf(ObjectOf(items_[j])));
                break;
            }
        }
        const Box whole = BoxOf(it.corners);
        if (!it.clipped && (whole.x0 < -1 || whole.x1 > w_ + 1 || whole.y0 < -1 || whole.y1 > h_ + 1))
            Add("edge", go, "\"" + PictureName(it) + "\" runs off the screen");
    }

    // Icons that say something, against what lies under them: drawn again without them (a few at
    // a time, none over another). An icon reads when some part of it stands out from its ground:
    // a rim, a fill or a mark. So a gold coin in a dark ring passes on a dark plate, and a dark
    // star with a light rim; a dark star on a dark plate does not.
    void CheckIconContrast() {
        std::vector<size_t> todo;
        for (size_t i = 0; i < items_.size(); ++i) {
            const Seen& s = seen_[i];
            if (!s.icon || s.dimmed || items_[i].color.a < 0.5f || s.box.w() < 8 || s.box.h() < 8) continue;
            if (!HasPixels(items_[i].texture)) continue;
            if (!SaysSomethingAt(i) || PlateOfIcon(i)) continue;
            todo.push_back(i);
        }
        while (!todo.empty()) {
            std::vector<size_t> pass, rest;
            for (size_t i : todo) {
                const bool clear = std::none_of(pass.begin(), pass.end(), [&](size_t p) {
                    return !seen_[p].box.Intersect(seen_[i].box).empty() ||
                           Related(ObjectOf(items_[p]), ObjectOf(items_[i]));
                });
                (clear ? pass : rest).push_back(i);
            }
            std::vector<const engine::Widget*> gone;
            for (size_t i : pass) gone.push_back(items_[i].widget);
            const std::vector<uint8_t> under = DrawWithout(gone);
            for (size_t i : pass) IconContrast(i, under);
            todo = std::move(rest);
        }
    }

    bool SaysSomethingAt(size_t i) const {
        return SaysSomething(PictureName(items_[i])) || SaysSomething(ObjectOf(items_[i])->name());
    }

    // A plate made for an icon that says something (the icon's child or parent) and set under
    // it, mostly covered by it: a socket under a star. What it says is the icon's, which is
    // judged against it; on its own it is the icon's ground, not a sign to read.
    bool PlateOfIcon(size_t plate) const {
        const Box& p = seen_[plate].box;
        const engine::GameObject* go = ObjectOf(items_[plate]);
        for (size_t j = plate + 1; j < items_.size(); ++j) {
            const Seen& s = seen_[j];
            if (!s.icon || s.dimmed || !Related(go, ObjectOf(items_[j])) || !SaysSomethingAt(j)) continue;
            const Box both = s.box.Intersect(p);
            if (both.empty() || !p.Contains(s.box, 2)) continue;
            const bool centred =
                std::fabs(s.box.cx() - p.cx()) <= 0.1f * p.w() && std::fabs(s.box.cy() - p.cy()) <= 0.1f * p.h();
            if (centred && both.w() * both.h() >= 0.4f * p.w() * p.h()) return true;
        }
        return false;
    }

    // The contrast a tenth of the icon's pixels reach against its ground (the middle of what lies
    // under it): its best part (an outline, a mark or its fill) is what tells it from its ground.
    // A sliver of it over a neighbour's bright edge does not make it read.
    void IconContrast(size_t i, const std::vector<uint8_t>& underPixels) {
        const DrawItem& it = items_[i];
        const Seen& s = seen_[i];
        const Frame with{&withText_, w_, h_}, under{&underPixels, w_, h_};
        const Span sp(s.box, w_, h_);
        std::vector<std::array<uint8_t, 3>> icon, ground;
        const float tint[3] = {it.color.r, it.color.g, it.color.b};
        for (int y = sp.y0; y <= sp.y1; ++y)
            for (int x = sp.x0; x <= sp.x1; ++x) {
                const uint8_t* texel = TexelAt(it, s.map, x + 0.5f, y + 0.5f);
                if (!texel) continue;
                const float alpha = texel[3] / 255.0f * it.color.a;
                if (alpha <= 0.5f) continue;
                const uint8_t *a = with.at(x, y), *b = under.at(x, y);
                // the icon as drawn there, not something else drawn over it
                uint8_t mine[3];
                for (int c = 0; c < 3; ++c)
                    mine[c] = static_cast<uint8_t>(
                        std::clamp(alpha * texel[c] * tint[c] + (1 - alpha) * b[c], 0.0f, 255.0f));
                if (InkDiff(a, mine) > kInkDiff) continue;
                icon.push_back({a[0], a[1], a[2]});
                ground.push_back({b[0], b[1], b[2]});
            }
        if (icon.size() < 16) return;
        auto luminance = [](const std::array<uint8_t, 3>& c) {
            return Luminance(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
        };
        const auto middle = ground.begin() + static_cast<std::ptrdiff_t>(ground.size() / 2);
        std::nth_element(ground.begin(), middle, ground.end(),
                         [&](const auto& x, const auto& y) { return luminance(x) < luminance(y); });
        const std::array<uint8_t, 3> g = *middle;
        std::vector<float> ratios;
        for (const auto& c : icon) ratios.push_back(Contrast(c.data(), g.data()));
        const size_t tenth = ratios.size() - 1 - ratios.size() / 10;
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(tenth), ratios.end());
        const float reached = ratios[tenth];
        if (reached >= kMinIconContrast) return;
        char buf[200];
        std::snprintf(buf, sizeof buf, "\"%s\" %.2f : 1 on #%02x%02x%02x", PictureName(it).c_str(), reached,
                      g[0], g[1], g[2]);
        Add("contrast", ObjectOf(it), buf);
    }

    // ---- texts

    void CheckText(const TextInfo& t) {
        const DrawItem& it = items_[t.index];
        const engine::GameObject* go = t.label->gameObject();
        if (IsPlaceholder(t.label->text()))
            Add("placeholder", go, "\"" + t.label->text() + "\" is a stand-in value");
        if (seen_[t.index].dimmed) return;  // behind a shade: not in front of the player
        CheckContrast(t);
        // partly off the screen without a panel that clips it (said before it is too wide)
        if (!it.clipped && (t.layout.x0 < -1 || t.layout.x1 > w_ + 1))
            Add("wide", go, "\"" + t.label->text() + "\" runs off the screen");
        CheckWidth(t);
        if (!t.ink.empty()) CheckOverlaps(t);
    }

    void CheckContrast(const TextInfo& t) {
        const DrawItem& it = items_[t.index];
        float worst = 21;
        std::set<std::tuple<float, float, float, float>> colours;
        for (const engine::TextLine& line : *it.lines)
            for (const auto& run : line.runs)
                if (!Blank(run.text)) colours.insert({run.color.r, run.color.g, run.color.b, run.color.a});
        for (const auto& [r, g, b, a0] : colours) {
            const float a = a0 * it.alpha;
            const float tr = a * r + (1 - a) * t.br, tg = a * g + (1 - a) * t.bg, tb = a * b + (1 - a) * t.bb;
            worst = std::min(worst, ContrastRatio(tr, tg, tb, t.br, t.bg, t.bb));
        }
        if (worst >= kMinContrast) return;
        char buf[160];
        std::snprintf(buf, sizeof buf, "%.2f : 1 on #%02x%02x%02x", worst, int(t.br * 255 + 0.5f),
                      int(t.bg * 255 + 0.5f), int(t.bb * 255 + 0.5f));
        Add("contrast", t.label->gameObject(), "\"" + t.label->text() + "\" " + buf);
    }

    // The picture the label sits on: the last one drawn before it, in its group, under the middle
    // of its glyphs (a bar's fill aside: the bar is the ground).
    const DrawItem* Background(size_t index, const Box& glyphs) {
        const void* group = GroupOf(items_[index].widget);
        for (size_t j = index; j-- > 0;) {
            const DrawItem& q = items_[j];
            if (q.kind != DrawItem::Kind::Quad || !q.widget || q.color.a < kCoverAlpha) continue;
            if (GroupOf(q.widget) != group || seen_[j].filled) continue;
            if (seen_[j].box.Contains(glyphs.cx(), glyphs.cy())) return &q;
        }
        return nullptr;
    }

    void CheckWidth(const TextInfo& t) {
        const DrawItem* back = Background(t.index, t.glyphs);
        if (!back) return;
        const Box& glyphs = t.glyphs;
        // text that touches the edges of its button or plate reads as squeezed into it; a caption
        // above or below its picture is not on it
        Box b = BoxOf(back->corners);
        if (glyphs.y1 <= b.y0 || glyphs.y0 >= b.y1) return;
        // the picture as drawn: the opaque run along the text's middle, not its whole rectangle
        const Mapping m = MapOf(*back);
        const float cy = std::clamp(glyphs.cy(), b.y0 + 0.5f, b.y1 - 0.5f);
        float first = b.x1, last = b.x0;
        for (float x = std::floor(b.x0); x < b.x1; x += 1)
            if (CoverAt(*back, m, x + 0.5f, cy) > 0.25f)
                first = std::min(first, x), last = std::max(last, x + 1);
        if (first < last) b.x0 = first, b.x1 = last;
        const float margin = std::min(10.0f, 4 + 0.03f * (b.x1 - b.x0));
        if (glyphs.x0 >= b.x0 + margin && glyphs.x1 <= b.x1 - margin) return;
        char buf[160];
        std::snprintf(buf, sizeof buf, " is %.0f px wide on %.0f px of %s (less than %.0f px to its edge)",
                      glyphs.x1 - glyphs.x0, b.x1 - b.x0, back->widget->gameObject()->name().c_str(), margin);
        Add("wide", t.label->gameObject(), "\"" + t.label->text() + "\"" + buf);
    }

    // Text and the interface's pictures that cross, whatever panel each is in. Glyphs hidden under
    // a picture drawn above them leave no ink to see, so that side is judged on the text's
    // laid-out lines (their middle rows); the side below on the glyphs' own pixels.
    void CheckOverlaps(const TextInfo& t) {
        const size_t index = t.index;
        const engine::GameObject* go = t.label->gameObject();
        // the lines' full width and their middle rows: the ink stops where a picture hides it
        const float middle = 0.2f * t.layout.h();
        const Box text{t.layout.x0, t.layout.y0 + middle, t.layout.x1, t.layout.y1 - middle};
        const int layer = seen_[index].layer;
        for (size_t j = 0; j < items_.size(); ++j) {
            const Seen& o = seen_[j];
            if (j == index || !o.picture || !o.ui || o.cover) continue;
            const DrawItem& q = items_[j];
            const engine::GameObject* other = ObjectOf(q);
            const bool above = j > index;
            int covered = 0;
            if (above) {
                // a picture of its own layer over part of it (one over all of it is a cover)
                if (o.layer != layer || BannerOver(index, j)) continue;
                const Box both = o.box.Intersect(text).Intersect(t.seen);
                if (both.empty()) continue;
                const Span s(both, w_, h_);
                for (int y = s.y0; y <= s.y1; ++y)
                    for (int x = s.x0; x <= s.x1; ++x)
                        if (CoverAt(q, o.map, x + 0.5f, y + 0.5f) > 0.5f) ++covered;
                // a sliver at the text's very edge is the antialiasing of two neighbours
                if (covered < kMinCoveredLines) continue;
            } else {
                const Box both = o.box.Intersect(t.glyphs);
                if (both.empty()) continue;
                // under the text: its own background, anything that holds all of it, a bar's fill,
                // and what an opaque picture drawn between them hides; behind a shade only the
                // texts and icons that still show through it
                if (IsAncestorOrSelf(other, go) || o.box.Contains(t.glyphs) || o.filled) continue;
                if (o.layer != layer && !o.icon) continue;
                bool hidden = false;
                for (size_t k = j + 1; k < index && !hidden; ++k) hidden = Over(k, t.glyphs, true);
                if (hidden) continue;
                for (auto [x, y] : t.ink)
                    if (both.Contains(x + 0.5f, y + 0.5f) && CoverAt(q, o.map, x + 0.5f, y + 0.5f) > 0.5f)
                        ++covered;
                if (covered < kMinOverlapPixels) continue;
            }
            Add("overlap", go,
                "\"" + t.label->text() + "\" " + (above ? "under " : "over ") + PathOf(other) + " (" +
                    std::to_string(covered) + (above ? " pixels of its lines)" : " glyph pixels)"));
        }
    }

    // Two texts whose glyphs touch, whatever shade lies between them: each drawn alone, so the ink
    // of one is not taken for the other's.
    void CheckTextPairs() {
        std::map<const engine::Label*, std::vector<uint8_t>> alone;
        auto own = [&](const TextInfo& t) -> const std::vector<uint8_t>& {
            auto found = alone.find(t.label);
            if (found != alone.end()) return found->second;
            return alone[t.label] = DrawWithLabels({t.label});
        };
        const Frame bare{&without_, w_, h_};
        for (size_t b = 0; b < texts_.size(); ++b) {
            const TextInfo& over = texts_[b];
            if (seen_[over.index].dimmed || over.ink.empty()) continue;
            for (size_t a = 0; a < b; ++a) {
                const TextInfo& under = texts_[a];
                if (under.ink.empty() || BannerOver(under.index, over.index)) continue;
                const Box both = over.glyphs.Intersect(under.glyphs);
                if (both.w() < 1 || both.h() < 1) continue;
                const Frame mine{&own(over), w_, h_}, theirs{&own(under), w_, h_};
                auto inked = [&](const Frame& f, int x, int y) {
                    return x >= 0 && y >= 0 && x < w_ && y < h_ &&
                           InkDiff(f.at(x, y), bare.at(x, y)) >= kInkDiff;
                };
                int touching = 0;
                const Span s(both, w_, h_);
                for (int y = s.y0; y <= s.y1; ++y)
                    for (int x = s.x0; x <= s.x1; ++x) {
                        if (!inked(mine, x, y)) continue;
                        bool near = false;
                        for (int dy = -1; dy <= 1 && !near; ++dy)
                            for (int dx = -1; dx <= 1 && !near; ++dx) near = inked(theirs, x + dx, y + dy);
                        if (near) ++touching;
                    }
                if (touching < kMinOverlapPixels) continue;
                Add("overlap", over.label->gameObject(),
                    "\"" + over.label->text() + "\" over \"" + under.label->text() + "\" of " +
                        PathOf(under.label->gameObject()) + " (" + std::to_string(touching) +
                        " glyph pixels)");
            }
        }
    }

    // ---- windows, buttons and labels

    // A popup window's art may carry a header band across its top (a strip of its own colour): a
    // band is where the window's title goes, and one left empty reads as a title missing.
    void CheckBands() {
        for (size_t i = 0; i < items_.size(); ++i) {
            const DrawItem& it = items_[i];
            const Seen& s = seen_[i];
            if (!s.picture || !s.ui || s.cover || s.dimmed || it.color.a < 0.8f || !HasPixels(it.texture))
                continue;
            const Box whole = BoxOf(it.corners);
            if (whole.w() < 0.5f * float(w_) || whole.h() < 0.35f * float(w_) || !s.box.Contains(whole))
                continue;
            if (std::fabs(it.corners[0].y - it.corners[3].y) > 0.5f) continue;  // a turned window
            float top = 0, bottom = 0;  // the band's rows, shares of the picture from its top
            if (!BandOf(it, top, bottom)) continue;
            // the band on the screen (its rows run down from the quad's top)
            const float y1 = whole.y1 - top * whole.h(), y0 = whole.y1 - bottom * whole.h();
            const float slack = 0.3f * (y1 - y0);
            const bool titled = std::any_of(texts_.begin(), texts_.end(), [&](const TextInfo& t) {
                return t.index > i && !t.ink.empty() && t.glyphs.cy() >= y0 - slack &&
                       t.glyphs.cy() <= y1 + slack && whole.Contains(t.glyphs.cx(), t.glyphs.cy());
            });
            if (titled) continue;
            char buf[160];
            std::snprintf(buf, sizeof buf, "\"%s\" has a header band (%.0f px high) with no title on it",
                          PictureName(it).c_str(), y1 - y0);
            Add("band", ObjectOf(it), buf);
        }
    }

    // The picture as drawn: the texel at shares of the quad across it (from its left) and down it
    // (from its top), a nine-sliced one's where its slicing puts them. None without its pixels.
    static const uint8_t* DrawnTexel(const DrawItem& it, const Mapping& m, float across, float down) {
        if (!m.ok || !it.texture || it.texture->rgba.empty()) return nullptr;
        const engine::Texture& t = *it.texture;
        const engine::Vector2 uv = m.UV(across, 1 - down);
        const int x = std::clamp(static_cast<int>(uv.x * t.width), 0, t.width - 1);
        const int y = std::clamp(static_cast<int>(uv.y * t.height), 0, t.height - 1);
        return t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4;
    }

    // The picture's header band, read from its pixels as drawn along its middle: a run of rows in
    // its top third of another colour than its body, at least a twentieth of it high (its edge
    // line is thinner).
    static bool BandOf(const DrawItem& it, float& top, float& bottom) {
        const Mapping m = MapOf(it);
        const Box whole = BoxOf(it.corners);
        const int rows = static_cast<int>(whole.h()), cols = static_cast<int>(whole.w());
        if (rows < 20 || cols < 10 || !DrawnTexel(it, m, 0.5f, 0.5f)) return false;
        std::vector<std::array<float, 4>> mean(static_cast<size_t>(rows));
        for (int y = 0; y < rows; ++y) {
            std::array<float, 4> sum{0, 0, 0, 0};
            int n = 0;
            for (int x = cols * 3 / 10; x < cols * 7 / 10; ++x, ++n) {
                const uint8_t* p =
                    DrawnTexel(it, m, (float(x) + 0.5f) / float(cols), (float(y) + 0.5f) / float(rows));
                for (int c = 0; c < 4; ++c) sum[c] += p[c];
            }
            for (float& c : sum) c /= float(std::max(1, n));
            mean[static_cast<size_t>(y)] = sum;
        }
        // the body: the middle of the rows from 40 % to 90 % down
        std::vector<std::array<float, 4>> body(mean.begin() + rows * 4 / 10, mean.begin() + rows * 9 / 10);
        std::array<float, 4> ground{};
        for (int c = 0; c < 4; ++c) {
            std::vector<float> v;
            for (const auto& b : body) v.push_back(b[c]);
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            ground[c] = v[v.size() / 2];
        }
        if (ground[3] < 230) return false;  // not an opaque window
        auto differs = [&](const std::array<float, 4>& b) {
            return b[3] >= 230 &&
                   std::fabs(b[0] - ground[0]) + std::fabs(b[1] - ground[1]) + std::fabs(b[2] - ground[2]) >=
                       12;
        };
        for (int y = 0; y < rows / 3; ++y) {
            if (!differs(mean[static_cast<size_t>(y)])) continue;
            int end = y;
            while (end < rows / 2 && differs(mean[static_cast<size_t>(end)])) ++end;
            if (end - y >= std::max(3, rows / 20)) {
                top = float(y) / float(rows), bottom = float(end) / float(rows);
                return true;
            }
            y = end;
        }
        return false;
    }

    // Whether the middle of the picture as drawn is one colour: a plate made to be written on (a
    // drawn symbol, a cross or an arrow, says what it does by itself).
    static bool Plain(const DrawItem& it) {
        if (!HasPixels(it.texture)) return true;
        const Mapping m = MapOf(it);
        const Box whole = BoxOf(it.corners);
        const int cols = std::max(1, static_cast<int>(whole.w())),
                  rows = std::max(1, static_cast<int>(whole.h()));
        const uint8_t* first = nullptr;
        for (int y = rows * 45 / 100; y < rows * 75 / 100; ++y)
            for (int x = cols / 4; x < cols * 3 / 4; ++x) {
                const uint8_t* p =
                    DrawnTexel(it, m, (float(x) + 0.5f) / float(cols), (float(y) + 0.5f) / float(rows));
                if (!p) return true;
                if (!first) first = p;
                if (InkDiff(p, first) > 30 || std::abs(p[3] - first[3]) > 30) return false;
            }
        return true;
    }

    // The texts and pictures drawn on a plate after it: their middles on it.
    bool WrittenOn(size_t plate) const {
        const Box& b = seen_[plate].box;
        return std::any_of(texts_.begin(), texts_.end(), [&](const TextInfo& t) {
            return t.index > plate && b.Contains(t.glyphs.cx(), t.glyphs.cy());
        });
    }
    std::vector<size_t> IconsOn(size_t plate) const {
        std::vector<size_t> found;
        const Box& b = seen_[plate].box;
        for (size_t j = plate + 1; j < items_.size(); ++j) {
            const Seen& s = seen_[j];
            if (s.picture && s.ui && !s.cover && s.box.w() < b.w() && b.Contains(s.box.cx(), s.box.cy()))
                found.push_back(j);
        }
        return found;
    }

    void CheckButtons() {
        std::set<const engine::GameObject*> seen;
        engine::UISystem& ui = engine::UISystem::Get();
        for (size_t k = 0; k < items_.size(); ++k) {
            const DrawItem& it = items_[k];
            if (it.kind != DrawItem::Kind::Quad || !it.widget || it.color.a < kCoverAlpha) continue;
            const engine::GameObject* go = it.widget->gameObject();
            if (!LooksPressable(it) || !seen.insert(go).second) continue;
            const Box& b = seen_[k].box;
            if (b.empty() || b.w() < 4 || b.h() < 4 || seen_[k].dimmed) continue;
            CheckBare(k);
            const engine::GameObject* hit = ui.Raycast({b.cx(), b.cy()});
            if (!hit) {
                Add("dead", go, "looks pressable and takes no touch");
                continue;
            }
            if (!IsAncestorOrSelf(go, hit) && !IsAncestorOrSelf(hit, go)) {
                // a tutorial's tap-anywhere catcher over the button it lights answers that tap too
                if (CatchesEveryTap(hit)) continue;
                Add("dead", go, "a tap lands on " + PathOf(hit));
                continue;
            }
            bool answers = false;
            for (const engine::GameObject* g = hit; g && !answers; g = g->parent()) {
                answers = Answers(g);
                if (g == go) break;
            }
            if (!answers)
                Add("dead", go,
                    hit == go ? "takes the tap and answers nothing"
                              : "its tap goes to " + PathOf(hit) + ", which answers nothing");
        }
    }

    // What a plate with nothing written on it lacks: the figure beside its currency icon, or on a
    // plain plate with no icon, its words (a plate whose art draws a symbol says what it is).
    // Empty when it lacks nothing.
    std::string Lacks(size_t plate) const {
        if (WrittenOn(plate)) return "";
        const std::vector<size_t> icons = IconsOn(plate);
        for (size_t j : icons)
            if (IsCurrency(PictureName(items_[j])))
                return "a \"" + PictureName(items_[j]) + "\" icon and no figure beside it";
        if (icons.empty() && Plain(items_[plate]))
            return "a plain \"" + PictureName(items_[plate]) + "\" and no words";
        return "";
    }

    // A button with nothing written on it: without its price or its label.
    void CheckBare(size_t k) {
        const std::string lacks = Lacks(k);
        if (!lacks.empty()) Add("bare", ObjectOf(items_[k]), lacks);
    }

    // Where a widget's items go in the frame's order (it drew none).
    size_t PlaceOf(const engine::Widget* w) const {
        const engine::Panel* p = w->panel();
        const auto key =
            std::make_tuple(engine::kWidgetRenderQueue, p ? p->depth : 0, w->depth, w->instanceId());
        for (size_t i = 0; i < items_.size(); ++i)
            if (std::make_tuple(items_[i].renderQueue, items_[i].panelDepth, items_[i].depth,
                                items_[i].order) > key)
                return i;
        return items_.size();
    }

    // A label left blank where it has a plate of its own: a currency icon with no figure, or a
    // plain picture under its middle with nothing on it (a blank label on a drawn symbol, a cross
    // or an arrow, is the symbol's spare caption). A button's is the button's fault.
    void CheckBlankLabels() {
        for (const engine::Widget* w : engine::UISystem::Get().widgets()) {
            const auto* label = dynamic_cast<const engine::Label*>(w);
            if (!label || !label->IsAlive() || !label->isActiveAndEnabled() || label->finalAlpha() <= 0.01f)
                continue;
            if (!Blank(label->text()) || !UnderInterface(label->gameObject())) continue;
            if (std::find(options_.blankOnPurpose.begin(), options_.blankOnPurpose.end(), label) !=
                options_.blankOnPurpose.end())
                continue;
            std::array<engine::Vector2, 4> corners;
            const auto world = label->worldCorners();
            for (size_t c = 0; c < 4; ++c) corners[c] = {world[c].x, world[c].y};
            const Box box = BoxOf(corners);
            if (box.w() < 2 || box.h() < 2) continue;
            const size_t place = PlaceOf(label);
            bool covered = false;
            for (size_t j = place; j < items_.size() && !covered; ++j) covered = Over(j, box, false);
            if (covered) continue;
            for (size_t j = place; j-- > 0;) {
                const Seen& p = seen_[j];
                if (!p.picture || !p.ui || p.filled || !p.box.Contains(box.cx(), box.cy())) continue;
                if (CoverAt(items_[j], p.map, box.cx(), box.cy()) <= 0.5f) continue;
                if (p.cover || LooksPressable(items_[j])) break;
                const std::string lacks = Lacks(j);
                if (!lacks.empty())
                    Add("empty", label->gameObject(),
                        "blank on " + PathOf(ObjectOf(items_[j])) + ": " + lacks);
                break;
            }
        }
    }

    // ---- the road under the interface

    bool Signal(const engine::GameObject* go) const {
        return options_.isSignal && go && options_.isSignal(go);
    }

    // The road's pictures against the interface drawn in the same layer: the interface must win.
    // Traffic passes under it; nothing of the road may be drawn over it, and a signal (a sign, a
    // bar, a warning) may pass under neither the interface nor the traffic.
    void CheckRoad() {
        for (size_t r = 0; r < items_.size(); ++r) {
            const Seen& road = seen_[r];
            const DrawItem& rq = items_[r];
            // what a shade has put behind a popup is not in front of the player
            if (road.ui || rq.kind != DrawItem::Kind::Quad || !road.picture || road.dimmed) continue;
            const engine::GameObject* thing = ObjectOf(rq);
            const bool signal = Signal(thing);
            for (size_t j = 0; j < items_.size(); ++j) {
                const Seen& o = seen_[j];
                if (j == r || o.box.Intersect(road.box).empty() || o.dimmed) continue;
                const engine::GameObject* other = ObjectOf(items_[j]);
                int n = 0;
                if (o.ui) {
                    if (o.cover || o.layer != road.layer) continue;
                    if (j < r) {
                        n = OnPixels(r, j);
                        if (n >= kMinIconOverlap)
                            Add("hud", other,
                                "under " + PathOf(thing) + " of the road (" + std::to_string(n) + " pixels)");
                    } else if (signal && !BannerOver(r, j)) {
                        n = OnPixels(r, j);
                        if (n >= kMinIconOverlap)
                            Add("hud", thing,
                                "\"" + PictureName(rq) + "\" under " + PathOf(other) + " (" +
                                    std::to_string(n) + " pixels)");
                    }
                } else if (signal && j > r && o.picture && !Signal(other) && !Related(thing, other)) {
                    n = BothOpaque(r, j, road.box);
                    if (n >= kMinIconOverlap)
                        Add("hud", thing,
                            "\"" + PictureName(rq) + "\" under " + PathOf(other) + " of the traffic (" +
                                std::to_string(n) + " pixels)");
                }
            }
        }
    }

    // Pixels of the road's quad covered by an item of the interface: its opaque pixels for a
    // picture, its ink for a text.
    int OnPixels(size_t road, size_t ui) const {
        if (items_[ui].kind == DrawItem::Kind::Quad) return BothOpaque(road, ui, seen_[road].box);
        const auto found = textOf_.find(ui);
        if (found == textOf_.end()) return 0;
        int n = 0;
        for (auto [x, y] : texts_[found->second].ink)
            if (CoverAt(items_[road], seen_[road].map, x + 0.5f, y + 0.5f) > 0.5f) ++n;
        return n;
    }

    // An object that answers a tap anywhere on the screen ("TAP TO CONTINUE").
    bool CatchesEveryTap(const engine::GameObject* hit) const {
        if (!Answers(hit)) return false;
        const auto* c = hit->GetComponent<engine::Collider>();
        if (!c) return false;
        const engine::Rect r = c->WorldBounds();
        return r.x <= 0 && r.y <= 0 && r.x + r.width >= float(w_) && r.y + r.height >= float(h_);
    }

    ScreenCapture& shot_;
    const AuditOptions& options_;
    std::vector<DrawItem> items_;
    std::vector<Seen> seen_;
    std::vector<TextInfo> texts_;
    std::map<size_t, size_t> textOf_;  // item to its text
    std::vector<uint8_t> withText_, without_;
    int w_ = 0, h_ = 0;
    std::vector<AuditFault> faults_;
    std::set<std::string> reported_;
};

}  // namespace

float ContrastRatio(float r1, float g1, float b1, float r2, float g2, float b2) {
    const float l1 = Luminance(r1, g1, b1), l2 = Luminance(r2, g2, b2);
    return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

std::string PathOf(const engine::GameObject* go) {
    if (!go) return "(scene)";
    std::string path = go->name();
    for (const engine::GameObject* g = go->parent(); g; g = g->parent()) path = g->name() + "/" + path;
    return path;
}

std::string Describe(const AuditFault& f) {
    return f.kind + ": " + f.where + ": " + f.detail;
}

std::vector<AuditFault> AuditFrame(ScreenCapture& shot, const AuditOptions& options) {
    return Auditor(shot, options).Run();
}

}  // namespace zvtest
