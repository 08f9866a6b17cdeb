#include "game/app/ReadyTimes.h"

#include "engine/base/Log.h"
#include "game/data/ResoucesManager.h"
#include "game/data/StorageManager.h"

#include <algorithm>
#include <functional>

namespace {
/// The first item slot is ready this long after the first launch, s (as the new game sets it).
constexpr int64_t kFirstItemDelaySec = 5;
} // namespace

int ReadyTimes::bringWithinReach(int64_t now) {
    ResoucesManager* rm = ResoucesManager::getInstance();
    if (!rm->isSaveInit()) return 0;
    int moved = 0;
    int64_t behind = 0;
    StorageManager::Batch step;
    auto check = [&](int64_t time, int64_t wait, const std::function<void(int64_t)>& set) {
        const int64_t latest = now + std::max<int64_t>(wait, 0);
        if (time <= latest) return;
        behind = std::max(behind, time - latest);
        set(latest);
        ++moved;
    };
    check(rm->getRecoveryTime(), rm->getRecoveySec(), [rm](int64_t t) { rm->setRecoveryTime(t); });
    check(rm->getRecoveryTwTime(), rm->getTweetSec(), [rm](int64_t t) { rm->setRecoveryTwTime(t); });
    check(rm->getRecoveryMovieTime(), rm->getMovieSec(), [rm](int64_t t) { rm->setRecoveryMovieTime(t); });
    const int slots = rm->getItemMax();
    const int64_t itemWait = rm->getItemTime();
    const int64_t spacing = rm->getItemStartTime();
    for (int slot = 0; slot < slots; ++slot) {
        // A slot waits at most an item's return, or its place in the first launch's row.
        const int64_t wait = std::max(itemWait, slot * spacing + kFirstItemDelaySec);
        check(rm->getItemResultTime(slot), wait, [rm, slot](int64_t t) { rm->setItemResultTime(slot, t); });
    }
    if (moved > 0)
        ht::log("clock: the saved timers were up to %lld s further ahead than their waits (the clock went "
                "back); brought %d of them back to now plus their waits",
                static_cast<long long>(behind), moved);
    return moved;
}
