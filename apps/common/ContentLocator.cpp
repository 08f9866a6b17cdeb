/*
 * Finds the demo pack by listing possible folders in order and taking the first that contains
 * lists/. The executable's own folder, read from /proc, gives the installed place; a path fixed at
 * compile time gives the fallback. The help text follows the same lookup.
 */
#include "ContentLocator.h"

#include <filesystem>
#include <system_error>

#ifndef HONEYTALE_DEMO_PACK
// Used when the build defines no path; being relative, it depends on the working directory.
#define HONEYTALE_DEMO_PACK "content/demo"
#endif

namespace ht::apps {

namespace fs = std::filesystem;

namespace {

// The error_code overload makes an unreadable path count as no pack instead of throwing.
bool holdsPack(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(fs::path(dir) / "lists", ec);
}

} // namespace

std::vector<ContentPlace> ContentLocator::candidates(const std::string& exeDir) {
    std::vector<ContentPlace> places;
    // exeDir must not end in a slash, or parent_path would strip only that.
    if (!exeDir.empty()) {
        // <prefix>/bin/<exe> -> <prefix>/share/honeytale/content/demo
        fs::path dir = (fs::path(exeDir).parent_path() / installedPackDir()).lexically_normal();
        places.push_back({dir.string(), "installed"});
    }
    places.push_back({HONEYTALE_DEMO_PACK, "build"});
    return places;
}

ContentPlace ContentLocator::locate(const std::string& exeDir) {
    std::vector<ContentPlace> places = candidates(exeDir);
    for (const ContentPlace& place : places) {
        if (holdsPack(place.dir)) return place;
    }
    // The build place is always added, so back() has an element.
    return places.back();
}

ContentPlace ContentLocator::locate() {
    return locate(executableDir());
}

std::string ContentLocator::executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty result leaves only the build place.
    if (ec || exe.empty()) return "";
    return exe.parent_path().string();
}

std::string ContentLocator::describe(const ContentPlace& place) {
    return (place.origin == "installed" ? "the installed content pack " : "the build's content pack ") +
           place.dir;
}

std::string ContentLocator::searchHelp(const std::string& indent) {
    return searchHelp(indent, executableDir());
}

std::string ContentLocator::searchHelp(const std::string& indent, const std::string& exeDir) {
    const ContentPlace place = locate(exeDir);
    if (place.origin == "installed")
        return indent + "../" + installedPackDir() + " beside the folder of this executable: " + place.dir +
               "\n";
    return indent + "1. ../" + installedPackDir() + " beside the folder of this executable (an install)\n" +
           indent + "2. the build's pack, " + HONEYTALE_DEMO_PACK + "\n";
}

} // namespace ht::apps
