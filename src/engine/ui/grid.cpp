/*
 * Lays out the children of an object by writing their local x and y, in uniform cells for Grid and
 * in cells sized to the widgets for Table. Setting repositionNow makes the next Update call
 * Reposition, which gathers the children, places them around the pivot and then invokes
 * onReposition. Table measures its children with RelativeWidgetBounds before it moves the first
 * one.
 */
#include "engine/ui/grid.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/game_object.h"

namespace engine {
namespace {

std::vector<GameObject*> LaidOutChildren(const GameObject* go, bool hideInactive) {
    std::vector<GameObject*> out;
    for (GameObject* c : go->children())
        if (!hideInactive || c->activeSelf()) out.push_back(c);
    return out;
}

}  // namespace

Rect RelativeWidgetBounds(const GameObject* go) {
    const Transform& t = go->transform();
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool any = false;
    for (const Widget* w : go->GetComponentsInChildren<Widget>()) {
        if (!w->enabled()) continue;
        for (const Vector3& c : w->worldCorners()) {
            // Measured in the object's own space, so moving the object, as Table does, leaves its
            // bounds unchanged.
            Vector3 l = t.InverseTransformPoint(c);
            x0 = std::min(x0, l.x);
            x1 = std::max(x1, l.x);
            y0 = std::min(y0, l.y);
            y1 = std::max(y1, l.y);
            any = true;
        }
    }
    if (!any) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------------------------------------
// Grid

void Grid::Update() {
    if (repositionNow) Reposition();
}

void Grid::Reposition() {
    // Cleared before the callbacks run, so a handler that sets it again gets another pass at the
    // next Update.
    repositionNow = false;
    auto kids = LaidOutChildren(gameObject(), hideInactive);
    int x = 0, y = 0, maxX = 0, maxY = 0;
    for (GameObject* c : kids) {
        Vector3& p = c->transform().localPosition;
        if (arrangement == Arrangement::Horizontal)
            p = {cellWidth * x, -cellHeight * y, p.z};
        else
            p = {cellWidth * y, -cellHeight * x, p.z};
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        // x counts along a line and y counts lines. With maxPerLine 3 and 200-unit cells the
        // fourth child has x 0, y 1: (0, -200) when horizontal, (200, 0) when vertical.
        if (++x >= maxPerLine && maxPerLine > 0) {
            x = 0;
            ++y;
        }
    }
    if (!kids.empty() && pivot != Pivot::TopLeft) {
        // The block spans the cell origins; shift it so the pivot's point is at the origin.
        const int cols = arrangement == Arrangement::Horizontal ? maxX : maxY;
        const int rows = arrangement == Arrangement::Horizontal ? maxY : maxX;
        const Vector2 po = PivotOffset(pivot);
        // maxX and maxY are last indices, not counts, so three columns span two cell widths: 3 by
        // 2 cells of 200 with a pivot offset of (0.5, 0.5) shift by (-200, 100).
        const float dx = -po.x * cellWidth * cols;
        const float dy = (1.0f - po.y) * cellHeight * rows;
        for (GameObject* c : kids) c->transform().localPosition += Vector3(dx, dy, 0);
    }
    onReposition.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Table

void Table::Update() {
    if (repositionNow) Reposition();
}

void Table::Reposition() {
    repositionNow = false;
    auto kids = LaidOutChildren(gameObject(), hideInactive);
    // Leaving here also keeps cols from being zero, which the division below could not take.
    if (kids.empty()) {
        onReposition.Invoke();
        return;
    }
    const size_t cols = columns > 0 ? static_cast<size_t>(columns) : kids.size();
    // Rounded up so a partly filled last row counts: 7 children in 3 columns give 3 rows.
    const size_t rows = (kids.size() + cols - 1) / cols;
    std::vector<Rect> bounds;
    for (GameObject* c : kids) bounds.push_back(RelativeWidgetBounds(c));
    std::vector<float> colWidth(cols, 0), rowHeight(rows, 0);
    for (size_t i = 0; i < kids.size(); ++i) {
        colWidth[i % cols] = std::max(colWidth[i % cols], bounds[i].width);
        rowHeight[i / cols] = std::max(rowHeight[i / cols], bounds[i].height);
    }
    float totalW = 0, totalH = 0;
    for (float w : colWidth) totalW += w + padding.x * 2;
    for (float h : rowHeight) totalH += h + padding.y * 2;
    const Vector2 po = PivotOffset(pivot);
    const float originX = -po.x * totalW;
    const float originTop = (1.0f - po.y) * totalH;
    float yOff = 0;
    for (size_t r = 0; r < rows; ++r) {
        float xOff = 0;
        for (size_t col = 0; col < cols; ++col) {
            const size_t i = r * cols + col;
            if (i >= kids.size()) break;
            const Rect& b = bounds[i];
            Vector3& p = kids[i]->transform().localPosition;
            // Subtracting b.x puts the widgets' left edge, not the object's origin, at the padded
            // cell edge: with originX 0, padding 10 and b.x -50, an unscaled first child goes to
            // 60 and its widgets start at 10.
            p.x = originX + xOff + padding.x - b.x;
            // Rows go down from the top (Down) or up from the bottom (Up).
            if (direction == Direction::Down)
                p.y = originTop - yOff - padding.y - (b.y + b.height);
            else
                p.y = originTop - totalH + yOff + padding.y - b.y;
            xOff += colWidth[col] + padding.x * 2;
        }
        yOff += rowHeight[r] + padding.y * 2;
    }
    onReposition.Invoke();
}

}  // namespace engine
