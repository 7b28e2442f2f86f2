/*
 * Keeps a single xorshift generator state for the whole process and derives each integer and float
 * from NextUInt. Every draw advances that shared state, so adding, dropping or reordering calls
 * changes all the numbers that follow. Saving state() and handing it to SetState later replays the
 * sequence from that point.
 */
#include "platform/engine/Random.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Process.h"

namespace platform::engine {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Two mixing rounds spread the seed over all 128 bits, so neighbouring seeds start from
// unrelated-looking states.
Random::State Seeded(int seed) {
    std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    Random::State s{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
                    static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
    if (s.s0 == 0 && s.s1 == 0 && s.s2 == 0 && s.s3 == 0) {
        s.s3 = 1;  // the one state xorshift cannot leave
    }
    return s;
}

Random::State& Current() {
    static Random::State state = [] {
        Process::OnReset([] { Current() = Seeded(Random::kDefaultSeed); });
        return Seeded(Random::kDefaultSeed);
    }();
    return state;
}

// Uniform in [0, span) without modulo bias; span in 1 .. 2^32.
std::uint64_t Below(std::uint64_t span) {
    const std::uint64_t range = std::uint64_t{1} << 32;
    // Draws at or above the largest multiple of span are thrown away, so a call may use more than
    // one. For span 10 the limit is 4294967290, and the six values above it would otherwise favour
    // remainders 0 to 5.
    const std::uint64_t limit = range - range % span;
    for (;;) {
        const std::uint64_t r = Random::NextUInt();
        if (r < limit) {
            return r % span;
        }
    }
}

}  // namespace

void Random::InitState(int seed) {
    Current() = Seeded(seed);
}
Random::State Random::state() {
    return Current();
}
void Random::SetState(const State& state) {
    Current() = state;
    // An all-zero state would yield zeros forever, so it is nudged just as in Seeded.
    if (state == State{0, 0, 0, 0}) {
        Current().s3 = 1;
    }
}

std::uint32_t Random::NextUInt() {
    State& s = Current();
    std::uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ (t ^ (t >> 8));
    return s.s3;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // 64-bit bounds keep hi - lo from overflowing when the range spans nearly all ints.
    const std::int64_t lo = minInclusive;
    const std::int64_t hi = maxExclusive;
    // Equal bounds return without a draw, whereas the float overload uses one draw even then.
    if (lo == hi) {
        return minInclusive;
    }
    if (lo < hi) {
        return static_cast<int>(
            lo + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(hi - lo))));
    }
    // Counts down from lo: Range(5, 2) gives 5, 4 or 3.
    return static_cast<int>(lo -
                            static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(lo - hi))));
}

float Random::value() {
    // 24 random bits map exactly onto floats, and both 0 and 1 are reachable.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    float lo = minInclusive;
    float hi = maxInclusive;
    if (lo > hi) {
        std::swap(lo, hi);
    }
    const double u = static_cast<double>(NextUInt() >> 8) / 16777215.0;
    const double v = static_cast<double>(lo) + (static_cast<double>(hi) - lo) * u;
    const auto result = static_cast<float>(v);
    // NaN bounds give NaN, returned before clamp, which needs ordered values.
    if (std::isnan(result)) {
        return result;
    }
    return std::clamp(result, lo, hi);
}

}  // namespace platform::engine
