#include "SimHost.h"

namespace ht::sim {

namespace {
const char* const kEvents[] = {"social-finished", "review-answer", "home-key",      "app-finished",
                               "movie-start",     "movie-end",     "inter-finished"};
}

void SimHost::install() {}

void SimHost::reset() {}

const char* SimHost::usage() {
    return "social-finished, review-answer N, home-key, app-finished, movie-start ID, movie-end ID RESULT, "
           "inter-finished";
}

std::string SimHost::deliver(const std::string& event, const std::vector<std::string>& /*args*/) {
    for (const char* known : kEvents)
        if (event == known) return event + ": not available: this build has no desktop host yet (host/)";
    return "unknown host event \"" + event + "\" (one of: " + usage() + ")";
}

} // namespace ht::sim
