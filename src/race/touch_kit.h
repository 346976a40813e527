// The touch kit: turns the engine's raw touches into gestures (tap, double tap, hold, drag, flick,
// by finger count) and the back key into a back event, announced through the hub's Controls group.
// It runs only when the run controller calls OnUpdate, first thing in the run's frame.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "engine/small_blocks.h"
#include "race/tck_touch_data.h"

namespace Zelvana {

class TCKControlManager : public engine::Behaviour {
  public:
    static inline TCKControlManager* instance = nullptr;

    static constexpr int MAX_TOUCHES = 5;  // the hub's gesture arrays serve one to five fingers
    static constexpr float DOUBLE_TAP_TIME = 0.8f;
    static constexpr float DOULBE_TAP_DIST_SQR = 800;  // squared pixels

    void Awake() override;
    void OnDestroy() override;

    // Touches of this frame, then the back key.
    void OnUpdate();

    // tracked fingers by engine finger id; a finger's entry comes from the blocks the last one
    // gave back, so a touch in a run allocates nothing
    std::map<int, TCKTouchData*, std::less<int>, engine::small_blocks::Allocator<std::pair<const int, TCKTouchData*>>>
        touches;
    std::vector<TCKTouchData*> touchPile;  // free records
    size_t recordCount() const { return records_.size(); }  // records made so far
    TCKTouchData* multiData = nullptr;     // the combined record while two or more fingers are down
    TCKTouchData* recentTap = nullptr;     // the last tap, for 0.8 s after its release

  private:
    TCKTouchData* TakeRecord(engine::Vector2 position);
    void ReturnRecord(TCKTouchData* r);
    void Release(TCKTouchData& r);
    void TouchUpdate(TCKTouchData& r);
    void MultiTouch(int fingers);
    void DropMulti();
    float Spread() const;
    engine::Vector2 AveragePosition() const;
    engine::Routine HoldTap(TCKTouchData* r);

    std::vector<std::unique_ptr<TCKTouchData>> records_;  // every record the kit made
};

}  // namespace Zelvana
