/*
 * Draws everything from one shared generator, so the same seed and the same sequence of calls give
 * the same results. Adding, removing or reordering a call shifts all later values.
 */
#include "engine/random.h"

namespace engine {

std::mt19937& Random::gen() {
    static std::mt19937 g(5489u);
    return g;
}

void Random::InitState(uint32_t seed) { gen().seed(seed); }

uint32_t Random::NextUInt() { return static_cast<uint32_t>(gen()()); }

float Random::value() {
    // Divide by 2^32 - 1 so that both 0 and 1 can come out.
    double u = static_cast<double>(NextUInt()) / 4294967295.0;
    return static_cast<float>(u);
}

float Random::Range(float min, float max) {
    double u = static_cast<double>(NextUInt()) / 4294967295.0;
    float v = static_cast<float>(min + (static_cast<double>(max) - min) * u);
    // Reversed bounds are allowed; the clamp guards against rounding past an end when narrowing to
    // float.
    if (min <= max) return Mathf::Clamp(v, min, max);
    return Mathf::Clamp(v, max, min);
}

int32_t Random::Range(int32_t min, int32_t max) {
    // An empty range consumes no draw.
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps the draw unbiased.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // With span 3, limit is 4294967295, so only that one value is redrawn and each remainder is
    // equally likely.
    uint64_t r;
    do {
        r = NextUInt();
    } while (r >= limit);
    return static_cast<int32_t>(min + static_cast<int64_t>(r % span));
}

Vector2 Random::insideUnitCircle() {
    // Points are drawn in the square until one falls in the circle, which keeps them even over the
    // area; the number of draws used varies.
    for (;;) {
        float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f), z = Range(-1.0f, 1.0f);
        if (x * x + y * y + z * z <= 1.0f) return {x, y, z};
    }
}

}  // namespace engine
