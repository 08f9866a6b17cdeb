#include "engine/base/Random.h"

#include <cstdlib>
#include <memory>
#ifdef __EMSCRIPTEN__
#include <unistd.h> // getentropy: the browser's libc has no arc4random
#endif

namespace ht {

namespace {
Random::Source& source() {
    static Random::Source s;
    return s;
}
} // namespace

uint32_t SeededRandom::next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

uint32_t Random::next() {
    if (source()) return source()();
#ifdef __EMSCRIPTEN__
    uint32_t value = 0;
    getentropy(&value, sizeof value); // the page's crypto source
    return value;
#else
    return arc4random();
#endif
}

uint32_t Random::uniform(uint32_t bound) {
    if (bound == 0) return 0;
#ifndef __EMSCRIPTEN__
    if (!source()) return arc4random_uniform(bound);
#endif
    // Rejection sampling keeps the seeded source free of modulo bias too.
    uint32_t limit = static_cast<uint32_t>(-bound) % bound;
    for (;;) {
        uint32_t r = next();
        if (r >= limit) return r % bound;
    }
}

void Random::setSource(Source s) { source() = std::move(s); }

void Random::seed(uint64_t seed) {
    auto generator = std::make_shared<SeededRandom>(seed);
    setSource([generator] { return generator->next(); });
}

} // namespace ht
