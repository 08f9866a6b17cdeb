// honeytale-store-killtest: the store under SIGKILL. A child process writes a stream of typed
// values into a store file and reports each step once the store has returned from it; the
// parent kills it with SIGKILL at a random moment, then opens the store as the next launch would
// and reads back every value whose step had returned. Repeated hundreds of times on one file.
// Most steps are one write; about one in three writes several keys in one transaction, as a
// chapter change does, and must be found whole or not at all after the kill.
//
//   honeytale-store-killtest [--kills N] [--seed S] [--max-delay-ms M] [--dir DIR] [--keep]
//                            [--broken-writer | --split-writer]
//
// Prints kills, writes acknowledged, writes checked, lost, torn and damaged; exit status 0 only
// when nothing was lost, torn or damaged. (The child is this same program, run as `--writer`.)
// --broken-writer reports each write before making it, so that the run must find losses, and
// --split-writer commits the writes of a step one by one, so that it must find torn steps: the
// check's own tests.
//
// Real time is used on purpose here: the moments of the kills are what is being varied.

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/storage/StoreTransaction.h"
#include "engine/storage/UserDefault.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// [SECTION] the stream of values ------------------------------------------------------------

constexpr int kKeyCount = 48;
constexpr int kAckFd = 3;

enum class Kind { INT, DOUBLE, BOOL, STRING };

struct Write {
    std::string key;
    Kind kind = Kind::INT;
    int i = 0;
    double d = 0;
    bool b = false;
    std::string s;
};

uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// Write `part` of step `seq` of the stream of `seed`: which key, and the value it gets. The
/// same on both sides, so the parent knows what every acknowledged write stored.
Write streamWrite(uint64_t seed, uint64_t seq, int part) {
    const uint64_t h = mix(seed * 1000003 + seq) + static_cast<uint64_t>(part);
    Write w;
    // The parts of a step take distinct keys (7 and kKeyCount share no factor).
    const int key =
        static_cast<int>((mix(seed * 1000003 + seq) + static_cast<uint64_t>(part) * 7) % kKeyCount);
    w.kind = static_cast<Kind>(key % 4); // a key keeps its type, as the game's keys do
    w.key = "K" + std::to_string(key);
    const uint64_t v = mix(h);
    switch (w.kind) {
    case Kind::INT:
        w.i = static_cast<int>(static_cast<int64_t>(v % 4000000000ull) - 2000000000);
        break;
    case Kind::DOUBLE:
        w.d = static_cast<double>(static_cast<int64_t>(v % 2000000)) / 7.0 - 100000;
        break;
    case Kind::BOOL:
        w.b = (v & 1) != 0;
        break;
    case Kind::STRING: {
        // From empty to several pages, with multi-byte text, so a write can span pages.
        const size_t length = (v >> 8) % 6 == 0 ? (v >> 16) % 9000 : (v >> 16) % 200;
        static const char* const kPieces[] = {"a", "z", "0", " ", "\\", "\n", "é", "花", "🐝", "\"", "'"};
        uint64_t r = v;
        while (w.s.size() < length) {
            r = mix(r);
            w.s += kPieces[r % (sizeof kPieces / sizeof kPieces[0])];
        }
        w.s += "#" + std::to_string(seq) + "." + std::to_string(part); // distinct values for distinct writes
        break;
    }
    }
    return w;
}

/// Step `seq`: one write, or (one step in three) two to six writes committed together.
std::vector<Write> streamStep(uint64_t seed, uint64_t seq) {
    const uint64_t h = mix(mix(seed * 1000003 + seq) ^ 0x5eedull);
    const int parts = h % 3 == 0 ? 2 + static_cast<int>((h >> 8) % 5) : 1;
    std::vector<Write> step;
    for (int part = 0; part < parts; ++part)
        step.push_back(streamWrite(seed, seq, part));
    return step;
}

void applyWrite(const Write& w) {
    ht::UserDefault* store = ht::UserDefault::getInstance();
    switch (w.kind) {
    case Kind::INT:
        store->setIntegerForKey(w.key.c_str(), w.i);
        break;
    case Kind::DOUBLE:
        store->setDoubleForKey(w.key.c_str(), w.d);
        break;
    case Kind::BOOL:
        store->setBoolForKey(w.key.c_str(), w.b);
        break;
    case Kind::STRING:
        store->setStringForKey(w.key.c_str(), w.s);
        break;
    }
}

/// `split` makes each write of a step its own commit, a pause between them: a broken writer
/// whose steps a kill can tear, to show that the check finds torn steps.
void applyStep(const std::vector<Write>& step, bool split) {
    if (step.size() == 1) {
        applyWrite(step.front());
        return;
    }
    if (split) {
        for (const Write& w : step) {
            applyWrite(w);
            ::usleep(300);
        }
        return;
    }
    ht::StoreTransaction transaction;
    for (const Write& w : step)
        applyWrite(w);
}

/// True when the stored entry holds exactly what `w` wrote.
bool holds(const ht::StoreEntry& e, const Write& w) {
    switch (w.kind) {
    case Kind::INT:
        return e.type == ht::StoreEntry::Type::INT && e.value.asInt() == w.i;
    case Kind::DOUBLE:
        return e.type == ht::StoreEntry::Type::DOUBLE && e.value.asDouble() == w.d;
    case Kind::BOOL:
        return e.type == ht::StoreEntry::Type::BOOL && e.value.asBool() == w.b;
    case Kind::STRING:
        return e.type == ht::StoreEntry::Type::STRING && e.value.asString() == w.s;
    }
    return false;
}

// [SECTION] the writer (child) --------------------------------------------------------------

/// `ackEarly` reports each write before making it: a broken writer, to show that the check
/// catches what it is there to catch.
int runWriter(const std::string& path, uint64_t seed, uint64_t start, bool ackEarly, bool split) {
    ht::Log::setEchoToStderr(false);
    ht::UserDefault::setStorePath(path);
    for (uint64_t seq = start;; ++seq) {
        if (!ackEarly) applyStep(streamStep(seed, seq), split);
        // The write has returned: tell the parent, which will hold us to it.
        const ssize_t n = ::write(kAckFd, &seq, sizeof seq);
        if (n != static_cast<ssize_t>(sizeof seq)) return 1;
        if (ackEarly) {
            // Leave the kill a moment to fall between the report and the write.
            ::usleep(200);
            applyStep(streamStep(seed, seq), split);
        }
    }
}

// [SECTION] the killer (parent) -------------------------------------------------------------

struct Totals {
    int kills = 0;
    uint64_t acknowledged = 0;  // writes that had returned before a kill
    uint64_t checked = 0;       // values read back and compared
    uint64_t lost = 0;          // an acknowledged value missing or older
    uint64_t torn = 0;          // a step of several writes found partly stored
    uint64_t stepsInFlight = 0; // kills that fell inside a step of several writes
    uint64_t damaged = 0;       // a store that did not open cleanly, or a value that is no write of ours
    uint64_t inFlightLanded = 0;
    std::vector<std::string> problems;
};

void problem(Totals& t, const std::string& what) {
    if (t.problems.size() < 20) t.problems.push_back(what);
}

std::vector<std::string> damagedCopies(const std::string& path) {
    std::vector<std::string> out;
    const std::string dir = path.substr(0, path.rfind('/'));
    const std::string base = path.substr(path.rfind('/') + 1) + ".damaged";
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strncmp(e->d_name, base.c_str(), base.size()) == 0) out.push_back(e->d_name);
        }
        ::closedir(d);
    }
    return out;
}

/// Reads the acknowledgements waiting in the pipe (and, with `untilMs` > 0, those that arrive
/// until then); the highest sequence number seen, or `last` when none came.
uint64_t readAcks(int fd, uint64_t last, std::chrono::steady_clock::time_point until, bool wait) {
    for (;;) {
        int timeout = 0;
        if (wait) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return last;
            timeout = static_cast<int>(left.count());
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return last;
        uint64_t seq = 0;
        const ssize_t n = ::read(fd, &seq, sizeof seq);
        if (n == static_cast<ssize_t>(sizeof seq)) {
            last = seq;
        } else if (n <= 0) {
            return last; // the writer is gone and the pipe is empty
        }
        // A short read cannot happen with 8-byte writes to a pipe (they are atomic).
    }
}

struct Model {
    std::map<std::string, Write> values; // what each key must hold
};

/// True when the stored map holds what the model says for `key` (a key the model lacks is absent).
bool holdsModel(const std::map<std::string, ht::StoreEntry>& stored, const Model& model,
                const std::string& key) {
    auto it = stored.find(key);
    auto m = model.values.find(key);
    if (m == model.values.end()) return it == stored.end();
    return it != stored.end() && holds(it->second, m->second);
}

/// Opens the store as a new launch does and checks it against the model; the in-flight step
/// (the one under way when the kill came) may have landed whole or not at all, never in part.
void verify(const std::string& path, Model& model, const std::vector<Write>& inFlight, Totals& t,
            bool& landed) {
    landed = false;
    std::vector<std::string> storeLines;
    const int sink = ht::Log::addSink(
        [&storeLines](const std::string&, const std::string& line) { storeLines.push_back(line); });
    const size_t copiesBefore = damagedCopies(path).size();
    ht::UserDefault::setStorePath(path);
    ht::UserDefault* store = ht::UserDefault::getInstance();
    std::map<std::string, ht::StoreEntry> stored;
    for (const ht::StoreEntry& e : store->entries())
        stored[e.key] = e;
    const bool durable = store->isDurable();
    store->close();
    ht::Log::removeSink(sink);

    if (!durable || damagedCopies(path).size() != copiesBefore || !storeLines.empty()) {
        ++t.damaged;
        problem(t, "kill " + std::to_string(t.kills) + ": the store did not open cleanly" +
                       (storeLines.empty() ? std::string() : ": " + storeLines.front()));
    }
    // The in-flight step: all of its keys new, or all as before.
    std::map<std::string, const Write*> step;
    bool allNew = true, allOld = true;
    for (const Write& w : inFlight) {
        step[w.key] = &w;
        auto it = stored.find(w.key);
        if (it == stored.end() || !holds(it->second, w)) allNew = false;
        if (!holdsModel(stored, model, w.key)) allOld = false;
    }
    landed = allNew;
    if (!allNew && !allOld) {
        if (inFlight.size() > 1) {
            ++t.torn;
            std::string keys;
            for (const Write& w : inFlight) {
                auto it = stored.find(w.key);
                keys += " " + w.key + (it != stored.end() && holds(it->second, w) ? "=new" : "=old/other");
            }
            problem(t, "kill " + std::to_string(t.kills) + ": a step of " + std::to_string(inFlight.size()) +
                           " writes was stored in part:" + keys);
        } else {
            ++t.lost;
            auto it = stored.find(inFlight.front().key);
            problem(t, "kill " + std::to_string(t.kills) + ": key " + inFlight.front().key +
                           " holds neither its acknowledged nor its in-flight value" +
                           (it == stored.end() ? " (the key is missing)"
                                               : " (it holds " + it->second.line() + ")"));
        }
    }
    for (auto& [key, expected] : model.values) {
        if (step.count(key) != 0) continue; // checked above
        ++t.checked;
        auto it = stored.find(key);
        if (it != stored.end() && holds(it->second, expected)) continue;
        ++t.lost;
        problem(t,
                "kill " + std::to_string(t.kills) + ": key " + key + " lost its acknowledged value" +
                    (it == stored.end() ? " (the key is missing)" : " (it holds " + it->second.line() + ")"));
    }
    t.checked += step.size();
    // A key neither the model nor the in-flight step knows holds a value no write gave it.
    for (const auto& [key, entry] : stored) {
        if (model.values.count(key) != 0 || step.count(key) != 0) continue;
        ++t.damaged;
        problem(t, "kill " + std::to_string(t.kills) + ": key " + key +
                       " holds a value no write gave it: " + entry.line());
    }
}

void usage() {
    std::fprintf(stderr, "usage: honeytale-store-killtest [--kills N] [--seed S] [--max-delay-ms M] "
                         "[--dir DIR] [--keep] [--broken-writer | --split-writer]\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--writer") == 0)
        return runWriter(argv[2], std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10),
                         std::strcmp(argv[5], "early") == 0, std::strcmp(argv[5], "split") == 0);

    int kills = 300;
    uint64_t seed = 1;
    int maxDelayMs = 60;
    std::string dir;
    bool keep = false;
    bool ackEarly = false;
    bool split = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--kills" && hasValue) {
            kills = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--max-delay-ms" && hasValue) {
            maxDelayMs = std::atoi(argv[++i]);
        } else if (arg == "--dir" && hasValue) {
            dir = argv[++i];
        } else if (arg == "--keep") {
            keep = true;
        } else if (arg == "--broken-writer") {
            ackEarly = true;
        } else if (arg == "--split-writer") {
            split = true;
        } else {
            usage();
            return 2;
        }
    }
    if (kills <= 0 || maxDelayMs <= 0) {
        usage();
        return 2;
    }
    ht::Log::setEchoToStderr(false);

    bool ownDir = false;
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/honeytale-killtest-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr) {
            std::perror("honeytale-store-killtest: mkdtemp");
            return 2;
        }
        dir = buffer.data();
        ownDir = true;
    }
    const std::string path = dir + "/kill.db";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((path + suffix).c_str());

    std::mt19937_64 rng(seed);
    Model model;
    Totals t;
    uint64_t next = 1; // the first write the next child makes
    std::string self(4096, '\0');
    const ssize_t selfLength = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (selfLength <= 0) {
        std::perror("honeytale-store-killtest: /proc/self/exe");
        return 2;
    }
    self.resize(static_cast<size_t>(selfLength));

    for (int k = 0; k < kills; ++k) {
        int fds[2];
        if (::pipe(fds) != 0) {
            std::perror("honeytale-store-killtest: pipe");
            return 2;
        }
        const std::string seedText = std::to_string(seed), startText = std::to_string(next);
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("honeytale-store-killtest: fork");
            return 2;
        }
        if (child == 0) {
            ::close(fds[0]);
            if (fds[1] != kAckFd) {
                ::dup2(fds[1], kAckFd);
                ::close(fds[1]);
            }
            const char* args[] = {
                self.c_str(),     "--writer",        path.c_str(),
                seedText.c_str(), startText.c_str(), ackEarly ? "early" : split ? "split" : "after",
                nullptr};
            ::execv(self.c_str(), const_cast<char* const*>(args));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Kill at a random moment: during start-up and the store's opening, or mid-stream.
        const int delayMs = std::uniform_int_distribution<int>(0, maxDelayMs)(rng);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
        uint64_t lastAck = readAcks(fds[0], next - 1, until, true);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // What the child had reported before it died is in the pipe still: those writes returned.
        lastAck = readAcks(fds[0], lastAck, until, false);
        ::close(fds[0]);
        ++t.kills;
        if (!WIFSIGNALED(status)) {
            std::fprintf(stderr, "honeytale-store-killtest: the writer ended by itself (status %d)\n",
                         status);
            return 2;
        }

        for (uint64_t seq = next; seq <= lastAck; ++seq) {
            for (const Write& w : streamStep(seed, seq)) {
                model.values[w.key] = w;
                ++t.acknowledged;
            }
        }
        const std::vector<Write> inFlight = streamStep(seed, lastAck + 1);
        if (inFlight.size() > 1) ++t.stepsInFlight;
        bool landed = false;
        verify(path, model, inFlight, t, landed);
        if (landed) {
            for (const Write& w : inFlight)
                model.values[w.key] = w;
            ++t.inFlightLanded;
            next = lastAck + 2;
        } else {
            next = lastAck + 1;
        }
    }

    std::printf("store kill test: %s\n", path.c_str());
    std::printf("kills: %d\n", t.kills);
    std::printf("writes acknowledged: %" PRIu64 " (plus %" PRIu64 " steps in flight that landed)\n",
                t.acknowledged, t.inFlightLanded);
    std::printf("kills inside a step of several writes: %" PRIu64 "\n", t.stepsInFlight);
    std::printf("writes checked: %" PRIu64 " (the last acknowledged value of every key, after every kill)\n",
                t.checked);
    std::printf("lost: %" PRIu64 "\n", t.lost);
    std::printf("torn: %" PRIu64 "\n", t.torn);
    std::printf("damaged: %" PRIu64 "\n", t.damaged);
    for (const std::string& p : t.problems)
        std::printf("  %s\n", p.c_str());
    if (!keep) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            ::unlink((path + suffix).c_str());
        for (const std::string& copy : damagedCopies(path))
            ::unlink((dir + "/" + copy).c_str());
        if (ownDir) ::rmdir(dir.c_str());
    }
    return t.lost == 0 && t.torn == 0 && t.damaged == 0 && t.acknowledged > 0 ? 0 : 1;
}
