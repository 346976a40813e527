// The latest moment the saves show as passed, read straight from the store before the game loads:
// a headless run's calendar runs ahead of the wall clock, so the next launch starts from here.
#pragma once

#include <cstdint>

namespace SavedMoments {

// UTC seconds, 0 when nothing is saved: the first launch, the last level-up, the start of the last
// session and the next key's due time less one regeneration period. A damaged value counts as none.
int64_t Latest();

}  // namespace SavedMoments
