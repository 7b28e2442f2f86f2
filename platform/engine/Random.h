#pragma once

#include <cstdint>

namespace platform::engine {

// The one random source of the game: xorshift128 seeded through splitmix64, fixed and portable,
// so a seed replays the same numbers on every compiler and standard library. A process reset
// re-seeds it with kDefaultSeed.
class Random {
public:
    static constexpr int kDefaultSeed = 20260101;

    struct State {
        std::uint32_t s0, s1, s2, s3;
        bool operator==(const State&) const = default;
    };

    static void InitState(int seed);
    static State state();
    static void SetState(const State& state);

    // min inclusive, max exclusive; min when they are equal. With min > max the range runs the
    // other way and keeps the same rule: the result lies in (max, min], never max.
    static int Range(int minInclusive, int maxExclusive);
    // Both ends inclusive, in either order.
    static float Range(float minInclusive, float maxInclusive);
    // 0 to 1, both inclusive.
    static float value();

    // The next raw 32 bits.
    static std::uint32_t NextUInt();
};

}  // namespace platform::engine
