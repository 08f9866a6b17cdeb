#pragma once
// The epoch clock: whole seconds since 1970. Injectable so tests and the driver control time.

#include <cstdint>
#include <functional>

namespace ht {

class Clock {
public:
    using Source = std::function<int64_t()>;

    /// Whole seconds since the epoch from the installed source (time() by default).
    static int64_t now();
    /// Installs a source; an empty function restores time().
    static void setSource(Source source);
};

/// A clock a test or the driver moves by hand. Installs itself while it lives.
class ManualClock {
public:
    explicit ManualClock(int64_t start);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    /// Current time in seconds, with the fraction that frames have added.
    double exact() const { return _seconds; }
    int64_t now() const;
    void set(double seconds) { _seconds = seconds; }
    void advance(double seconds) { _seconds += seconds; }

private:
    double _seconds;
};

} // namespace ht
