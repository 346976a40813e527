/*
 * Turns the engine's touches into gestures raised on the control hub. OnUpdate first brings the
 * record of each finger up to date, then follows either the single finger or a combined record for
 * several. Records circulate between the pile, the map of active fingers and the recent tap, and
 * must go back to the pile once nothing uses them. A released tap is kept a while by HoldTap so
 * that a second one can be compared with it.
 */
#include "race/touch_kit.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/time.h"
#include "framework/action_manager.h"

namespace Zelvana {

namespace {
using Controls = ZVActionManager::Controls;

// Raises a gesture for the record's finger count; a count the hub has no slot for raises nothing.
void Raise(Controls::Gesture& gesture, const TCKTouchData& r) {
    // One finger uses slot 0; a count of 0 gives -1 and is refused.
    const int32_t i = r.countIndex();
    if (i < 0 || i >= Controls::kFingers) return;
    if (auto& e = gesture[static_cast<size_t>(i)]) e.Invoke(r);
}
}  // namespace

void TCKControlManager::Awake() {
    instance = this;
    // Records for every finger, the combined one and the last tap, made with the scene: the run's
    // touches take them from the pile.
    constexpr int kRecords = MAX_TOUCHES + 2;
    records_.reserve(kRecords);
    touchPile.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        // Ownership stays in records_, while the pile and the map hold plain pointers, which stay
        // valid when the vector grows.
        records_.push_back(std::make_unique<TCKTouchData>());
        touchPile.push_back(records_.back().get());
    }
}

void TCKControlManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

TCKTouchData* TCKControlManager::TakeRecord(engine::Vector2 position) {
    TCKTouchData* r = nullptr;
    if (!touchPile.empty()) {
        // Taken from the front and returned at the back, so a record just given back is reused
        // last.
        r = touchPile.front();
        touchPile.erase(touchPile.begin());
    } else {
        records_.push_back(std::make_unique<TCKTouchData>());
        r = records_.back().get();
    }
    r->Take(position);
    return r;
}

void TCKControlManager::ReturnRecord(TCKTouchData* r) {
    // The search keeps a record from entering the pile twice, which would let two fingers share
    // it.
    if (r && std::find(touchPile.begin(), touchPile.end(), r) == touchPile.end()) touchPile.push_back(r);
}

void TCKControlManager::OnUpdate() {
    const float frameTime = engine::Time::deltaTime();
    for (const engine::Touch& t : engine::Input::touches()) {
        if (t.phase == engine::TouchPhase::Began) {
            if (touches.count(t.fingerId))
                ReturnRecord(touches[t.fingerId]);  // a finger the engine restarted
            TCKTouchData* r = TakeRecord(t.position);
            r->id = t.fingerId;
            touches[t.fingerId] = r;
        } else if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
            auto it = touches.find(t.fingerId);
            if (it == touches.end()) continue;
            TCKTouchData* r = it->second;
            Release(*r);
            // Release may have made this record the recent tap. HoldTap then returns it later;
            // returning it now would let a new touch overwrite the position a second tap is
            // compared with.
            if (r != recentTap) ReturnRecord(r);
            touches.erase(it);
            continue;
        }
        auto it = touches.find(t.fingerId);
        if (it == touches.end()) continue;  // a finger the kit does not track
        TCKTouchData& r = *it->second;
        r.pos = t.position;
        // Rescales the movement from the touch's own interval to the frame: 12 pixels in 0.02
        // seconds become 6 in a 0.01 second frame. An interval of 0 gives no movement instead of a
        // division by zero.
        r.delta = t.deltaTime > 0 ? engine::Vector3(t.deltaPosition * (frameTime / t.deltaTime))
                                  : engine::Vector3::zero();
    }

    if (touches.size() > 1) {
        MultiTouch(static_cast<int>(touches.size()));
    } else {
        if (touches.size() == 1) TouchUpdate(*touches.begin()->second);
        // With fewer than two fingers the combined record goes back without raising a release
        // gesture.
        DropMulti();
    }

    if (engine::Input::GetKeyUp(engine::KeyCode::Escape))
        if (auto& e = Controls::OnBackButton) e.Invoke();
}

void TCKControlManager::TouchUpdate(TCKTouchData& r) {
    const TCKTouchData::Phase before = r.phase;
    r.Update(engine::Time::deltaTime());
    if (before == TCKTouchData::Phase::TAP) {
        if (r.phase == TCKTouchData::Phase::TAP) return;
        // The start of a drag is not raised here because the record's Update does that itself. The
        // keep gesture below follows in the same frame.
        if (r.stationary) Raise(Controls::OnStartHold, r);
    }
    Raise(r.stationary ? Controls::OnKeepHold : Controls::OnKeepDrag, r);
}

void TCKControlManager::Release(TCKTouchData& r) {
    if (r.phase == TCKTouchData::Phase::HOLD) {
        Raise(r.stationary ? Controls::OnReleaseHold : Controls::OnReleaseDrag, r);
        return;
    }
    // Still in the tap phase but moved: Update left the phase alone because a flick was possible.
    if (!r.stationary) {
        Raise(Controls::OnFlick, r);
        return;
    }
    // A second tap close enough raises the double tap first and then the ordinary tap gestures as
    // well.
    if (recentTap) {
        const engine::Vector2 d = r.pos - recentTap->pos;
        if (d.x * d.x + d.y * d.y < DOULBE_TAP_DIST_SQR) Raise(Controls::OnDoubleTap, r);
    }
    Raise(Controls::OnAnyTap, r);
    Raise(Controls::OnTap, r);
    StartRoutine(HoldTap(&r));
}

engine::Routine TCKControlManager::HoldTap(TCKTouchData* r) {
    recentTap = r;
    co_await engine::Seconds(DOUBLE_TAP_TIME);
    ReturnRecord(r);
    // Another tap may have taken this place during the wait, so it is cleared only if it is still
    // this one.
    if (recentTap == r) recentTap = nullptr;
    if (multiData) {
        multiData->count = std::min(static_cast<int32_t>(touches.size()), static_cast<int32_t>(MAX_TOUCHES));
        if (multiData->count <= 1) DropMulti();
    }
}

void TCKControlManager::MultiTouch(int fingers) {
    // The first frame with several fingers only sets the record up; gestures can follow from the
    // next one.
    if (!multiData) {
        multiData = TakeRecord(AveragePosition());
        multiData->size = Spread();
        // The hub serves at most five fingers; more count as five.
        multiData->count = std::min(fingers, MAX_TOUCHES);
        return;
    }
    engine::Vector3 sum;
    // The movements are added, not averaged: two fingers moving 5 each give 10.
    for (const auto& [id, r] : touches) sum += r->delta;
    multiData->delta = sum;
    multiData->pos = AveragePosition();
    multiData->Update(engine::Time::deltaTime());
    multiData->size = Spread();
    TouchUpdate(*multiData);
}

void TCKControlManager::DropMulti() {
    if (!multiData) return;
    ReturnRecord(multiData);
    multiData = nullptr;
}

engine::Vector2 TCKControlManager::AveragePosition() const {
    engine::Vector2 sum;
    for (const auto& [id, r] : touches) sum = sum + r->pos;
    return touches.empty() ? sum : sum / static_cast<float>(touches.size());
}

float TCKControlManager::Spread() const {
    if (touches.empty()) return 0;
    float minX = touches.begin()->second->pos.x, maxX = minX;
    float minY = touches.begin()->second->pos.y, maxY = minY;
    for (const auto& [id, r] : touches) {
        minX = std::min(minX, r->pos.x);
        maxX = std::max(maxX, r->pos.x);
        minY = std::min(minY, r->pos.y);
        maxY = std::max(maxY, r->pos.y);
    }
    // Width plus height of the box around the fingers, not a distance: points (0, 0) and (30, 40)
    // give 70.
    return (maxX - minX) + (maxY - minY);
}

}  // namespace Zelvana
