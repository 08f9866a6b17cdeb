// honeytale-playbot: the play bot over a range of seeds, with its figures. tools/soak.sh runs it
// for hours of game time; the CI runs a short version as a test (PlayBotTest.cpp).
//
//   honeytale-playbot [--seeds A-B | --seed N] [--hours H] [--steps N] [--trace-dir DIR]
//                     [--content DIR] [--kill-chance P] [--background-chance P] [--sleep-chance P]
//                     [--sim PATH] [--real-kills N] [--keep-trace] [--stop-at-first-failure] [--quiet]
//                     [--require-endings] [--prefer-ending E]
//
// Exit status 0 when no invariant failed and, over the seeds, every ending of the pack was seen
// (the second condition only with --require-endings); 1 otherwise; 2 for bad options.

#include "tests/soak/PlayBot.h"
#include "tests/soak/StoryModel.h"

#include "Simulator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Plays the seeds of a range one after another with soak::PlayBot, adds up their reports and turns
// the totals into an exit status. The command line fills one base set of options, which is copied
// for each seed with just the seed changed. The content pack is checked before the first seed, so
// a bad one ends the program early with status 2. Counts are summed over the seeds, while endings
// and failing seeds are gathered in sets, so an ending reached by several seeds counts once.
void usage() {
    std::fprintf(
        stderr,
        "usage: honeytale-playbot [--seeds A-B | --seed N] [--hours H] [--steps N] [--trace-dir DIR]\n"
        "                         [--content DIR] [--kill-chance P] [--background-chance P]\n"
        "                         [--sleep-chance P] [--sim PATH] [--real-kills N] [--keep-trace]\n"
        "                         [--require-endings]\n"
        "                         [--prefer-ending E] [--stop-at-first-failure]\n"
        "                         [--quiet]\n");
}

// Accepts the text only when strtod consumes it whole: "1.5" passes, "12x" fails because the end
// stops at the x, and an empty text fails because nothing was read. out is written even on
// failure, so callers must test the result first.
bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    soak::BotOptions base;
    base.playedSeconds = 3600;
    // Both ends are included, so without a seed option the bot runs once, with seed 1.
    uint64_t first = 1, last = 1;
    bool quiet = false, requireEndings = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        double number = 0;
        // Leaves the program with status 2 on a bad value; otherwise it steps i past the value, so
        // that the loop does not take it for the next option. Call it once per option that has a
        // value, before using that value.
        auto need = [&](bool ok) {
            if (!ok) {
                std::fprintf(stderr, "honeytale-playbot: bad or missing value for %s\n", arg.c_str());
                usage();
                std::exit(2);
            }
            ++i;
        };
        if (arg == "--seeds") {
            // For "3-7", strtoull stops at the dash and gives 3, and the second call starts just
            // behind it and gives 7.
            need(value != nullptr && std::strchr(value, '-') != nullptr);
            first = std::strtoull(value, nullptr, 10);
            last = std::strtoull(std::strchr(value, '-') + 1, nullptr, 10);
            // need(false) exits, so i is not stepped a second time here.
            if (last < first) need(false);
        } else if (arg == "--seed") {
            need(value != nullptr && parseNumber(value, number) && number >= 0);
            first = last = static_cast<uint64_t>(number);
        } else if (arg == "--hours") {
            need(value != nullptr && parseNumber(value, number) && number > 0);
            base.playedSeconds = number * 3600;
        } else if (arg == "--steps") {
            need(value != nullptr && parseNumber(value, number) && number > 0);
            base.maxSteps = static_cast<int64_t>(number);
        } else if (arg == "--kill-chance") {
            // A chance may be 0 but not 1; the same range holds for the two chances below.
            need(value != nullptr && parseNumber(value, number) && number >= 0 && number < 1);
            base.killChance = number;
        } else if (arg == "--background-chance") {
            need(value != nullptr && parseNumber(value, number) && number >= 0 && number < 1);
            base.backgroundChance = number;
        } else if (arg == "--sleep-chance") {
            need(value != nullptr && parseNumber(value, number) && number >= 0 && number < 1);
            base.sleepChance = number;
        } else if (arg == "--trace-dir") {
            need(value != nullptr);
            base.traceDir = value;
        } else if (arg == "--content") {
            need(value != nullptr);
            base.contentDir = value;
        } else if (arg == "--sim") {
            need(value != nullptr);
            base.simPath = value;
        } else if (arg == "--real-kills") {
            need(value != nullptr && parseNumber(value, number) && number >= 0);
            base.maxRealKills = static_cast<int>(number);
        } else if (arg == "--keep-trace") {
            base.keepTrace = true;
        } else if (arg == "--stop-at-first-failure") {
            base.stopAtFirstFailure = true;
        } else if (arg == "--prefer-ending") {
            // The range is fixed here because the pack's story model is loaded only after the
            // options are read.
            need(value != nullptr && parseNumber(value, number) && number >= 0 && number <= 4);
            base.preferredEnding = static_cast<int>(number);
        } else if (arg == "--require-endings") {
            requireEndings = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "honeytale-playbot: unknown option %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    ht::sim::SimOptions check;
    check.contentDir = base.contentDir;
    if (std::string problem = ht::sim::Simulator::checkOptions(check); !problem.empty()) {
        std::fprintf(stderr, "honeytale-playbot: %s\n", problem.c_str());
        return 2;
    }
    // Needed for the pack's number of endings, which the summary and --require-endings compare
    // with the endings seen.
    const soak::StoryModel model(base.contentDir.empty() ? ht::sim::Simulator::defaultContentDir()
                                                         : base.contentDir);

    double hours = 0, played = 0;
    // landing counts real kills by what the store held afterwards: 0 as before the step, 1 between
    // two of its commits, 2 after its last.
    int64_t realKills = 0, secondProcesses = 0, landing[3] = {0, 0, 0};
    int64_t kills = 0, launches = 0, steps = 0, failures = 0, checks = 0, botErrors = 0, backgrounds = 0,
            sleeps = 0;
    std::set<int> endings;
    std::set<uint64_t> failedSeeds;
    for (uint64_t seed = first; seed <= last; ++seed) {
        soak::BotOptions options = base;
        options.seed = seed;
        const soak::BotReport report = soak::PlayBot(options).run();
        // --quiet still lets through the report of a seed with a failed invariant.
        if (!quiet || report.invariantFailures > 0) {
            for (const std::string& line : soak::describeReport(report))
                std::printf("%s\n", line.c_str());
            std::printf("\n");
            // Output to a file or pipe is buffered, so flushing here keeps this report even if a
            // later seed crashes or the run is stopped.
            std::fflush(stdout);
        }
        hours += report.simulatedSeconds / 3600;
        played += report.playedSeconds / 3600;
        kills += report.kills;
        realKills += report.realKills;
        secondProcesses += report.secondProcesses;
        for (int k = 0; k < 3; ++k)
            landing[k] += report.realKillLanding[k];
        launches += report.launches;
        backgrounds += report.backgrounds;
        sleeps += report.sleeps;
        steps += report.steps;
        failures += report.invariantFailures;
        checks += report.invariantChecks;
        botErrors += report.botErrors;
        // A union over the seeds: if one reaches endings 1 and 3 and another only 3, the set holds
        // 1 and 3, and the text below becomes "end1 end3".
        endings.insert(report.endings.begin(), report.endings.end());
        if (report.invariantFailures > 0) failedSeeds.insert(seed);
    }

    std::string endingText;
    for (int e : endings)
        endingText += (endingText.empty() ? "" : " ") + std::string("end") + std::to_string(e);
    std::printf("== play bot: seeds %llu-%llu\n", static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(last));
    std::printf("played hours: %.1f\n", played);
    std::printf("simulated hours: %.1f (with sleeps)\n", hours);
    std::printf("steps: %lld\n", static_cast<long long>(steps));
    std::printf("launches: %lld\n", static_cast<long long>(launches));
    std::printf("kills: %lld\n", static_cast<long long>(kills));
    std::printf("real kills (SIGKILL part-way through a step): %lld (store as before the step %lld, between "
                "two of its commits %lld, after its last %lld)\n",
                static_cast<long long>(realKills), static_cast<long long>(landing[0]),
                static_cast<long long>(landing[1]), static_cast<long long>(landing[2]));
    std::printf("second game processes on the save: %lld\n", static_cast<long long>(secondProcesses));
    std::printf("backgrounds: %lld\n", static_cast<long long>(backgrounds));
    std::printf("sleeps: %lld\n", static_cast<long long>(sleeps));
    std::printf("endings reached: %zu of %d (%s)\n", endings.size(), model.endingCount(),
                endingText.empty() ? "none" : endingText.c_str());
    std::printf("invariant checks: %lld\n", static_cast<long long>(checks));
    std::printf("invariant failures: %lld\n", static_cast<long long>(failures));
    if (botErrors > 0) std::printf("bot errors: %lld\n", static_cast<long long>(botErrors));
    if (!failedSeeds.empty()) {
        std::printf("failing seeds:");
        for (uint64_t s : failedSeeds)
            std::printf(" %llu", static_cast<unsigned long long>(s));
        std::printf("\n");
    }
    // The endings may come from different seeds; no single seed has to reach them all. Without
    // --require-endings this is true whatever was seen.
    const bool endingsOk = !requireEndings || static_cast<int>(endings.size()) == model.endingCount();
    // Bot errors fail the run too, although the list of failing seeds holds only those with
    // invariant failures.
    return failures == 0 && botErrors == 0 && endingsOk ? 0 : 1;
}
