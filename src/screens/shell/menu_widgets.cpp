/*
 * Builds interface pieces out of engine objects: a builder adds a child or takes an object, puts a
 * widget on it and hands back the object or component for the caller to wire further. Button,
 * window and full-screen art goes through one choice between atlas sprite and texture, and what
 * must take touches then gets a collider sized from that widget. MakeButton joins these steps and
 * ends by picking the label's ink from the paint beneath it; BuildAlertPopup combines a shade,
 * labels and two such buttons. The click helpers tie handlers to an owner, by which they are
 * removed.
 */
#include "screens/shell/menu_widgets.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/tween/tweener.h"
#include "engine/ui/atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_texture.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/safe_area_adjust.h"

namespace UI {

engine::Sprite* SpriteOn(engine::GameObject* go, const std::string& spriteName, int depth, int w, int h);

namespace {
// The design size in interface units. Shades and backdrops start at it and carry a ScreenFit that
// replaces it with the real screen's size.
constexpr int kScreenW = 640, kScreenH = 1136;
constexpr float kSlideTime = 0.3f;
constexpr engine::Color kDarkInk{0x1c / 255.0f, 0x1d / 255.0f, 0x26 / 255.0f, 1};  // the art's outline paint

// Undoes the sRGB curve for one channel in 0 to 1, because luminance is a weighted sum of linear
// light: a channel of 0.5 gives about 0.21.
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(engine::Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
// Contrast ratio of two luminances, in either order: 1 for equal ones, 21 for black against white.
// The 0.05 also keeps the divisor above zero.
float Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

// The first picture on the object or above it, up to (and with) the button.
const engine::Widget* GroundOf(const engine::GameObject* go, const engine::GameObject* button) {
    // Walks up from the label's own object, so an icon or badge between label and button is found
    // before the button's art. Null when the button is reached and has no picture either.
    for (const engine::GameObject* g = go; g; g = g->parent()) {
        for (const auto& c : g->components())
            if (dynamic_cast<const engine::Sprite*>(c.get()) || dynamic_cast<const engine::UITexture*>(c.get()))
                return static_cast<const engine::Widget*>(c.get());
        if (g == button) break;
    }
    return nullptr;
}

// The box is added before ResizeCollider so that there is one to size. The auto-resize flag
// matters for shades, whose dimensions ScreenFit replaces after this call.
void Collider(engine::GameObject* go, engine::Widget* s) {
    go->layer = engine::UILayer;
    go->AddComponent<engine::BoxCollider>();
    s->autoResizeBoxCollider = true;
    s->ResizeCollider();
}
// A name with a folder is a texture path, else a sprite of the atlas.
engine::Widget* Art(engine::GameObject* go, const std::string& name, int depth, int w, int h) {
    // The slash decides the concrete type returned, and callers that cast the result to UITexture
    // depend on it: they must pass a path with a folder.
    if (name.find('/') == std::string::npos) return SpriteOn(go, name, depth, w, h);
    auto* t = go->AddComponent<engine::UITexture>();
    t->SetTexturePath(name);
    t->depth = depth;
    t->SetDimensions(w, h);
    return t;
}
}  // namespace

engine::GameObject* Child(engine::GameObject* parent, const std::string& name, engine::Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform().localPosition = at;
    return go;
}

engine::GameObject* PanelChild(engine::GameObject* parent, const std::string& name, int depth) {
    engine::GameObject* go = Child(parent, name);
    go->AddComponent<engine::Panel>()->depth = depth;
    return go;
}

engine::Sprite* SpriteOn(engine::GameObject* go, const std::string& spriteName, int depth, int w, int h) {
    auto* s = go->AddComponent<engine::Sprite>();
    s->spriteName = spriteName;
    s->SetAtlas("UI");
    s->depth = depth;
    s->SetDimensions(w, h);
    return s;
}

engine::Label* LabelOn(engine::GameObject* go, int depth, int fontSize, const std::string& text) {
    auto* l = go->AddComponent<engine::Label>();
    l->depth = depth;
    l->fontSize = fontSize;
    if (!text.empty()) l->SetText(text);
    return l;
}

engine::GameObject* MakeButton(engine::GameObject* parent, const std::string& name,
                               const std::string& spriteName, engine::Vector3 at, int depth, int w, int h,
                               const std::string& text) {
    engine::GameObject* go = Child(parent, name, at);
    // The art comes first because the collider takes its size from that widget.
    Collider(go, Art(go, spriteName, depth, w, h));
    go->AddComponent<engine::Button>();
    // Two above the art, which leaves one depth between them free. A button 72 high gets font size
    // 28, one 60 high gets 22.
    engine::Label* l = LabelOn(Child(go, "Label"), depth + 2, h >= 70 ? 28 : 22, text);
    // clear of the art's rim (about a twentieth of it) with room to spare: a longer text is drawn smaller
    const int pad = 6 + w * 2 / 25;
    // For a width of 200 the pad is 6 + 16 = 22 on each side, leaving 156 for the text. The floor
    // of 8 keeps the width positive on very narrow buttons.
    l->SetDimensions(std::max(8, w - 2 * pad), h);
    l->shrinkToFit = true;
    // Last, since it needs both the art and the label in place. A later change of tint or picture
    // needs another call.
    MatchInk(go);
    return go;
}

engine::GameObject* MakeBlocker(engine::GameObject* parent, const std::string& name, int depth) {
    engine::GameObject* go = Child(parent, name);
    // a plain widget: it has its place among the touches and draws nothing (a faded picture
    // over the screen would cost a blend of every pixel for each frame it is up)
    auto* w = go->AddComponent<engine::Widget>();
    w->depth = depth;
    // Twice the design size and centred on the parent, so it reaches past the design screen on all
    // sides; unlike the shades it carries no ScreenFit.
    w->SetDimensions(kScreenW * 2, kScreenH * 2);
    Collider(go, w);
    return go;
}

engine::UITexture* ShadeOn(engine::GameObject* go, int depth, engine::Color color) {
    auto* t =
        static_cast<engine::UITexture*>(Art(go, ZV_TEXTURE("resources/UI/Shade"), depth, kScreenW, kScreenH));
    t->color = color;
    FitToScreen(go);
    return t;
}

engine::UITexture* MakeShade(engine::GameObject* parent, const std::string& name, int depth,
                             engine::Color color) {
    engine::GameObject* go = Child(parent, name);
    engine::UITexture* t = ShadeOn(go, depth, color);
    // The collider is what makes this shade block touches; ShadeOn alone only draws.
    Collider(go, t);
    return t;
}

engine::Sprite* AddStarSocket(engine::GameObject* star, int starDepth, int size) {
    // One depth below the star, so callers must leave starDepth - 1 free of other art that
    // overlaps it.
    return SpriteOn(Child(star, "Socket"), ZV_UI("Star_Socket"), starDepth - 1, size, size);
}

void PrepareScreenPictures() {
    // the cover first: the menu's first frames draw it alone
    for (const char* path : {ZV_TEXTURE("resources/UI/Cover"), ZV_TEXTURE("resources/UI/Menu/Backdrop"),
                             ZV_TEXTURE("resources/UI/Shade")})
        engine::SceneManager::PreparePicture(path);
}

engine::UITexture* BackdropOn(engine::GameObject* go, int depth, engine::Color tint) {
    auto* t = static_cast<engine::UITexture*>(
        Art(go, ZV_TEXTURE("resources/UI/Menu/Backdrop"), depth, kScreenW, kScreenH));
    // The tint multiplies the picture, so white shows it unchanged. No collider is added, so
    // touches are not stopped here.
    t->color = tint;
    FitToScreen(go);
    return t;
}

AlertPopupScript* BuildAlertPopup(engine::GameObject* parent, int panelDepth, const std::string& windowSprite,
                                  const std::string& buttonSprite) {
    engine::GameObject* popup = Child(parent, "AlertPopup");
    popup->AddComponent<engine::Panel>()->depth = panelDepth;
    // modal: the dialog takes the taps meant for what lies behind it
    MakeShade(popup, "AlertShade", 0, {0, 0, 0, 0.5f});

    engine::GameObject* window = Child(popup, "Window");
    Art(window, windowSprite, 1, 560, 340);  // dark art: the white texts read on it
    auto* slide = window->AddComponent<engine::TweenPosition>();
    slide->duration = kSlideTime;
    slide->method = engine::Ease::OutQuad;
    // The window is 560 wide, so at x = -800 its right edge lies at -520, well beyond the design
    // screen's left edge at -320. The tween stays disabled here, so building the popup does not
    // start the slide.
    slide->from = {-800, 0, 0};
    slide->SetEnabled(false);

    auto* alert = popup->AddComponent<AlertPopupScript>();
    alert->Animation = slide;
    alert->Title = LabelOn(Child(window, "Title", {0, 115, 0}), 3, 34);
    alert->Message = LabelOn(Child(window, "Message", {0, 25, 0}), 3, 24);
    // Centred at y = 25, the box spans -45 to 95. The buttons' top edge is at -105 + 36 = -69, so
    // even a message filling the box stays 24 units clear of them.
    alert->Message->SetDimensions(500, 140);
    alert->Message->wordWrap = true;
    alert->OkButton = MakeButton(window, "OkButton", buttonSprite, {0, -105, 0}, 2, 200, 72);
    alert->CancelButton = MakeButton(window, "CancelButton", buttonSprite, {-120, -105, 0}, 2, 200, 72);
    auto* backKey = alert->OkButton->AddComponent<BackKeyButtonHandler>();
    backKey->closeButton = alert->OkButton;
    // enabled once so the buttons are wired, then hidden
    popup->SetActive(false);
    return alert;
}

engine::Color ReadableInk(const engine::Widget* ground) {
    // Stays empty when no colour can be read: a null ground, a sprite the atlas lacks, a texture
    // not set or one whose pixels fail to load.
    std::optional<engine::Color> paint;
    if (const auto* s = dynamic_cast<const engine::Sprite*>(ground)) {
        const engine::AtlasSprite* a = s->GetAtlasSprite();
        if (a) paint = s->atlas->MiddleOf(*a);
    } else if (const auto* u = dynamic_cast<const engine::UITexture*>(ground); u && u->mainTexture) {
        const engine::Texture& t = *u->mainTexture;
        if (!t.rgba.empty()) {
            paint = engine::MiddleColor(t, 0, 0, t.width, t.height);
        } else {
            // its pixels went to the renderer: read from the file, then dropped again
            engine::Texture copy = t;
            if (engine::Resources::LoadPixels(copy)) paint = engine::MiddleColor(copy, 0, 0, copy.width, copy.height);
        }
    }
    // This return also keeps a null ground from being dereferenced for its tint below.
    if (!paint) return engine::Color::white();
    const engine::Color tint = ground->color;
    // The tint is applied per channel as in drawing, so a white picture tinted black counts as
    // black. Alpha is left out: the paint is judged as if opaque.
    const float l = Luminance({paint->r * tint.r, paint->g * tint.g, paint->b * tint.b, 1});
    // White wins ties. The change comes at a luminance near 0.21: a plain 0.5 grey has about
    // 0.214, where white gives a contrast of 3.98 and the dark ink 4.21, so it gets the dark ink.
    return Contrast(l, 1.0f) >= Contrast(l, Luminance(kDarkInk)) ? engine::Color::white() : kDarkInk;
}

void MatchInk(engine::GameObject* button) {
    if (!button) return;
    for (engine::Label* l : button->GetComponentsInChildren<engine::Label>(true))
        if (const engine::Widget* ground = GroundOf(l->gameObject(), button);
            ground && ground->gameObject() == button)
            l->color = ReadableInk(ground);
}

void OnClick(engine::GameObject* button, const void* owner, std::function<void()> fn) {
    // RemoveClicks finds the handler by this owner pointer, so an owner that may die before the
    // button must pass the same pointer there first.
    if (auto* b = button ? button->GetComponent<engine::Button>() : nullptr) b->onClick.Add(owner, std::move(fn));
}

// The button is its own owner, so RemoveClicks(button, button) would take these handlers off.
void OnClick(engine::GameObject* button, std::function<void()> fn) { OnClick(button, button, std::move(fn)); }

void RemoveClicks(engine::GameObject* button, const void* owner) {
    if (auto* b = button ? button->GetComponent<engine::Button>() : nullptr) b->onClick.RemoveOwner(owner);
}

}  // namespace UI
