/*
 * Serves epoch seconds from one process-wide, replaceable source. ManualClock installs a lambda
 * holding its own address, so its destructor must uninstall it.
 */
#include "engine/base/Clock.h"

#include <cmath>
#include <ctime>

namespace ht {

namespace {
Clock::Source& source() {
    static Clock::Source s;
    return s;
}
} // namespace

int64_t Clock::now() {
    if (source()) return source()();
    return static_cast<int64_t>(std::time(nullptr));
}

void Clock::setSource(Source s) { source() = std::move(s); }

ManualClock::ManualClock(int64_t start) : _seconds(static_cast<double>(start)) {
    Clock::setSource([this] { return now(); });
}

ManualClock::~ManualClock() { Clock::setSource(nullptr); }

// The nudge lifts a sum of steps just short of a whole second: 9.9999999999 reads as 10, not 9.
int64_t ManualClock::now() const { return static_cast<int64_t>(std::floor(_seconds + 1e-9)); }

} // namespace ht
