/*
 * Works out how many virtual units high the screen is and scales the root by the resulting pixels
 * per unit. While attached it is registered with UISystem, which repeats UpdateScale before
 * handling touches and before rendering, so a changed screen size is picked up.
 */
#include "engine/ui/ui_root.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui/ui_system.h"

namespace engine {

// With 640 x 1136 on 1000 x 2000 pixels, the aspect 0.5 is below 0.563, so the height is 640 *
// 2000 / 1000 = 1280.
int UIRoot::activeHeight() const {
    const float w = float(std::max(1, Screen::width()));
    const float h = float(std::max(1, Screen::height()));
    // A screen narrower than the virtual aspect shows more height, so the full width fits.
    if (w / h < float(manualWidth) / float(manualHeight)) return Mathf::RoundToInt(manualWidth * h / w);
    return manualHeight;
}

float UIRoot::GetPixelSizeAdjustment(int height) const {
    return float(activeHeight()) / float(std::max(2, height));
}

float UIRoot::pixelSizeAdjustment() const {
    return GetPixelSizeAdjustment(Screen::height());
}

Vector2 UIRoot::screenSize() {
    return {float(Screen::width()), float(Screen::height())};
}

Rect UIRoot::safeArea() {
    return Screen::safeArea();
}

void UIRoot::UpdateScale() {
    const float s = 1.0f / pixelSizeAdjustment();
    Transform& t = transform();
    t.localPosition = {Screen::width() * 0.5f, Screen::height() * 0.5f, t.localPosition.z};
    t.localScale = {s, s, 1};
    t.localEulerAngles = {};
}

void UIRoot::OnAttached() {
    UISystem::Get().RegisterRoot(this);
}

void UIRoot::OnDetached() {
    if (UISystem* ui = UISystem::Find()) ui->UnregisterRoot(this);
}

void UIRoot::Awake() {
    UpdateScale();
}

}  // namespace engine
