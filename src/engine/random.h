// The engine's seedable random stream: float ranges include both ends, integer ranges exclude the maximum.
#pragma once

#include <cstdint>
#include <random>

#include "engine/math.h"

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    static float value();                       // [0, 1], both ends possible
    static float Range(float min, float max);   // [min, max]
    static int32_t Range(int32_t min, int32_t max);  // [min, max); min when min >= max
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static uint32_t NextUInt();                 // raw 32 bits

private:
    static std::mt19937& gen();
};

}  // namespace engine
