// Small builders the screens' scene builders share: placed objects, flat sprites, tappable
// buttons, the input blocker and the alert popup.
#pragma once

#include <functional>
#include <string>

#include "engine/art_names.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
class UITexture;
class Widget;
}  // namespace engine

class AlertPopupScript;

namespace UI {

engine::GameObject* Child(engine::GameObject* parent, const std::string& name, engine::Vector3 at = {});
// A child with its own panel, drawn at depth among the scene's panels.
engine::GameObject* PanelChild(engine::GameObject* parent, const std::string& name, int depth);
// A sprite by name (drawn as its name's flat colour until the atlas has it).
engine::Sprite* SpriteOn(engine::GameObject* go, const std::string& spriteName, int depth, int w, int h);
engine::Label* LabelOn(engine::GameObject* go, int depth, int fontSize, const std::string& text = "");
// A button object: its art (a name with a folder is a texture path, else a sprite), a collider of the
// sprite's size on the interface layer, and a label child named "Label".
engine::GameObject* MakeButton(engine::GameObject* parent, const std::string& name,
                               const std::string& spriteName, engine::Vector3 at, int depth, int w, int h,
                               const std::string& text = "");
// Label colours that read on the art under them: white on dark paint, the art's dark outline ink
// on light paint, whichever contrasts more with the middle of the picture (tint included). A
// picture whose pixels are not loaded counts as dark.
engine::Color ReadableInk(const engine::Widget* ground);
// Gives every label of a button that sits straight on the button's art (not on a badge or an icon
// of its own) the ink that reads on it; again after the art's tint or picture changes.
void MatchInk(engine::GameObject* button);
// Taps on a button object's Button, added and removed by owner; a missing object or one without
// a Button takes none. The builders' form is owned by the button itself, for the scene's life.
void OnClick(engine::GameObject* button, const void* owner, std::function<void()> fn);
void OnClick(engine::GameObject* button, std::function<void()> fn);
void RemoveClicks(engine::GameObject* button, const void* owner);
// An undrawn full-screen widget that takes every touch under it and answers none.
engine::GameObject* MakeBlocker(engine::GameObject* parent, const std::string& name, int depth);
// A flat shade in the colour over the whole screen on go, drawn from a picture of the screen's
// own size (never a small one stretched); it takes no touches.
engine::UITexture* ShadeOn(engine::GameObject* go, int depth, engine::Color color);
// The blocker, seen: a child named so with the shade above, that takes every touch under it.
engine::UITexture* MakeShade(engine::GameObject* parent, const std::string& name, int depth,
                             engine::Color color);
// A round well under a star, lighter than the panels and darker than a lit star, so a star
// tinted black (unlit) reads on a dark panel as well as a lit one; a child of the star, drawn
// just under it and shown and hidden with it.
engine::Sprite* AddStarSocket(engine::GameObject* star, int starDepth, int size);
// The menus' night-road backdrop on go, fitted to the screen; a view tints it with its own hue.
engine::UITexture* BackdropOn(engine::GameObject* go, int depth, engine::Color tint = engine::Color::white());
// Starts decoding the screen-sized pictures the menus are built on (backdrop, shade, the view
// change's cover) off the frame and has them handed to the renderer, one a frame, before the next
// scene loads, so neither that scene's build nor its first frames wait for them.
void PrepareScreenPictures();

// The alert popup under parent, hidden: a modal shade, a "Window" that slides, title, message,
// OK (with the back-key handler) and Cancel; panelDepth orders it among the scene's panels.
AlertPopupScript* BuildAlertPopup(engine::GameObject* parent, int panelDepth,
                                  const std::string& windowSprite = ZV_UI("AlertWindow"),
                                  const std::string& buttonSprite = ZV_UI("AlertButton"));

}  // namespace UI
