#pragma once
// The simulator's side of the desktop host: installs the stand-ins for the Java host and the ad
// networks on each launch, forgets them on kill, and delivers the `host …` commands.

#include <string>
#include <vector>

namespace ht::sim {

class SimHost {
  public:
    /// Registers the host's Java methods and ad kits for a launch.
    static void install();
    /// Forgets the host's state (a fresh process).
    static void reset();
    /// Delivers one host event ("home-key", "review-answer" with "2", ...) as the phone would;
    /// "" or what is wrong (unknown event, bad argument, nothing to answer).
    static std::string deliver(const std::string& event, const std::vector<std::string>& args);
    /// The events and their arguments, for messages and --help.
    static const char* usage();
    /// The host's state as lines (banners, notifications, dialog, …), sorted within each kind.
    static std::vector<std::string> state();
    /// True when this build has the desktop host.
    static bool available();
};

} // namespace ht::sim
