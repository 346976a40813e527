// Layouts: Grid places children in fixed cells, Table in rows and columns sized by their widgets.
// Both go through the children in child order and skip hidden ones (when hideInactive).
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/ui/delegates.h"
#include "engine/ui/widget.h"

namespace engine {

class Grid : public Behaviour {
  public:
    enum class Arrangement { Horizontal, Vertical };

    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 200;
    float cellHeight = 200;
    int maxPerLine = 0;            // cells per row (horizontal) or column (vertical); 0 = one line
    Pivot pivot = Pivot::TopLeft;  // which corner of the laid-out block sits at the grid's origin
    bool hideInactive = true;
    bool repositionNow = false;  // reposition at the next Update
    Delegates<> onReposition;

    void Reposition();

    void Start() override { Reposition(); }
    void Update() override;
};

class Table : public Behaviour {
  public:
    enum class Direction { Down, Up };

    int columns = 0;  // 0 = one row
    Direction direction = Direction::Down;
    Vector2 padding;  // around each cell
    Pivot pivot = Pivot::TopLeft;
    bool hideInactive = true;
    bool repositionNow = false;
    Delegates<> onReposition;

    void Reposition();

    void Start() override { Reposition(); }
    void Update() override;
};

// Bounds of the enabled widgets of an object and everything below it, in that object's local space.
Rect RelativeWidgetBounds(const GameObject* go);

}  // namespace engine
