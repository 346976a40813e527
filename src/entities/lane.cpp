#include "entities/lane.h"

#include "engine/game_object.h"

namespace Entities {

void Lane::Init(float xPos, float d1, float d2) {
    engine::Transform& tr = transform();
    tr.localPosition = {xPos, tr.localPosition.y, tr.localPosition.z};
    LocX = tr.localPosition.x;
    delay = d1;
    delay2 = d2;
    vehicles.clear();
    // room for a crowded lane from the start: a steady frame adds to the list, never grows it
    constexpr size_t kRoom = 16;
    vehicles.reserve(kRoom);
}

}  // namespace Entities
