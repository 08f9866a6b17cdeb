/*
 * Exercises reference counting through the autorelease pool, the replaceable clock, the seeded
 * random source and log capture. These are reached through static calls, so what one test installs
 * could leak into the next: the manual clock goes when its scope closes, and the random test ends
 * by passing a null source.
 */
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

namespace {
// Reports its own destruction through the caller's flag, which must outlive the probe.
struct Probe : ht::Ref {
    explicit Probe(bool* deleted) : _deleted(deleted) {}
    ~Probe() override { *_deleted = true; }
    bool* _deleted;
};
} // namespace

TEST(Ref, AutoreleasedObjectDiesWhenPoolDrainsUnlessRetained) {
    bool deletedA = false, deletedB = false;
    auto* a = new Probe(&deletedA);
    auto* b = new Probe(&deletedB);
    a->autorelease();
    b->autorelease();
    // The retain makes the count 2; draining the pool takes one back, which leaves the 1 checked
    // below.
    b->retain();
    ht::AutoreleasePool::getInstance()->clear();
    EXPECT_TRUE(deletedA);
    EXPECT_FALSE(deletedB);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    b->release();
    EXPECT_TRUE(deletedB);
}

TEST(Clock, ManualClockIsInstalledWhileAlive) {
    {
        ht::ManualClock clock(1000);
        EXPECT_EQ(ht::Clock::now(), 1000);
        // 1000.999 still reads as 1000, so the fraction is cut, not rounded, yet it is kept:
        // another 0.001 gives 1001.
        clock.advance(0.999);
        EXPECT_EQ(ht::Clock::now(), 1000);
        clock.advance(0.001);
        EXPECT_EQ(ht::Clock::now(), 1001);
    }
    // A value far above 1001 shows that readings no longer come from the manual clock.
    EXPECT_GT(ht::Clock::now(), 1700000000);
}

TEST(Random, SeededSourceRepeatsAndUniformStaysInBounds) {
    ht::Random::seed(7);
    uint32_t first[4];
    for (auto& v : first) v = ht::Random::next();
    ht::Random::seed(7);
    for (auto v : first) EXPECT_EQ(ht::Random::next(), v);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(ht::Random::uniform(3), 3u);
    ht::Random::setSource(nullptr);
}

TEST(Log, CaptureSeesFormattedTaggedLines) {
    ht::LogCapture capture;
    ht::logTag("main", "hook %s %d", "start", 3);
    ht::log("plain");
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0], "main: hook start 3");
    EXPECT_TRUE(capture.contains("plain"));
}
