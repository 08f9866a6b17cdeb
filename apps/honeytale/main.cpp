// honeytale: the game in a desktop window (SDL2).

#include "ContentLocator.h"
#include "GlDriverPreload.h"
#include "StopSignals.h"
#include "WindowApp.h"
#include "WindowOptions.h"

#include <cstdio>
#include <string>
#include <vector>

// Settles the command line before any window exists: a mistake goes to standard error with exit
// status 2, help to standard output with 0. Otherwise the app's own status is returned.
int main(int argc, char** argv) {
    // While SDL connects to the display, GL's libraries load beside it.
    ht::window::GlDriverPreload::start();
    std::vector<std::string> args(argv + 1, argv + argc);
    ht::window::WindowOptions options;
    const std::string problem = ht::window::WindowOptions::parse(args, options);
    // Tested before help, so "--help" beside an unknown argument still ends with 2.
    if (!problem.empty()) {
        std::fprintf(stderr, "honeytale: %s\n%s", problem.c_str(), ht::window::WindowOptions::usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", ht::window::WindowOptions::usage());
        std::printf("Without --content the demo pack is looked for in:\n%s",
                    ht::apps::ContentLocator::searchHelp("  ").c_str());
        return 0;
    }
    ht::window::StopSignals::install();
    // The options are moved into the app and must not be read after this.
    ht::window::WindowApp app(std::move(options));
    return app.run();
}
