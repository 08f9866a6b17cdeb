// honeytale-content: tools for content packs.
//
//   honeytale-content check [DIR]                 every defect the game would meet, one per line
//   honeytale-content graph [DIR] [-o FILE]       the chapter flow as DOT (or SVG/PNG/PDF via Graphviz)
//   honeytale-content stats [DIR] [-o FILE.svg]   pages, thresholds and playing time per chapter and route
//   honeytale-content new DIR                     a small story to start from (DIR/story.py)
//
// Without DIR the demo pack is taken from where the game looks for it.

#include "ChapterFlow.h"
#include "ContentLocator.h"
#include "FlowGraphOutput.h"
#include "NewStory.h"
#include "PackChecker.h"
#include "PlayStats.h"
#include "StatsOutput.h"

#include "engine/resource/PlistReader.h"
#include "game/data/StoryShape.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Exit status for a wrong command line, kept apart from 1, which stands for problems found or a
// command that failed, so scripts can tell them apart.
constexpr int kUsage = 2;

const char* const kSynopsis = "usage: honeytale-content check [DIR]\n"
                              "       honeytale-content graph [DIR] [-o FILE]\n"
                              "       honeytale-content stats [DIR] [-o CHART.svg]\n"
                              "       honeytale-content new DIR\n"
                              "       honeytale-content [COMMAND] --help\n";

const char* const kCheckHelp =
    "check [DIR]: lists every problem of the content pack, one per line, as\n"
    "  FILE: RECORD: \"KEY\": what is wrong\n"
    "  (exit 1 when there is any): every list, key, row, frame and file the game reads, and keys it\n"
    "  does not read (with the nearest it does); the story's shape, each chapter's \"choice\" and the\n"
    "  \"map\" rows of lists/db_stage_parameter.plist (the game's own tables where the pack gives\n"
    "  none), against the scripts and the routes; the font's glyphs; and every page text, choice\n"
    "  title, story-map plate name and tutorial laid out with the pack's font at the game's sizes,\n"
    "  widths and Japanese line breaking: a text past its box (or into the text box's button) names\n"
    "  the line and by how many points, and a line the breaking would start with a closing mark or\n"
    "  a comma is named for rewording.\n";
const char* const kGraphHelp =
    "graph [DIR] [-o FILE]: writes the chapter flow as Graphviz DOT to standard output or FILE; a FILE\n"
    "  ending in .svg, .png or .pdf is rendered with Graphviz's dot.\n";
const char* const kStatsHelp =
    "stats [DIR] [-o CHART.svg]: prints for every chapter its pages, choices and endings and the items\n"
    "  needed to reach each experience threshold; then, for every route from chapter 0 to an ending\n"
    "  (and the extra chapter), the least playing time per chapter, with the tweet, video and item\n"
    "  recovery bonuses not used and used whenever ready; then the least time to each ending. The\n"
    "  least time taps every item as it appears and every page as soon as it can (typing at 0.1 s a\n"
    "  character, the pop-up and illustration delays, 10 s of loading between chapters). With -o it\n"
    "  also draws the time per chapter along each route as an SVG chart.\n";

const char* const kNewHelp =
    "new DIR: writes DIR/story.py, a small story to start from: three chapters and the extra chapter,\n"
    "  one two-way choice, two endings and placeholder art. DIR is made, or must be empty. The story\n"
    "  builds into a pack with content/build_pack.py of the source tree, passes check and plays; the\n"
    "  command prints the steps.\n";

// An empty command prints the help of all four commands; a named one prints its own part between
// the synopsis and the list of demo pack places.
void printHelp(const std::string& command) {
    std::printf("%s", kSynopsis);
    if (command.empty())
        std::printf(
            "\nTools for Honeytale content packs (folders holding lists/, images/, sounds/, fonts/).\n\n");
    else
        std::printf("\n");
    if (command.empty() || command == "check") std::printf("%s", kCheckHelp);
    if (command.empty() || command == "graph") std::printf("%s", kGraphHelp);
    if (command.empty() || command == "stats") std::printf("%s", kStatsHelp);
    if (command.empty() || command == "new") std::printf("%s", kNewHelp);
    std::printf("\nWithout DIR the demo pack is used, looked for in:\n%s",
                ht::apps::ContentLocator::searchHelp("  ").c_str());
}

// Prints to standard error and hands back the exit status, so main can report and leave with a
// single return.
int usage(const std::string& problem) {
    std::fprintf(stderr, "honeytale-content: %s\n%s(honeytale-content --help tells more)\n", problem.c_str(),
                 kSynopsis);
    return kUsage;
}

/// DIR, or the located demo pack (said on standard error).
std::string packDir(const std::string& given, const char* doing) {
    if (!given.empty()) return given;
    ht::apps::ContentPlace place = ht::apps::ContentLocator::locate();
    // Goes to standard error because graph and stats write their results to standard output, where
    // this line would end up in a piped DOT file or table.
    std::fprintf(stderr, "honeytale-content: %s %s\n", doing,
                 ht::apps::ContentLocator::describe(place).c_str());
    return place.dir;
}

/// "" when DIR is a pack folder, otherwise why not.
std::string notAPack(const std::string& dir) {
    namespace fs = std::filesystem;
    // With an error_code the tests return false instead of throwing, so a folder that cannot be
    // examined is reported like one that is not there.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return dir + " is not a folder";
    if (!fs::is_directory(fs::path(dir) / "lists", ec))
        return dir + " has no lists/ folder (not a content pack)";
    return "";
}

int noChapters(const std::string& dir) {
    std::fprintf(stderr,
                 "honeytale-content: %s has no chapters (lists/db_stage_parameter.plist, table \"scene\")\n",
                 dir.c_str());
    return 1;
}

// Problems go to standard output and the closing count to standard error, so redirected output
// holds nothing but the problem lines. Returns 0 without problems and 1 with any.
int check(const std::string& dir) {
    std::vector<htcontent::Problem> problems = htcontent::PackChecker(dir).run();
    for (const htcontent::Problem& p : problems)
        std::cout << p.str() << '\n';
    // Flushed before the count is written to the other stream, or the count could appear ahead of
    // the problems on a shared terminal.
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
    // The flow needs both lists: chapters come out of the "scene" and "message" tables together.
    // The whole stage list is used again below for the map rows.
    htcontent::ChapterFlow flow =
        htcontent::ChapterFlow::fromTables(stage["scene"].asValueMap(), message["message"].asValueMap());
    if (flow.chapters().empty()) {
        return noChapters(dir);
    }
    // The story map's rows, as the pack declares them, keep their chapters side by side.
    std::string dot = flow.toDot(StoryShape::read(stage).mapRows());
    if (out.empty()) {
        std::cout << dot;
        return 0;
    }
    // Here an empty string means success; anything else is the message to show.
    std::string error = htcontent::FlowGraphOutput::write(dot, out);
    if (!error.empty()) {
        std::fprintf(stderr, "honeytale-content: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The error text is tested before the chapter count, so a pack that could not be read gets its own
// reason and not the "no chapters" message. The table is printed with or without -o; the chart
// comes on top of it.
int stats(const std::string& dir, const std::string& out) {
    std::string error;
    htcontent::PlayStats stats = htcontent::PlayStats::fromPack(dir, error);
    if (!error.empty()) {
        std::fprintf(stderr, "honeytale-content: %s: %s\n", dir.c_str(), error.c_str());
        return 1;
    }
    if (stats.chapters().empty()) {
        return noChapters(dir);
    }
    std::cout << htcontent::StatsOutput::table(stats);
    if (!out.empty()) {
        // Binary mode keeps the chart's line ends as they are on every platform.
        std::ofstream file(out, std::ios::binary);
        file << htcontent::StatsOutput::chart(stats);
        // Closed before the test so that a failure while the last buffered bytes are written also
        // shows. A failed open leaves the stream in the same failed state, so the one test covers
        // opening, writing and closing.
        file.close();
        if (!file) {
            std::fprintf(stderr, "honeytale-content: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("no command given");
    const std::string command = args[0];
    if (command == "-h" || command == "--help") {
        printHelp("");
        return 0;
    }
    // Checked before the options are read, so an unknown command is refused even when --help
    // follows it.
    if (command != "check" && command != "graph" && command != "stats" && command != "new")
        return usage("unknown command " + command);

    std::string dir, out;
    // Arguments are taken strictly from left to right and the first that settles the matter wins:
    // "stats --help --foo" prints the help and returns 0, while "stats --foo --help" stops at the
    // unknown option and returns 2.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            printHelp(command);
            return 0;
        } else if (arg == "-o" && command != "check") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return usage("-o needs a file");
            // The next argument is taken as the file name whatever it looks like, even with a
            // leading dash, and is skipped by the loop. If -o is given twice the last file counts.
            out = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            // For check, -o ends up here as an unknown option. A lone "-" is too short for this
            // test and is taken as the folder.
            return usage("unknown option " + arg + " for " + command);
        } else if (!dir.empty()) {
            return usage("one content folder only (" + dir + " and " + arg + ")");
        } else {
            dir = arg;
        }
    }
    // Handled before packDir and notAPack: the target folder need not exist yet, and a missing DIR
    // must not fall back to the demo pack. The loop accepts -o for this command, so it is refused
    // here with its own message.
    if (command == "new") {
        if (dir.empty()) return usage("new needs a folder to write the story into");
        if (!out.empty()) return usage("new takes no -o");
        if (std::string problem = htcontent::NewStory::write(dir); !problem.empty()) {
            std::fprintf(stderr, "honeytale-content: %s\n", problem.c_str());
            return 1;
        }
        std::printf("%s", htcontent::NewStory::nextSteps(dir).c_str());
        return 0;
    }
    const char* doing = command == "check" ? "checking" : command == "graph" ? "drawing" : "measuring";
    dir = packDir(dir, doing);
    // Applies to a folder given by the user and to the located demo pack alike, so the three
    // commands below can count on a lists/ folder.
    if (std::string problem = notAPack(dir); !problem.empty()) {
        std::fprintf(stderr, "honeytale-content: %s\n", problem.c_str());
        return 1;
    }
    if (command == "check") return check(dir);
    if (command == "graph") return graph(dir, out);
    // Only stats is left at this point, since other names were refused above and new has already
    // returned.
    return stats(dir, out);
}
