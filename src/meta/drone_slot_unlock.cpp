/*
 * A price of zero or less shows FREE and BUILD, while 5 shows 5 and UNLOCK; null labels are
 * skipped.
 */
#include "meta/drone_slot_unlock.h"

#include "engine/ui/label.h"

namespace Tutorials {

void DroneSlotUnlock::Init(int gemCost, const std::string& /*slot*/) {
    const bool free = gemCost <= 0;
    if (costLabel) costLabel->SetText(free ? "FREE" : std::to_string(gemCost));
    if (header) header->SetText(free ? "BUILD" : "UNLOCK");
}

}  // namespace Tutorials
