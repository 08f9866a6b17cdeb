#pragma once
// Lets a host shell end the "process" without exiting: singletons register how to forget
// themselves, and the headless driver's `kill` runs them all so the next launch starts fresh.

#include <functional>

namespace ht {

class ProcessReset {
public:
    /// Registers a reset, run by runAll() in reverse order of registration.
    static void add(std::function<void()> reset);
    /// Runs and forgets every registered reset (the last registered first).
    static void runAll();
    static int pending();
};

} // namespace ht
