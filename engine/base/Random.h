#pragma once
// The random source: 32-bit values, arc4random by default, seedable for deterministic runs.

#include <cstdint>
#include <functional>

namespace ht {

class Random {
public:
    using Source = std::function<uint32_t()>;

    /// A uniformly distributed 32-bit value from the installed source.
    static uint32_t next();
    /// A value in [0, bound) without modulo bias; 0 when bound is 0.
    static uint32_t uniform(uint32_t bound);
    /// Installs a source; an empty function restores arc4random.
    static void setSource(Source source);
    /// Installs a deterministic generator started from the seed.
    static void seed(uint64_t seed);
};

/// A small deterministic generator (splitmix64), for seeded runs.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : _state(seed) {}
    uint32_t next();

private:
    uint64_t _state;
};

} // namespace ht
