/*
 * Tells a tap from a hold or a drag for one touch record. Take starts the record, and each Update
 * adds time and compares the distance from the start with a squared limit.
 */
#include "race/tck_touch_data.h"

#include "framework/action_manager.h"

namespace Zelvana {

namespace {
std::string PointText(engine::Vector2 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}
}  // namespace

float TCKTouchData::SqrDist() const {
    const engine::Vector2 d = _initialPos - pos;
    return d.x * d.x + d.y * d.y;
}

// The finger id is not reset here, so the caller sets it afterwards.
void TCKTouchData::Take(engine::Vector2 position) {
    count = 1;
    _initialPos = pos = position;
    phase = Phase::TAP;
    _lifetime = 0;
    stationary = true;
    delta = {};
    size = 0;
}

void TCKTouchData::Update(float time) {
    _lifetime += time;
    if (phase == Phase::TAP && _lifetime > HOLD_TIME) phase = Phase::HOLD;
    // The distance is judged once: after the first move past the limit the touch never counts as
    // still again, even back at its start.
    if (!stationary || SqrDist() <= SQR_DRAG_DIST) return;
    stationary = false;
    const int32_t i = countIndex();
    if (i < 0 || i >= ZVActionManager::Controls::kFingers) return;
    if (ZVActionManager::Controls::OnFlick[i]) return;  // the release may still be a flick
    phase = Phase::HOLD;
    if (auto& e = ZVActionManager::Controls::OnStartDrag[i]) e.Invoke(*this);
}

std::string TCKTouchData::ToString() const {
    return std::string(phase == Phase::TAP ? "TAP" : "HOLD") + ", Count: " + std::to_string(count) +
           ", Curr: " + PointText(pos) + ", Initial: " + PointText(_initialPos) +
           ", Life: " + std::to_string(_lifetime);
}

}  // namespace Zelvana
