// honeytale-store-killtest: the store under SIGKILL. A child process writes a stream of typed
// values into a store file and reports each write once the store's set… call has returned; the
// parent kills it with SIGKILL at a random moment, then opens the store as the next launch would
// and reads back every value whose write had returned. Repeated hundreds of times on one file.
//
//   honeytale-store-killtest [--kills N] [--seed S] [--max-delay-ms M] [--dir DIR] [--keep]
//                            [--broken-writer]
//
// Prints kills, writes acknowledged, writes checked, lost and damaged; exit status 0 only when
// nothing was lost or damaged. (The child is this same program, run as `--writer`.)
// --broken-writer reports each write before making it, so that the run must find losses: the
// check's own test.
//
// Real time is used on purpose here: the moments of the kills are what is being varied.

#include "engine/base/Log.h"
#include "engine/base/Value.h"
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

/// Write number `seq` of the stream of `seed`: which key, and the value it gets. The same on both
/// sides, so the parent knows what every acknowledged write stored.
Write streamWrite(uint64_t seed, uint64_t seq) {
    const uint64_t h = mix(seed * 1000003 + seq);
    Write w;
    const int key = static_cast<int>(h % kKeyCount);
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
        w.s += "#" + std::to_string(seq); // distinct values for distinct writes
        break;
    }
    }
    return w;
}

void apply(const Write& w) {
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
int runWriter(const std::string& path, uint64_t seed, uint64_t start, bool ackEarly) {
    ht::Log::setEchoToStderr(false);
    ht::UserDefault::setStorePath(path);
    for (uint64_t seq = start;; ++seq) {
        if (!ackEarly) apply(streamWrite(seed, seq));
        // The write has returned: tell the parent, which will hold us to it.
        const ssize_t n = ::write(kAckFd, &seq, sizeof seq);
        if (n != static_cast<ssize_t>(sizeof seq)) return 1;
        if (ackEarly) {
            // Leave the kill a moment to fall between the report and the write.
            ::usleep(200);
            apply(streamWrite(seed, seq));
        }
    }
}

// [SECTION] the killer (parent) -------------------------------------------------------------

struct Totals {
    int kills = 0;
    uint64_t acknowledged = 0; // writes that had returned before a kill
    uint64_t checked = 0;      // values read back and compared
    uint64_t lost = 0;         // an acknowledged value missing or older
    uint64_t damaged = 0;      // a store that did not open cleanly, or a value that is no write of ours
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

/// Opens the store as a new launch does and checks it against the model; the in-flight write
/// (the one under way when the kill came) may or may not have landed.
void verify(const std::string& path, Model& model, const Write* inFlight, Totals& t, bool& landed) {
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
    for (auto& [key, expected] : model.values) {
        ++t.checked;
        auto it = stored.find(key);
        if (it != stored.end() && holds(it->second, expected)) continue;
        if (inFlight != nullptr && inFlight->key == key && it != stored.end() &&
            holds(it->second, *inFlight)) {
            landed = true;
            continue;
        }
        ++t.lost;
        problem(t,
                "kill " + std::to_string(t.kills) + ": key " + key + " lost its acknowledged value" +
                    (it == stored.end() ? " (the key is missing)" : " (it holds " + it->second.line() + ")"));
    }
    // A key the model does not know yet can only be the in-flight write.
    for (const auto& [key, entry] : stored) {
        if (model.values.count(key) != 0) continue;
        if (inFlight != nullptr && inFlight->key == key && holds(entry, *inFlight)) {
            landed = true;
            continue;
        }
        ++t.damaged;
        problem(t, "kill " + std::to_string(t.kills) + ": key " + key +
                       " holds a value no write gave it: " + entry.line());
    }
}

void usage() {
    std::fprintf(stderr, "usage: honeytale-store-killtest [--kills N] [--seed S] [--max-delay-ms M] "
                         "[--dir DIR] [--keep] [--broken-writer]\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--writer") == 0)
        return runWriter(argv[2], std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10),
                         std::strcmp(argv[5], "early") == 0);

    int kills = 300;
    uint64_t seed = 1;
    int maxDelayMs = 60;
    std::string dir;
    bool keep = false;
    bool ackEarly = false;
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
            const char* args[] = {self.c_str(),     "--writer",        path.c_str(),
                                  seedText.c_str(), startText.c_str(), ackEarly ? "early" : "after",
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
            const Write w = streamWrite(seed, seq);
            model.values[w.key] = w;
            ++t.acknowledged;
        }
        const Write inFlight = streamWrite(seed, lastAck + 1);
        bool landed = false;
        verify(path, model, &inFlight, t, landed);
        if (landed) {
            model.values[inFlight.key] = inFlight;
            ++t.inFlightLanded;
            next = lastAck + 2;
        } else {
            next = lastAck + 1;
        }
    }

    std::printf("store kill test: %s\n", path.c_str());
    std::printf("kills: %d\n", t.kills);
    std::printf("writes acknowledged: %" PRIu64 " (plus %" PRIu64 " in flight that landed)\n", t.acknowledged,
                t.inFlightLanded);
    std::printf("writes checked: %" PRIu64 " (the last acknowledged value of every key, after every kill)\n",
                t.checked);
    std::printf("lost: %" PRIu64 "\n", t.lost);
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
    return t.lost == 0 && t.damaged == 0 && t.acknowledged > 0 ? 0 : 1;
}
