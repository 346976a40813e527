/*
 * Serves random bytes and generator seeds from either the system or a pair of seeded streams.
 * gSeeded decides which: Seed fills it, UseSystem empties it, and Bytes and ClockSeed check it
 * under gMutex at each call. Repeating a seeded run needs the same calls in the same order.
 */
#include "platform/entropy.h"

#include <openssl/rand.h>

#include <mutex>
#include <optional>
#include <random>

#include "platform/clock.h"
#include "platform/errors.h"

namespace platform {
namespace {

// Two streams, so that one more GUID does not change the next generator's seed.
struct Seeded {
    std::mt19937_64 bytes;
    std::mt19937 seeds;
};

std::mutex gMutex;
std::optional<Seeded> gSeeded;

}  // namespace

void Entropy::Seed(uint32_t seed) {
    std::lock_guard<std::mutex> lock(gMutex);
    // Replaces both streams together, so seeding again with the same value restarts them from the
    // beginning.
    gSeeded.emplace(Seeded{std::mt19937_64(0x9e3779b97f4a7c15ULL ^ seed), std::mt19937(seed ^ 0x5bd1e995u)});
}

void Entropy::UseSystem() {
    std::lock_guard<std::mutex> lock(gMutex);
    gSeeded.reset();
}

bool Entropy::isSeeded() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gSeeded.has_value();
}

std::string Entropy::Bytes(size_t n) {
    std::string out(n, '\0');
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gSeeded) {
            // Each 64-bit word yields eight bytes, lowest first. Ten bytes draw two words and drop
            // the second one's remaining six.
            for (size_t i = 0; i < n; i += 8) {
                uint64_t word = gSeeded->bytes();
                for (size_t j = i; j < n && j < i + 8; ++j, word >>= 8) out[j] = static_cast<char>(word & 0xff);
            }
            return out;
        }
    }
    // Throws instead of returning the zero-filled buffer as if it were random.
    if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
        throw Error("The system's random generator failed");
    return out;
}

uint32_t Entropy::ClockSeed() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gSeeded) return static_cast<uint32_t>(gSeeded->seeds() % 1000u);
    }
    return static_cast<uint32_t>(Clock::LocalMillisecond());
}

}  // namespace platform
