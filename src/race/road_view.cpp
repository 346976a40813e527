/*
 * Sets the camera's half height from the interface root in every late update; without either one
 * it logs an error and disables itself.
 */
#include "race/road_view.h"

#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_root.h"

float RoadView::HalfHeight() const {
    return root ? static_cast<float>(root->activeHeight()) * 0.5f : 0.0f;
}

void RoadView::Fit() {
    if (!camera || !root) {
        engine::Debug::LogError("[RoadView] no camera or interface root: the camera keeps its view");
        SetEnabled(false);
        return;
    }
    camera->orthographicSize = HalfHeight();
}
