#include "support/render/screen_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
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
constexpr float kCoverAlpha = 0.3f;  // a picture at least this opaque hides what lies under it
constexpr int kInkDiff = 40;         // summed channel difference that marks a glyph's pixel
constexpr int kMinOverlapPixels = 6;  // glyph pixels on another picture before it counts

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

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(float r, float g, float b) { return 0.2126f * Linear(r) + 0.7152f * Linear(g) + 0.0722f * Linear(b); }

// The frame's pixels with the screen's y-up coordinates.
struct Frame {
    const std::vector<uint8_t>* rgba = nullptr;
    int w = 0, h = 0;
    const uint8_t* at(int x, int y) const { return rgba->data() + (static_cast<size_t>(h - 1 - y) * w + x) * 4; }
};

// Whether the quad is opaque at a screen point: its texel's alpha times its tint's.
float CoverAt(const DrawItem& q, float x, float y) {
    const auto& c = q.corners;
    const auto& uv = q.uv;
    const bool upright = c[0].x == c[1].x && c[2].x == c[3].x && c[1].y == c[2].y && c[0].y == c[3].y;
    if (!HasPixels(q.texture) || !upright || c[0].x == c[2].x || c[0].y == c[1].y) return q.color.a;
    const float fu = (x - c[0].x) / (c[2].x - c[0].x), fv = (y - c[0].y) / (c[1].y - c[0].y);
    const float u = uv[0].x + (uv[2].x - uv[0].x) * fu, v = uv[0].y + (uv[1].y - uv[0].y) * fv;
    const engine::Texture& t = *q.texture;
    const int tx = std::clamp(static_cast<int>(u * t.width), 0, t.width - 1);
    const int ty = std::clamp(static_cast<int>(v * t.height), 0, t.height - 1);
    return t.rgba[(static_cast<size_t>(ty) * t.width + tx) * 4 + 3] / 255.0f * q.color.a;
}

// The name a flat quad stands in for.
std::string FlatName(const DrawItem& it) {
    if (const auto* s = dynamic_cast<const engine::Sprite*>(it.source)) return "sprite \"" + s->spriteName + "\"";
    if (const auto* t = dynamic_cast<const engine::UITexture*>(it.source)) return "texture \"" + t->texturePath + "\"";
    if (const auto* r = dynamic_cast<const engine::SpriteRenderer*>(it.source))
        return r->spriteName.empty() ? "a renderer without its texture" : "sprite \"" + r->spriteName + "\"";
    if (dynamic_cast<const engine::ParticleSystemRenderer*>(it.source)) return "particles without their texture";
    if (it.texture) return "texture \"" + it.texture->path + "\" without pixels";
    return "a quad without a picture";
}

const engine::GameObject* ObjectOf(const DrawItem& it) { return it.source ? it.source->gameObject() : nullptr; }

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

// Whether some receiver on the object does something with a tap.
bool Answers(const engine::GameObject* go) {
    for (const auto& c : go->components()) {
        if (auto* b = dynamic_cast<const engine::Button*>(c.get())) {
            if (b->enabled() && b->isEnabled() && !b->onClick.empty()) return true;
        } else if (auto* l = dynamic_cast<const engine::ClickListener*>(c.get())) {
            if (l->enabled() && (!l->onClick.empty() || !l->onPress.empty())) return true;
        } else if (auto* e = dynamic_cast<const engine::EventTrigger*>(c.get())) {
            if (e->enabled() && (!e->onClick.empty() || !e->onPress.empty() || !e->onRelease.empty())) return true;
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
        if (dynamic_cast<const engine::Button*>(c.get()) || dynamic_cast<const engine::ClickListener*>(c.get()) ||
            dynamic_cast<const engine::EventTrigger*>(c.get()))
            return true;
    return false;
}

class Auditor {
  public:
    explicit Auditor(ScreenCapture& shot) : shot_(shot) {}

    std::vector<AuditFault> Run() {
        shot_.Redraw();
        items_ = engine::BuildDrawList();
        withText_ = shot_.Pixels(w_, h_);
        if (withText_.empty() || !shot_.renderer()) return {{"audit", "", "the frame cannot be read"}};
        DrawWithoutLabels();
        for (size_t i = 0; i < items_.size(); ++i) {
            const DrawItem& it = items_[i];
            if (it.kind == DrawItem::Kind::Quad)
                CheckFlat(it);
            else
                CheckLabel(i);
        }
        CheckButtons();
        shot_.Redraw();  // leave the frame as it is with its labels
        return std::move(faults_);
    }

  private:
    void Add(const std::string& kind, const engine::GameObject* go, const std::string& detail) {
        const std::string where = PathOf(go);
        if (seen_.insert(kind + "|" + where).second) faults_.push_back({kind, where, detail});
    }

    // The same frame with every label's text emptied, then the texts back.
    void DrawWithoutLabels() {
        std::vector<std::pair<engine::Label*, std::string>> texts;
        for (const DrawItem& it : items_)
            if (auto* l = const_cast<engine::Label*>(dynamic_cast<const engine::Label*>(it.widget)))
                if (it.kind == DrawItem::Kind::Text) texts.emplace_back(l, l->text());
        auto set = [](engine::Label* l, std::string t) {
            if (l->supportEncoding())
                l->SetText(std::move(t));
            else
                l->SetPlainText(std::move(t));
        };
        for (auto& [l, t] : texts) set(l, "");
        shot_.Redraw();
        int w = 0, h = 0;
        without_ = shot_.Pixels(w, h);
        for (auto& [l, t] : texts) set(l, t);
    }

    void CheckFlat(const DrawItem& it) {
        if (it.color.a < 0.02f) return;  // a trace of alpha: an invisible blocker
        const bool flat = !HasPixels(it.texture);
        if (!flat) return;
        const Box b = BoxOf(it.corners).Intersect(ClipOf(it, w_, h_));
        if (b.empty()) return;
        Add("flat", ObjectOf(it), FlatName(it));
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

    void CheckLabel(size_t index) {
        const DrawItem& it = items_[index];
        const auto* label = dynamic_cast<const engine::Label*>(it.widget);
        if (!label) return;
        bool blank = true;
        for (const engine::TextLine& line : *it.lines)
            for (const auto& run : line.runs)
                if (run.text.find_first_not_of(" \t") != std::string::npos) blank = false;
        if (blank) return;
        const engine::GameObject* go = label->gameObject();
        // texts on the road (score fly-outs) are effects that fade over the traffic, not labels
        if (!UnderInterface(go)) return;
        const Box layout = TextBox(it);
        const Box seen = layout.Intersect(ClipOf(it, w_, h_));
        if (seen.empty()) return;  // scrolled or slid out of sight
        // wholly behind a cover drawn later: a popup's shade or window
        for (size_t j = index + 1; j < items_.size(); ++j) {
            const DrawItem& q = items_[j];
            if (q.kind != DrawItem::Kind::Quad || q.color.a < kCoverAlpha || !q.widget) continue;
            if (BoxOf(q.corners).Intersect(ClipOf(q, w_, h_)).Contains(seen, 0)) return;
        }

        // the glyphs: what the label adds to the frame
        const Frame with{&withText_, w_, h_}, bare{&without_, w_, h_};
        std::vector<std::pair<int, int>> ink;
        double br = 0, bg = 0, bb = 0;
        const int xa = std::max(0, static_cast<int>(std::floor(seen.x0)) - 1);
        const int xb = std::min(w_ - 1, static_cast<int>(std::ceil(seen.x1)) + 1);
        const int ya = std::max(0, static_cast<int>(std::floor(seen.y0)) - 1);
        const int yb = std::min(h_ - 1, static_cast<int>(std::ceil(seen.y1)) + 1);
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
                const uint8_t* a = with.at(x, y);
                const uint8_t* b = bare.at(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < kInkDiff) continue;
                ink.emplace_back(x, y);
                br += b[0], bg += b[1], bb += b[2];
            }
        Box glyphs = seen;
        if (!ink.empty()) {
            glyphs = {1e9f, 1e9f, -1e9f, -1e9f};
            for (auto [x, y] : ink) {
                glyphs.x0 = std::min(glyphs.x0, float(x)), glyphs.x1 = std::max(glyphs.x1, float(x + 1));
                glyphs.y0 = std::min(glyphs.y0, float(y)), glyphs.y1 = std::max(glyphs.y1, float(y + 1));
            }
            const double n = double(ink.size()) * 255.0;
            br /= n, bg /= n, bb /= n;
        } else {
            // nothing to tell the text from its ground: the ground under the whole box
            int n = 0;
            for (int y = ya; y <= yb; ++y)
                for (int x = xa; x <= xb; ++x) {
                    const uint8_t* b = bare.at(x, y);
                    br += b[0], bg += b[1], bb += b[2], ++n;
                }
            if (n > 0) br /= n * 255.0, bg /= n * 255.0, bb /= n * 255.0;
        }

        CheckContrast(it, go, float(br), float(bg), float(bb));
        CheckWidth(index, go, glyphs);
        if (!ink.empty()) CheckOverlaps(index, go, ink, seen);
        // partly off the screen without a panel that clips it
        if (!it.clipped && (layout.x0 < -1 || layout.x1 > w_ + 1))
            Add("wide", go, "\"" + label->text() + "\" runs off the screen");
    }

    void CheckContrast(const DrawItem& it, const engine::GameObject* go, float br, float bg, float bb) {
        float worst = 21;
        std::set<std::tuple<float, float, float, float>> colours;
        for (const engine::TextLine& line : *it.lines)
            for (const auto& run : line.runs)
                if (run.text.find_first_not_of(" \t") != std::string::npos)
                    colours.insert({run.color.r, run.color.g, run.color.b, run.color.a});
        for (const auto& [r, g, b, a0] : colours) {
            const float a = a0 * it.alpha;
            const float tr = a * r + (1 - a) * br, tg = a * g + (1 - a) * bg, tb = a * b + (1 - a) * bb;
            worst = std::min(worst, ContrastRatio(tr, tg, tb, br, bg, bb));
        }
        if (worst >= kMinContrast) return;
        char buf[160];
        const auto* label = dynamic_cast<const engine::Label*>(it.widget);
        std::snprintf(buf, sizeof buf, "%.2f : 1 on #%02x%02x%02x", worst, int(br * 255 + 0.5f), int(bg * 255 + 0.5f),
                      int(bb * 255 + 0.5f));
        Add("contrast", go, "\"" + label->text() + "\" " + buf);
    }

    // The picture the label sits on: the last one drawn before it, in its group, under the middle
    // of its glyphs (a bar's fill aside: the bar is the ground).
    const DrawItem* Background(size_t index, const Box& glyphs) {
        const void* group = GroupOf(items_[index].widget);
        for (size_t j = index; j-- > 0;) {
            const DrawItem& q = items_[j];
            if (q.kind != DrawItem::Kind::Quad || !q.widget || q.color.a < kCoverAlpha) continue;
            if (GroupOf(q.widget) != group) continue;
            if (const auto* s = dynamic_cast<const engine::Sprite*>(q.widget);
                s && s->type == engine::Sprite::Type::Filled)
                continue;
            if (BoxOf(q.corners).Intersect(ClipOf(q, w_, h_)).Contains(glyphs.cx(), glyphs.cy())) return &q;
        }
        return nullptr;
    }

    void CheckWidth(size_t index, const engine::GameObject* go, const Box& glyphs) {
        const DrawItem& it = items_[index];
        const DrawItem* back = Background(index, glyphs);
        if (!back) return;
        // text that touches the edges of its button or plate reads as squeezed into it; a caption
        // above or below its picture is not on it
        Box b = BoxOf(back->corners);
        if (glyphs.y1 <= b.y0 || glyphs.y0 >= b.y1) return;
        // the picture as drawn: the opaque run along the text's middle, not its whole rectangle
        const float cy = std::clamp(glyphs.cy(), b.y0 + 0.5f, b.y1 - 0.5f);
        float first = b.x1, last = b.x0;
        for (float x = std::floor(b.x0); x < b.x1; x += 1)
            if (CoverAt(*back, x + 0.5f, cy) > 0.25f) first = std::min(first, x), last = std::max(last, x + 1);
        if (first < last) b.x0 = first, b.x1 = last;
        const float margin = std::min(10.0f, 4 + 0.03f * (b.x1 - b.x0));
        if (glyphs.x0 >= b.x0 + margin && glyphs.x1 <= b.x1 - margin) return;
        const auto* label = dynamic_cast<const engine::Label*>(it.widget);
        char buf[160];
        std::snprintf(buf, sizeof buf, " is %.0f px wide on %.0f px of %s (less than %.0f px to its edge)",
                      glyphs.x1 - glyphs.x0, b.x1 - b.x0, back->widget->gameObject()->name().c_str(), margin);
        Add("wide", go, "\"" + label->text() + "\"" + buf);
    }

    // Text and pictures of one panel that cross: a popup over the menu, or a banner sliding over
    // a view, is another panel's business. Glyphs hidden under a picture drawn above them leave no
    // ink to see, so that side is judged on the text's laid-out lines (their middle rows); the
    // side below on the glyphs' own pixels.
    void CheckOverlaps(size_t index, const engine::GameObject* go, const std::vector<std::pair<int, int>>& ink,
                       const Box& lines) {
        Box glyphs{1e9f, 1e9f, -1e9f, -1e9f};
        for (auto [x, y] : ink) {
            glyphs.x0 = std::min(glyphs.x0, float(x)), glyphs.x1 = std::max(glyphs.x1, float(x + 1));
            glyphs.y0 = std::min(glyphs.y0, float(y)), glyphs.y1 = std::max(glyphs.y1, float(y + 1));
        }
        // the lines' full width (the ink stops where a picture hides it), the ink's rows
        const Box text{lines.x0, glyphs.y0, lines.x1, glyphs.y1};
        const auto* label = dynamic_cast<const engine::Label*>(items_[index].widget);
        const void* group = GroupOf(label);
        for (size_t j = 0; j < items_.size(); ++j) {
            if (j == index) continue;
            const DrawItem& q = items_[j];
            if (q.kind != DrawItem::Kind::Quad || !q.widget || q.color.a < kCoverAlpha) continue;
            if (GroupOf(q.widget) != group) continue;
            const engine::GameObject* other = q.widget->gameObject();
            const Box qb = BoxOf(q.corners).Intersect(ClipOf(q, w_, h_));
            const bool above = j > index;
            int covered = 0;
            if (above) {
                const Box both = qb.Intersect(text);
                if (both.empty()) continue;
                for (float y = std::floor(both.y0); y < both.y1; y += 1)
                    for (float x = std::floor(both.x0); x < both.x1; x += 1)
                        if (both.Contains(x + 0.5f, y + 0.5f) && CoverAt(q, x + 0.5f, y + 0.5f) > 0.5f) ++covered;
                // a sliver at the text's very edge is the antialiasing of two neighbours
                if (covered < kMinOverlapPixels * 4) continue;
            } else {
                const Box both = qb.Intersect(glyphs);
                if (both.empty()) continue;
                // under the text: its own background, anything that holds all of it, a bar's fill,
                // and what a background drawn between them hides
                if (IsAncestorOrSelf(other, go) || qb.Contains(glyphs)) continue;
                if (const auto* s = dynamic_cast<const engine::Sprite*>(q.widget);
                    s && s->type == engine::Sprite::Type::Filled)
                    continue;
                bool hidden = false;
                for (size_t k = j + 1; k < index && !hidden; ++k) {
                    const DrawItem& c = items_[k];
                    hidden = c.kind == DrawItem::Kind::Quad && c.widget && c.color.a >= kCoverAlpha &&
                             BoxOf(c.corners).Intersect(ClipOf(c, w_, h_)).Contains(glyphs);
                }
                if (hidden) continue;
                for (auto [x, y] : ink)
                    if (both.Contains(x + 0.5f, y + 0.5f) && CoverAt(q, x + 0.5f, y + 0.5f) > 0.5f) ++covered;
                if (covered < kMinOverlapPixels) continue;
            }
            Add("overlap", go,
                "\"" + label->text() + "\" " + (above ? "under " : "over ") + PathOf(other) + " (" +
                    std::to_string(covered) + (above ? " pixels of its lines)" : " glyph pixels)"));
        }
    }

    void CheckButtons() {
        std::set<const engine::GameObject*> seen;
        engine::UISystem& ui = engine::UISystem::Get();
        for (size_t k = 0; k < items_.size(); ++k) {
            const DrawItem& it = items_[k];
            if (it.kind != DrawItem::Kind::Quad || !it.widget || it.color.a < kCoverAlpha) continue;
            const engine::GameObject* go = it.widget->gameObject();
            const auto* sprite = dynamic_cast<const engine::Sprite*>(it.widget);
            const bool looksPressable =
                HasTapReceiver(go) || (sprite && sprite->spriteName.rfind("Button_", 0) == 0);
            if (!looksPressable || !seen.insert(go).second) continue;
            const Box b = BoxOf(it.corners).Intersect(ClipOf(it, w_, h_));
            if (b.empty() || b.x1 - b.x0 < 4 || b.y1 - b.y0 < 4) continue;
            bool behind = false;
            for (size_t j = k + 1; j < items_.size() && !behind; ++j) {
                const DrawItem& q = items_[j];
                behind = q.kind == DrawItem::Kind::Quad && q.widget && q.color.a >= kCoverAlpha &&
                         !IsAncestorOrSelf(go, q.widget->gameObject()) &&
                         BoxOf(q.corners).Intersect(ClipOf(q, w_, h_)).Contains(b, 0);
            }
            const engine::GameObject* hit = ui.Raycast({b.cx(), b.cy()});
            if (behind) continue;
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
                Add("dead", go, hit == go ? "takes the tap and answers nothing"
                                          : "its tap goes to " + PathOf(hit) + ", which answers nothing");
        }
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
    std::vector<DrawItem> items_;
    std::vector<uint8_t> withText_, without_;
    int w_ = 0, h_ = 0;
    std::vector<AuditFault> faults_;
    std::set<std::string> seen_;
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

std::string Describe(const AuditFault& f) { return f.kind + ": " + f.where + ": " + f.detail; }

std::vector<AuditFault> AuditFrame(ScreenCapture& shot) { return Auditor(shot).Run(); }

}  // namespace zvtest
