// Where the game's chance comes from that the engine's seeded stream does not give: the bytes of
// identifiers and GUIDs, and the seeds of generators the game seeds from the clock. Normally the
// system's secure generator and the local millisecond; a headless run with a seed makes both one
// seeded stream each, so that its identifiers, names and draws repeat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class Entropy {
public:
    static void Seed(uint32_t seed);  // from now on, seeded streams
    static void UseSystem();          // back to the system (the default)
    static bool isSeeded();

    // n bytes: the system's secure generator, or the seeded byte stream
    static std::string Bytes(size_t n);
    // A generator seed in 0-999: the local millisecond, or the seeded seed stream's next draw
    static uint32_t ClockSeed();
};

}  // namespace platform
