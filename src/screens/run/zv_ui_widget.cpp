/*
 * Drives one texture widget from code, with Init for image, size and place and two setters for
 * later changes. Texture calls are skipped when no widget is set, but position and scale still
 * apply to the object.
 */
#include "screens/run/zv_ui_widget.h"

#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "framework/utils.h"

namespace UI {

void ZVUIWidget::Init(const std::string& file, float posX, float posY, float width, float height) {
    if (texture) {
        // A missing texture draws as the flat stand-in of its name.
        texture->SetTexturePath(Utils::StripExtensions(file));
        // The cast drops the fraction: 99.9 becomes 99.
        texture->SetDimensions(static_cast<int>(width), static_cast<int>(height));
    }
    engine::Vector3& p = transform().localPosition;
    p = {posX, posY, p.z};
}

void ZVUIWidget::SetColor(float r, float g, float b, float a) {
    if (texture) texture->color = engine::Color(r, g, b, a);
}

void ZVUIWidget::SetScale(float sx, float sy) {
    engine::Vector3& s = transform().localScale;
    s = {sx, sy, s.z};
}

}  // namespace UI
