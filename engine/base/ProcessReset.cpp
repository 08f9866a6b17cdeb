#include "engine/base/ProcessReset.h"

#include <vector>

namespace ht {

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void ProcessReset::add(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void ProcessReset::runAll() {
    // A reset may register again (a singleton recreated while another is torn down): loop until empty.
    while (!resets().empty()) {
        std::vector<std::function<void()>> list;
        list.swap(resets());
        for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
    }
}

int ProcessReset::pending() { return static_cast<int>(resets().size()); }

} // namespace ht
