// honeytale-content: tools for content packs.
//
//   honeytale-content check DIR            every defect the game would meet, one per line
//   honeytale-content graph DIR [-o FILE]  the chapter flow as DOT (or SVG/PNG/PDF via Graphviz)

#include "ChapterFlow.h"
#include "FlowGraphOutput.h"
#include "PackChecker.h"

#include "engine/resource/PlistReader.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kUsage = 2;

int usage() {
    std::fprintf(
        stderr,
        "usage: honeytale-content check DIR\n"
        "       honeytale-content graph DIR [-o FILE]\n"
        "check: lists every problem of the content pack DIR, one per line (exit 1 when there is any)\n"
        "graph: writes the chapter flow as Graphviz DOT to standard output or FILE; a FILE ending in\n"
        "       .svg, .png or .pdf is rendered with Graphviz's dot\n");
    return kUsage;
}

int check(const std::string& dir) {
    std::vector<htcontent::Problem> problems = htcontent::PackChecker(dir).run();
    for (const htcontent::Problem& p : problems)
        std::cout << p.str() << '\n';
    std::cout.flush();
    if (problems.empty()) {
        std::fprintf(stderr, "%s: no problems\n", dir.c_str());
        return 0;
    }
    std::fprintf(stderr, "%s: %zu problem%s\n", dir.c_str(), problems.size(),
                 problems.size() == 1 ? "" : "s");
    return 1;
}

int graph(const std::string& dir, const std::string& out) {
    namespace fs = std::filesystem;
    ht::ValueMap stage =
        ht::PlistReader::readMapFromPath((fs::path(dir) / "lists/db_stage_parameter.plist").string());
    ht::ValueMap message =
        ht::PlistReader::readMapFromPath((fs::path(dir) / "lists/db_message_parameter.plist").string());
    htcontent::ChapterFlow flow =
        htcontent::ChapterFlow::fromTables(stage["scene"].asValueMap(), message["message"].asValueMap());
    if (flow.chapters().empty()) {
        std::fprintf(
            stderr,
            "honeytale-content: %s has no chapters (lists/db_stage_parameter.plist, table \"scene\")\n",
            dir.c_str());
        return 1;
    }
    std::string dot = flow.toDot();
    if (out.empty()) {
        std::cout << dot;
        return 0;
    }
    std::string error = htcontent::FlowGraphOutput::write(dot, out);
    if (!error.empty()) {
        std::fprintf(stderr, "honeytale-content: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        usage();
        return 0;
    }
    if (args.size() == 2 && args[0] == "check") return check(args[1]);
    if (args.size() == 2 && args[0] == "graph") return graph(args[1], "");
    if (args.size() == 4 && args[0] == "graph" && args[2] == "-o") return graph(args[1], args[3]);
    return usage();
}
